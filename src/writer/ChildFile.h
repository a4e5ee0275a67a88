#pragma once
// Writing one file of a clipping folder.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/framework/MemoryBlock.h"
#include "platform/framework/OpenFolder.h"
#include "writer/ClippingFolder.h"

namespace writer {

// Creates (or replaces) the file `name` in `folder`, writes `bytes` and closes it, so that a
// late write error is seen here. Any failure raises a framework::RuntimeException; a file
// that was created but could not be filled is removed first, so that no truncated file
// passes for a written one. A stop that is overdue (framework::StopOverdue) is such a
// failure: a large file is written in parts, and the stop is looked at between them.
void WriteChildFile(const framework::OpenFolder& folder, std::string_view name,
                    std::string_view bytes);

// WriteChildFile into a clipping's folder as a step of the export's file work
// (writer/FileWork.h), which shares `bytes` until the file is written. A failure of the step
// (the folder's opening included) gives `failure` as its message.
bool WriteChildFileStep(const ClippingFolder& folder, std::string name,
                        framework::MemoryBlock bytes, std::string failure, std::string& msg);

// The files that WriteChildFile has written completely in this process, and their bytes:
// what an export reports having written. Kept for the whole run, like the run itself.
struct WrittenFiles {
    std::uint64_t files = 0;
    std::uint64_t bytes = 0;
};
WrittenFiles ChildFilesWritten() noexcept;

}  // namespace writer
