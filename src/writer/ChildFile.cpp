#include "writer/ChildFile.h"

#include "platform/framework/Streams.h"

namespace writer {
namespace {

// The export runs on one thread; nothing else writes clipping files.
WrittenFiles gWritten;

}  // namespace

void WriteChildFile(const framework::FolderItem& folder, std::string_view name,
                    std::string_view bytes) {
    const auto file = folder.Child(name);
    const auto stream = file->CreateBinaryFile();
    try {
        stream->Write(bytes);
        stream->Close();
    } catch (const framework::RuntimeException&) {
        file->Delete();
        throw;
    }
    ++gWritten.files;
    gWritten.bytes += bytes.size();
}

WrittenFiles ChildFilesWritten() noexcept { return gWritten; }

}  // namespace writer
