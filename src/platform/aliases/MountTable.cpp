/*
 * Finds the mount that holds a path by reading the process's mount table entry by entry and
 * keeping the longest mount point that contains the path.
 */
#include "platform/aliases/MountTable.h"

#include <mntent.h>

#include <cstdio>
#include <memory>
#include <string_view>

namespace aliases {
namespace {

// Containment holds only at a component boundary: "/mnt/a" holds "/mnt/a/b" but not "/mnt/ab".
bool Contains(std::string_view mountPoint, std::string_view path) {
    if (mountPoint == "/") return true;
    return path.starts_with(mountPoint) &&
           (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

}  // namespace

Mount MountContaining(const std::string& absolutePath) {
    Mount best;
    std::unique_ptr<FILE, int (*)(FILE*)> table(setmntent("/proc/self/mounts", "r"), endmntent);
    if (!table) return best;
    mntent entry;
    char buffer[16384];  // one line of the table; getmntent_r skips longer ones
    while (getmntent_r(table.get(), &entry, buffer, sizeof buffer)) {
        std::string_view mountPoint = entry.mnt_dir;
        // The >= test lets a later entry with an equally long mount point replace the earlier one.
        if (Contains(mountPoint, absolutePath) && mountPoint.size() >= best.mountPoint.size())
            best = {std::string(mountPoint), entry.mnt_fsname, hasmntopt(&entry, "ro") != nullptr};
    }
    return best;
}

}  // namespace aliases
