/*
 * Writes an export folder's index and reports how it went. The command-line overloads call Finish
 * on an IndexWriter, print a summary line or the failure, and return 0 or 1. The menu path asks
 * for a folder, writes the index with progress, and opens the page.
 */
#include "shell/IndexExportFolder.h"

#include <filesystem>
#include <iostream>

#include "platform/framework/RuntimeException.h"
#include "platform/framework/UserInterface.h"
#include "shell/IndexWithProgress.h"

namespace {

// "1 clipping", "2 clippings".
std::string Count(std::size_t number, const std::string& noun) {
    return std::to_string(number) + " " + noun + (number == 1 ? "" : "s");
}

}  // namespace

// A freshly made writer has indexed nothing meanwhile, so Finish does all of the work.
int IndexExportFolder(const std::string& folder, bool quiet) {
    archive::IndexWriter index(folder);
    return IndexExportFolder(index, folder, quiet);
}

int IndexExportFolder(archive::IndexWriter& index, const std::string& folder, bool quiet) {
    try {
        const auto summary = index.Finish();
        if (!quiet) {
            std::cout << "Indexed " << Count(summary.clippings, "clipping") << " ("
                      << Count(summary.thumbnails, "thumbnail") << ")";
            // Zero counts add nothing. A clean run prints, for example, "Indexed 2 clippings (1
            // thumbnail): FOLDER/index.html".
            if (summary.skipped)
                std::cout << ", skipped " << Count(summary.skipped, "unreadable folder");
            if (summary.leftOut)
                std::cout << ", left out " << Count(summary.leftOut, "project folder")
                          << " from an earlier export";
            std::cout << ": " << (std::filesystem::path(folder) / "index.html").string()
                      << std::endl;
        }
        return 0;
    } catch (const framework::RuntimeException& error) {
        std::cerr << "Index failed: " << error.Message() << std::endl;
        return 1;
    }
}

void IndexChosenExportFolder() {
    const auto folder = framework::SelectFolder();
    if (folder && WriteIndexWithProgress(folder->NativePath())) OpenIndexPage(folder->NativePath());
}
