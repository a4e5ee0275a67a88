#pragma once
// Makes a folder refuse to have entries created in it or removed from it, for as long as
// the lock lives: as root by the file system's immutable flag, otherwise by taking away
// write permission. A file inside a locked folder cannot be deleted.

#include <string>

namespace testing_support {

class FolderLock {
public:
    explicit FolderLock(std::string path);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // False when this machine offers no way to lock (the test should skip then).
    bool Locked() const { return mLocked; }
    // The error code that creating or deleting an entry in the folder now gives.
    int Error() const;

private:
    std::string mPath;
    bool mLocked = false;
    bool mImmutable = false;
};

}  // namespace testing_support
