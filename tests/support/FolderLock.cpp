/*
 * Makes a folder refuse entry changes while a FolderLock lives: as effective root through the
 * inode's immutable flag, otherwise through mode 0555. The destructor reverses only a lock that
 * took hold, either clearing the flag or restoring mode 0755.
 */
#include "support/FolderLock.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace testing_support {
namespace {

bool SetImmutable(const std::string& path, bool on) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

}  // namespace

FolderLock::FolderLock(std::string path) : mPath(std::move(path)) {
    if (::geteuid() == 0) {
        // Root bypasses permission bits, so only the immutable flag stops it; mImmutable records
        // which undo step and which errno apply.
        mImmutable = mLocked = SetImmutable(mPath, true);
    } else {
        mLocked = ::chmod(mPath.c_str(), 0555) == 0;
    }
}

FolderLock::~FolderLock() {
    if (!mLocked) return;
    if (mImmutable)
        SetImmutable(mPath, false);
    else
        ::chmod(mPath.c_str(), 0755);
}

int FolderLock::Error() const { return mImmutable ? EPERM : EACCES; }

}  // namespace testing_support
