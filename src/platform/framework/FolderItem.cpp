/*
 * Models a file-system entry as a path string, with trailing slashes trimmed and a flag that marks
 * names no call may use. Each operation first checks that flag, then calls the system on the entry
 * itself (lstat, O_NOFOLLOW) and keeps errno in mLastError. Creating a folder, deleting and
 * creating a binary file also record failures in the shared FileSystemFailure record. Count fills
 * a sorted listing that Item reads by a 1-based index; free functions locate the application, home
 * and library folders.
 */
#include "platform/framework/FolderItem.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/framework/FileSystemFailure.h"
#include "platform/framework/Streams.h"

namespace framework {
namespace {

// No slash means a bare name in the current folder, and a slash only at the start means the root:
// "a" gives ".", "/a" gives "/", "/a/b" gives "/a".
std::string ParentPath(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Avoids a double slash under the root: "/" and "x" give "/x".
std::string JoinPath(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// Builds messages such as "Cannot create <path>: <system text>".
IOException IOError(const std::string& what, const std::string& path, int error) {
    return IOException(what + " " + path + ": " + std::strerror(error));
}

}  // namespace

// Validity is judged on the untrimmed path; trailing slashes are then stripped, but a lone "/"
// stays, so "/a//" becomes "/a".
FolderItem::FolderItem(std::string nativePath)
    : mPath(std::move(nativePath)), mValidName(mPath.find('\0') == std::string::npos) {
    while (mPath.size() > 1 && mPath.back() == '/') mPath.pop_back();
}

// The text after the last slash, or the whole path when there is none; "/" gives the empty string.
std::string FolderItem::Name() const {
    const auto slash = mPath.find_last_of('/');
    return slash == std::string::npos ? mPath : mPath.substr(slash + 1);
}

Ref<FolderItem> FolderItem::Parent() const {
    if (mPath == "/") return nullptr;
    return Ref<FolderItem>::Make(ParentPath(mPath));
}

// A slash in the name becomes a colon, so the child stays one level down; an empty name, ".",
// "..", or one with NUL still makes an item, but it is marked invalid, as is any child of an
// invalid item.
Ref<FolderItem> FolderItem::Child(std::string_view name) const {
    std::string component(name);
    std::replace(component.begin(), component.end(), '/', ':');
    const bool valid = !component.empty() && component != "." && component != ".." &&
                       component.find('\0') == std::string::npos;
    auto child = Ref<FolderItem>::Make(JoinPath(mPath, component));
    child->mValidName = valid && mValidName;
    return child;
}

// lstat: a link counts as existing even when its target does not.
bool FolderItem::Exists() const {
    struct stat info;
    return NameIsValid() && ::lstat(mPath.c_str(), &info) == 0;
}

// A link to a folder is not a folder here, since lstat does not follow it.
bool FolderItem::IsFolder() const {
    struct stat info;
    return NameIsValid() && ::lstat(mPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void FolderItem::CreateAsFolder() {
    if (!NameIsValid()) {
        mLastError = EINVAL;
        return;
    }
    // Mode 0777 is narrowed by the process umask.
    mLastError = ::mkdir(mPath.c_str(), 0777) == 0 ? 0 : errno;
    if (mLastError != 0) RecordFileSystemFailure(mPath, mLastError);
}

void FolderItem::Delete() {
    if (!NameIsValid()) {
        mLastError = EINVAL;
        return;
    }
    struct stat info;
    // The entry itself decides between rmdir and unlink, so a link to a folder is unlinked and its
    // target is left alone; a failed lstat leaves its errno as the error.
    if (::lstat(mPath.c_str(), &info) == 0) {
        const int result = S_ISDIR(info.st_mode) ? ::rmdir(mPath.c_str()) : ::unlink(mPath.c_str());
        mLastError = result == 0 ? 0 : errno;
    } else {
        mLastError = errno;
    }
    if (mLastError != 0) RecordFileSystemFailure(mPath, mLastError);
}

// Reads the folder again on each call and replaces the listing; on failure, 0 is returned with the
// listing empty and mLastError set, and nothing goes into the shared record.
int FolderItem::Count() {
    mListing.clear();
    if (!NameIsValid()) {
        mLastError = EINVAL;
        return 0;
    }
    // O_NOFOLLOW: a link to a folder is an entry of its own, never a way into that folder.
    const int fd = ::open(mPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        mLastError = errno;
        return 0;
    }
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(fd), ::closedir);
    if (!dir) {
        // fdopendir failed, so the descriptor is still open and must be closed here; on success,
        // closedir closes it.
        mLastError = errno;
        ::close(fd);
        return 0;
    }
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") mListing.push_back(name);
    }
    // Sorted by byte value, so that Item's indexes follow a fixed order between calls.
    std::sort(mListing.begin(), mListing.end());
    mLastError = 0;
    return static_cast<int>(mListing.size());
}

// Indexes start at 1; an empty listing is read again first, and an index out of range gives
// nothing.
Ref<FolderItem> FolderItem::Item(int index) {
    if (mListing.empty()) Count();
    if (index < 1 || index > static_cast<int>(mListing.size())) return nullptr;
    return Ref<FolderItem>::Make(JoinPath(mPath, mListing[index - 1]));
}

// O_TRUNC empties an existing file; mode 0666 is narrowed by the umask.
Ref<BinaryStream> FolderItem::CreateBinaryFile() {
    if (!NameIsValid()) {
        mLastError = EINVAL;
        throw IOError("Cannot create", mPath, EINVAL);
    }
    // O_NOFOLLOW: a link planted under this name must not redirect the write elsewhere.
    const int fd =
        ::open(mPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
        mLastError = errno;
        RecordFileSystemFailure(mPath, mLastError);
        throw IOError("Cannot create", mPath, mLastError);
    }
    mLastError = 0;
    return Ref<BinaryStream>::Make(fd, mPath);
}

// Unlike CreateBinaryFile, this follows links and records no shared failure; O_APPEND puts every
// write at the end.
Ref<TextOutputStream> FolderItem::AppendToTextFile() {
    if (!NameIsValid()) {
        mLastError = EINVAL;
        throw IOError("Cannot append to", mPath, EINVAL);
    }
    const int fd = ::open(mPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) {
        mLastError = errno;
        throw IOError("Cannot append to", mPath, mLastError);
    }
    mLastError = 0;
    return Ref<TextOutputStream>::Make(fd);
}

// An absolute path is used as it stands, a relative one is joined to the application's folder, and
// an empty one gives nothing.
Ref<FolderItem> GetFolderItem(std::string_view path) {
    if (path.empty()) return nullptr;
    if (path.front() == '/') return Ref<FolderItem>::Make(std::string(path));
    const auto folder = ApplicationFolder();
    if (!folder) return nullptr;
    return Ref<FolderItem>::Make(folder->NativePath() + "/" + std::string(path));
}

Ref<FolderItem> ApplicationFolder() {
    std::string buffer(4096, '\0');
    // readlink writes no terminating NUL, so the buffer is cut to the length it returns; the
    // folder is the executable's parent.
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length <= 0) return nullptr;
    buffer.resize(static_cast<std::size_t>(length));
    return Ref<FolderItem>::Make(ParentPath(buffer));
}

Ref<FolderItem> HomeFolder() {
    // Uses HOME when it is set and not empty, else the password entry of the real user.
    if (const char* home = std::getenv("HOME"); home && *home) return Ref<FolderItem>::Make(home);
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return Ref<FolderItem>::Make(entry->pw_dir);
    return nullptr;
}

// The Library folder under the home folder, whether or not it exists.
Ref<FolderItem> UserLibraryFolder() {
    const auto home = HomeFolder();
    return home ? home->Child("Library") : nullptr;
}

}  // namespace framework
