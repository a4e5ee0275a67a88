#pragma once
// A temporary folder of the import's own, for the files it hands to CopyQ: a request and a
// data file, rewritten for every call. A file appears whole (written aside, then renamed),
// so that a script waiting for it never reads it half written. Its path holds only ASCII
// letters, digits, "/", "-" and "." below TMPDIR (or /tmp), so that CopyQ opens it whatever
// its locale. The folder and its files go with the object, and also when a signal ends the
// process.

#include <memory>
#include <string>

#include "platform/framework/ProcessSignals.h"

namespace copyq {

class WorkFolder {
public:
    WorkFolder();
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    const std::string& Path() const { return mPath; }
    // The two files it may hold.
    std::string RequestFile() const { return mPath + "/request.json"; }
    std::string DataFile() const { return mPath + "/data.bin"; }

    // Writes `bytes` as the whole of `file`, one of the two above, which appears whole.
    void Write(const std::string& file, const std::string& bytes) const;

private:
    std::string IncomingFile() const { return mPath + "/incoming"; }

    std::string mPath;
    std::unique_ptr<framework::RemovedOnSignal> mFolderOnSignal, mRequestOnSignal, mDataOnSignal,
        mIncomingOnSignal;
};

}  // namespace copyq
