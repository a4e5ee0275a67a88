#include "writer/ChildFile.h"

#include <atomic>

#include "platform/framework/ProcessSignals.h"
#include "platform/framework/Streams.h"
#include "writer/FileWork.h"

namespace writer {
namespace {

// Counted on the thread that writes the files. The pair is exact when read on that thread
// (as FileWork does at the end of each clipping) or while it writes nothing.
std::atomic<std::uint64_t> gFilesWritten{0};
std::atomic<std::uint64_t> gBytesWritten{0};

// A part that a disk writes in a few tens of milliseconds, and large enough that writing in
// parts costs nothing.
constexpr std::size_t kWritePart = 8 * 1024 * 1024;

}  // namespace

void WriteChildFile(const framework::OpenFolder& folder, std::string_view name,
                    std::string_view bytes) {
    const auto stream = folder.CreateBinaryFile(name);
    try {
        // In parts, so that a stop that is overdue abandons a large file within a moment.
        for (std::size_t at = 0; at < bytes.size(); at += kWritePart) {
            if (framework::StopOverdue()) throw framework::IOException("The export was stopped");
            stream->Write(bytes.substr(at, kWritePart));
        }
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
