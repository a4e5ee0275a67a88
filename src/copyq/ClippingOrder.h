#pragma once
// The clippings of an export in the order that a CopyQ tab shows a history: project by
// project, each project's newest clipping first, as CopyQ puts the latest clipboard on top.
// A clipping's date is its folder's modification time, which the export sets to the time the
// clipping was stored; clippings of the same time keep the later number on top.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "archive/ExportFolder.h"
#include "copyq/TabPlan.h"

namespace copyq {

struct ExportClippings {
    std::vector<archive::ClippingFolder> folders;  // project by project, newest first
    std::vector<ProjectSize> projects;             // in the folders' order, empty ones too
    std::size_t skipped = 0;                       // entries that are no clipping folder
    std::size_t projectFoldersLeftOut = 0;         // project folders not among those taken
};

// The clipping folders below the export folder `root`, of every project folder, or of those
// named in `projectFolders` ("Work.snipset") alone. Raises what archive::ProjectFolderNames
// raises.
ExportClippings ListExportClippings(const std::filesystem::path& root,
                                    const std::optional<std::vector<std::string>>& projectFolders);

}  // namespace copyq
