#pragma once
// The mount table as the alias service needs it: which mount holds a path.

#include <string>

namespace aliases {

struct Mount {
    std::string mountPoint = "/";
    std::string source;  // what is mounted: a device path, or a name such as "tmpfs"
    bool readOnly = false;
};

// The mount that holds `absolutePath` (a path with every link resolved): the longest mount
// point that contains it, the later one of equal mount points. When the mount table cannot
// be read, the root mount with no source.
Mount MountContaining(const std::string& absolutePath);

}  // namespace aliases
