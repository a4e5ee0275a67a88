#include "writer/ChildFile.h"

#include <atomic>

#include "platform/framework/Streams.h"
#include "writer/FileWork.h"

namespace writer {
namespace {

// Counted on the thread that writes the files. The pair is exact when read on that thread
// (as FileWork does at the end of each clipping) or while it writes nothing.
std::atomic<std::uint64_t> gFilesWritten{0};
std::atomic<std::uint64_t> gBytesWritten{0};

}  // namespace

void WriteChildFile(const framework::OpenFolder& folder, std::string_view name,
                    std::string_view bytes) {
    const auto stream = folder.CreateBinaryFile(name);
    try {
        stream->Write(bytes);
        stream->Close();
    } catch (const framework::RuntimeException&) {
        folder.RemoveFile(name);
        throw;
    }
    gBytesWritten += bytes.size();
    ++gFilesWritten;
}

bool WriteChildFileStep(const ClippingFolder& folder, std::string name,
                        framework::MemoryBlock bytes, std::string failure, std::string& msg) {
    const auto size = static_cast<std::uint64_t>(bytes.Size());
    auto step = [folder, name = std::move(name), bytes = std::move(bytes),
                 failure = std::move(failure)](std::string& msg) {
        try {
            folder.WriteFile(name, bytes.Bytes());
            return true;
        } catch (const framework::RuntimeException&) {
            msg = failure;
            return false;
        }
    };
    return DoFileStep(std::move(step), msg, size);
}

WrittenFiles ChildFilesWritten() noexcept { return {gFilesWritten.load(), gBytesWritten.load()}; }

}  // namespace writer
