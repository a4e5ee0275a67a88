#pragma once
// The first file-system operation that failed since the record was last cleared: its path
// and errno value. The export's steps report a failure as a short fixed text; whoever shows
// that text to the user clears the record before the work and reads it after, to add which
// file it was and what the system said. The first failure is kept, not the last, since what
// fails after it (removing a half-written file, say) follows from it.
//
// Recorded by FolderItem (creating a folder or a file, deleting) and by the streams of
// files made with CreateBinaryFile (writing, closing), and by OpenFolder. One record for the
// process, safe to use from any thread. An export's operations that record a failure never
// run on two threads at once (its dates, set beside them, record none), so the first failure
// recorded is the first in their order.

#include <optional>
#include <string>

namespace framework {

struct FileSystemFailure {
    std::string path;
    int error = 0;

    // "<path>: <the system's text for error>".
    std::string Description() const;
};

void RecordFileSystemFailure(const std::string& path, int error);
void ClearFileSystemFailure();
std::optional<FileSystemFailure> FirstFileSystemFailure();

}  // namespace framework
