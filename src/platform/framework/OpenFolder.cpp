/*
 * Keeps one folder open by descriptor and makes, removes and dates entries relative to it with the
 * *at calls, so each entry name is resolved against the opened folder and not its path. Every
 * entry name goes through FolderItem::Child, whose validity check and component name are used
 * before any system call.
 */
#include "platform/framework/OpenFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/framework/FileSystemFailure.h"
#include "platform/framework/RuntimeException.h"
#include "platform/framework/Streams.h"

namespace framework {
namespace {

[[noreturn]] void Raise(const std::string& what, const std::string& path, int error) {
    throw IOException(what + " " + path + ": " + std::strerror(error));
}

}  // namespace

OpenFolder::OpenFolder(const FolderItem& folder) : mFolder(folder), mFd(-1) {
    if (!mFolder.NameIsValid()) Raise("Cannot open", mFolder.NativePath(), EINVAL);
    // O_NOFOLLOW: a link in the folder's place must not take its entries elsewhere.
    mFd = ::open(mFolder.NativePath().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (mFd < 0) {
        // errno is saved before RecordFileSystemFailure, which could change it; the same order
        // holds below.
        const int error = errno;
        RecordFileSystemFailure(mFolder.NativePath(), error);
        Raise("Cannot open", mFolder.NativePath(), error);
    }
}

// The constructor either opens mFd or throws, and a throwing constructor runs no destructor, so
// this closes only a descriptor that was opened.
OpenFolder::~OpenFolder() { ::close(mFd); }

Ref<BinaryStream> OpenFolder::CreateBinaryFile(std::string_view name) const {
    const auto entry = mFolder.Child(name);
    if (!entry->NameIsValid()) Raise("Cannot create", entry->NativePath(), EINVAL);
    // O_NOFOLLOW: a link planted under this name must not redirect the write elsewhere.
    const int fd = ::openat(mFd, entry->Name().c_str(),
                            O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
        const int error = errno;
        RecordFileSystemFailure(entry->NativePath(), error);
        Raise("Cannot create", entry->NativePath(), error);
    }
    return Ref<BinaryStream>::Make(fd, entry->NativePath());
}

bool OpenFolder::RemoveFile(std::string_view name) const {
    const auto entry = mFolder.Child(name);
    if (!entry->NameIsValid()) return false;
    // Flag 0 makes unlinkat refuse folders, so only files and links are removed.
    if (::unlinkat(mFd, entry->Name().c_str(), 0) == 0) return true;
    RecordFileSystemFailure(entry->NativePath(), errno);
    return false;
}

bool OpenFolder::SetModificationTime(std::string_view name, const std::timespec& time) const {
    const auto entry = mFolder.Child(name);
    // UTIME_OMIT leaves the access time as it is; an invalid name returns false before any system
    // call.
    const std::timespec times[2] = {{0, UTIME_OMIT}, time};
    return entry->NameIsValid() &&
           ::utimensat(mFd, entry->Name().c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

bool OpenFolder::SetModificationTime(const std::timespec& time) const {
    const std::timespec times[2] = {{0, UTIME_OMIT}, time};
    return ::futimens(mFd, times) == 0;
}

}  // namespace framework
