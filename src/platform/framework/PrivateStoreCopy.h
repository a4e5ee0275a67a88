#pragma once
// A private copy of a database file and its write-ahead log, for reading a store whose own
// folder must not gain the files SQLite makes beside what it reads.
//
// The copy lives in a folder of its own in the temporary directory (TMPDIR, else /tmp),
// named "pastello-converter-<pid>-XXXXXX" after the process that made it, readable by the
// user alone. It is removed on every way out: with the object (a normal end, a failure, an
// error that unwinds), and by the stop signals (see ProcessSignals.h), for which the folder
// and every file SQLite may make in it are registered. A copy of a process that was killed
// outright stays; RemoveAbandonedCopies, which every later run calls, removes it.

#include <list>
#include <memory>
#include <string>

#include "platform/framework/ProcessSignals.h"

namespace framework {

class PrivateStoreCopy {
public:
    // Copies `path` and `path`-wal; nothing when the copy cannot be made (no temporary
    // directory, no room, a file that cannot be read), in which case nothing is left.
    static std::unique_ptr<PrivateStoreCopy> Make(const std::string& path);
    ~PrivateStoreCopy();
    PrivateStoreCopy(const PrivateStoreCopy&) = delete;
    PrivateStoreCopy& operator=(const PrivateStoreCopy&) = delete;

    // The copied database file; its log is beside it under the usual name.
    const std::string& Path() const noexcept { return mPath; }

private:
    explicit PrivateStoreCopy(std::string folder);

    std::string mFolder;
    std::string mPath;
    // The folder first, then the files in it, so that a signal removes files first.
    std::list<RemovedOnSignal> mRegistrations;
};

// Removes the copy folders of the current user whose process no longer runs. Only folders
// named exactly as above are touched, and links are never followed.
void RemoveAbandonedCopies();

}  // namespace framework
