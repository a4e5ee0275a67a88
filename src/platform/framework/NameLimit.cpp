#include "platform/framework/NameLimit.h"

#include <unistd.h>

namespace framework {

std::size_t MaxNameBytes(const FolderItem& folder) {
    constexpr std::size_t kUsualLimit = 255;
    // A path holding a NUL byte names no item (FolderItem.h); pathconf would cut it short.
    if (folder.NativePath().find('\0') != std::string::npos) return kUsualLimit;
    const long limit = pathconf(folder.NativePath().c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : kUsualLimit;
}

}  // namespace framework
