#include "shell/ExportWithoutAsking.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <system_error>

#include "platform/framework/UserInterface.h"
#include "shell/CopyQImport.h"
#include "shell/IndexExportFolder.h"
#include "shell/WatchedExport.h"
#include "store/PastelloDB.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFailedExitCode = 1;

// The folder at `path`, made with the folders above it when missing; nothing, with the
// reason in `msg`, when it cannot be had.
framework::Ref<framework::FolderItem> OutputFolder(const std::string& path, std::string& msg) {
    std::error_code error;
    fs::path folder;
    if (path.empty()) error = std::make_error_code(std::errc::no_such_file_or_directory);
    if (!error) folder = fs::absolute(path, error).lexically_normal();
    if (!error) fs::create_directories(folder, error);
    if (!error && !fs::is_directory(folder))
        error = std::make_error_code(std::errc::not_a_directory);
    if (error) {
        msg = "Can't create folder " + path + ": " + error.message();
        return nullptr;
    }
    return framework::Ref<framework::FolderItem>::Make(folder.string());
}

// 1234567 bytes as "1.2 MB": decimal units, as file managers show sizes.
std::string Size(std::uint64_t bytes) {
    if (bytes < 1000) return std::to_string(bytes) + " bytes";
    const char* const units[] = {"kB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes) / 1000;
    int unit = 0;
    for (; value >= 1000 && unit < 3; ++unit) value /= 1000;
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
    return text;
}

std::string Summary(const ExportProgress& progress, const std::string& folder, double seconds) {
    char time[32];
    std::snprintf(time, sizeof time, "%.1f s", seconds);
    return "Exported " + Counted(progress.clippingsDone, "clipping") + " in " +
           Counted(progress.projectsDone, "project") + " (" +
           Counted(static_cast<std::int64_t>(progress.filesWritten), "file") + ", " +
           Size(progress.bytesWritten) + ") to " + folder + " in " + time;
}

void Fail(const std::string& message, int exitCode = kFailedExitCode) {
    std::cerr << message << std::endl;
    framework::Quit(exitCode);
}

}  // namespace

void ExportWithoutAsking(const CommandLine& commandLine) {
    const auto start = std::chrono::steady_clock::now();
    PastelloDB db;
    if (commandLine.store) db.SetStorePath(*commandLine.store);
    std::string msg;
    if (!db.Open(msg)) return Fail(msg);
    if (commandLine.copyq) {
        // Known before anything is written: an import that cannot happen stops the export too.
        const std::string unavailable = CopyQUnavailable();
        if (!unavailable.empty()) return Fail(unavailable);
    }
    const auto destination = OutputFolder(*commandLine.output, msg);
    if (!destination) return Fail(msg);

    // The index follows the export: each project is indexed as soon as it is written, while
    // the export writes the next, and what is left is done once the export has ended. A
    // failed or stopped export drops it.
    std::optional<archive::IndexWriter> index;
    ProjectFolderWritten indexProject;
    if (commandLine.index) {
        index.emplace(destination->NativePath());
        indexProject = [&index](const std::string& folder) { index->IndexMeanwhile(folder); };
    }
    const ExportOutcome outcome =
        WatchedExport(db, destination, msg, !commandLine.quiet, indexProject);
    if (outcome.stopped) return Fail(outcome.StoppedMessage(), kStoppedExitCode);
    if (!outcome.exported) {
        // The window shows the same details as the message box's informative text.
        const std::string details =
            outcome.failureDetails.empty() ? "" : "\n" + outcome.failureDetails;
        return Fail("Export failed: " + msg + details);
    }
    if (!commandLine.quiet) {
        const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
        std::cout << Summary(outcome.progress, destination->NativePath(), taken.count())
                  << std::endl;
    }
    if (outcome.progress.projectsDone == 0 && (commandLine.index || commandLine.copyq)) {
        // A store without projects exports nothing to index or import; that is no failure.
        if (!commandLine.quiet)
            std::cout << "The store holds no project: nothing to "
                      << (commandLine.index ? "index" : "import") << std::endl;
        return framework::Quit(0);
    }
    int exitCode = 0;
    if (commandLine.index)
        exitCode = IndexExportFolder(*index, destination->NativePath(), commandLine.quiet);
    if (exitCode == 0 && commandLine.copyq)
        exitCode = ImportExport(destination->NativePath(), commandLine, outcome.projectFolders);
    framework::Quit(exitCode);
}
