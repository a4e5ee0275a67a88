#include "platform/framework/FileTimes.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace framework {

bool SetModificationTime(const FolderItem& item, const std::timespec& time) {
    // A path holding a NUL byte names no item (FolderItem.h); the call would cut it short.
    if (item.NativePath().find('\0') != std::string::npos) return false;
    const std::timespec times[2] = {{0, UTIME_OMIT}, time};
    return utimensat(AT_FDCWD, item.NativePath().c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

}  // namespace framework
