/*
 * Lists an export's clipping folders project by project, either every project folder or only those
 * in the filter, and sorts each project's folders by an Age key, largest first. Each project taken
 * adds its name without the suffix and its folder count to the result. Folders of projects outside
 * the filter are never listed, only counted.
 */
#include "copyq/ClippingOrder.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <limits>
#include <string_view>
#include <tuple>

namespace copyq {
namespace {

constexpr std::string_view kProjectSuffix = ".snipset";

// What orders a clipping folder, newest first: its modification time, then its number. A
// folder that cannot be looked at goes last.
struct Age {
    std::tuple<long long, long, int> key;
    archive::ClippingFolder folder;
};

Age AgeOf(const std::filesystem::path& root, archive::ClippingFolder folder) {
    struct stat status {};
    if (::fstatat(AT_FDCWD, (root / folder.folder).c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return {{std::numeric_limits<long long>::min(), 0, folder.number}, std::move(folder)};
    return {{status.st_mtim.tv_sec, status.st_mtim.tv_nsec, folder.number}, std::move(folder)};
}

}  // namespace

ExportClippings ListExportClippings(const std::filesystem::path& root,
                                    const std::optional<std::vector<std::string>>& projectFolders) {
    ExportClippings result;
    for (const auto& name : archive::ProjectFolderNames(root, result.skipped)) {
        if (projectFolders && std::find(projectFolders->begin(), projectFolders->end(), name) ==
                                  projectFolders->end()) {
            ++result.projectFoldersLeftOut;
            continue;
        }
        std::vector<Age> ages;
        for (auto& folder : archive::ProjectClippingFolders(root, name, result.skipped))
            ages.push_back(AgeOf(root, std::move(folder)));
        std::stable_sort(ages.begin(), ages.end(),
                         [](const Age& a, const Age& b) { return a.key > b.key; });
        result.projects.push_back(
            {name.substr(0, name.size() - kProjectSuffix.size()), ages.size()});
        for (auto& age : ages) result.folders.push_back(std::move(age.folder));
    }
    return result;
}

}  // namespace copyq
