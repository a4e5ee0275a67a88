/*
 * Runs an import of an export folder into the running CopyQ and turns the outcome into messages
 * and an exit code. Import drives copyq::ImportFolder with a Watch observer, which reports
 * progress through the current user interface, answers stop requests from signals or the
 * interface, and announces a raised maxitems. ImportIntoCopyQ serves the copyq command and quits
 * with the code. ImportExport serves --copyq after an export and adds where the export stays, and
 * CopyQUnavailable lets a caller check for CopyQ before exporting.
 */
#include "shell/CopyQImport.h"

#include <iostream>
#include <optional>

#include "copyq/ImportFolder.h"
#include "platform/framework/ProcessSignals.h"
#include "platform/framework/RuntimeException.h"
#include "platform/framework/UserInterface.h"
#include "shell/WatchedExport.h"

namespace {

constexpr int kFailedExitCode = 1;

// "1 clipping", "2 clippings".
std::string Count(std::size_t number, const std::string& noun) {
    // Count(1, "clipping") gives "1 clipping" and Count(0, "clipping") gives "0 clippings".
    return std::to_string(number) + " " + noun + (number == 1 ? "" : "s");
}

class Watch : public copyq::ImportObserver {
public:
    explicit Watch(bool showProgress)
        : mShowProgress(showProgress), mUI(framework::CurrentUserInterface()) {}
    ~Watch() override {
        if (mShowProgress) mUI.EndProgress();
    }

    void ImportProgressed(const copyq::ImportProgress& progress) override {
        if (!mShowProgress) return;
        std::string text = "Importing into CopyQ: " + std::to_string(progress.clippingsDone) +
                           " of " + Count(progress.clippingsTotal, "clipping");
        // The percentage is left out when the total is zero, so nothing divides by zero; 3 of 12
        // gives " (25%)".
        if (progress.clippingsTotal > 0)
            text += " (" + std::to_string(progress.clippingsDone * 100 / progress.clippingsTotal) +
                    "%)";
        text += ", tab \"" + progress.tab + "\"";
        mUI.ShowProgress(text, static_cast<std::int64_t>(progress.clippingsDone),
                         static_cast<std::int64_t>(progress.clippingsTotal));
    }

    bool StopRequested() override { return framework::StopRequested() || mUI.CancelRequested(); }

    void MaxItemsRaised(std::size_t from, std::size_t to) override {
        // Ends any progress display before the notice is written to standard error.
        if (mShowProgress) mUI.EndProgress();
        std::cerr << "Raised CopyQ's maxitems from " << from << " to " << to
                  << " so that a tab holds a whole project" << std::endl;
    }

private:
    // Lives as long as the Watch, which spans the whole ImportFolder call.
    framework::StopOnSignal mStopScope;
    bool mShowProgress;
    framework::UserInterface& mUI;
};

// Imports `folder`, every project folder or `projectFolders` alone; the exit code.
// `afterFailure` ends every failure message.
int Import(const std::string& folder, const CommandLine& commandLine,
           const std::string& afterFailure,
           const std::optional<std::vector<std::string>>& projectFolders) {
    copyq::ImportResult result;
    try {
        // The Watch lives inside the try, so its destructor ends the progress display before a
        // failure or the result is printed.
        Watch watch(!commandLine.quiet);
        result = copyq::ImportFolder(folder, commandLine.tabPrefix, watch, copyq::CopyQServer(),
                                     projectFolders);
    } catch (const framework::RuntimeException& error) {
        std::cerr << "Import into CopyQ failed: " << error.Message() << afterFailure << std::endl;
        return kFailedExitCode;
    }
    if (result.skipped > 0)
        std::cerr << "Skipped " << Count(result.skipped, "clipping folder")
                  << " that could not be read" << std::endl;
    // A stop ends here with kStoppedExitCode and skips the notices and the summary.
    if (result.stopped) {
        std::cerr << "Import stopped: " << result.leftInCopyQ << afterFailure << std::endl;
        return kStoppedExitCode;
    }
    for (const auto& notice : copyq::ImportNotices(result)) std::cerr << notice << std::endl;
    if (!commandLine.quiet) {
        std::cout << "Imported " << Count(result.progress.clippingsDone, "clipping") << " into "
                  << Count(result.tabs, "CopyQ tab");
        if (result.projectFoldersLeftOut > 0)
            std::cout << "; left out " << Count(result.projectFoldersLeftOut, "project folder")
                      << " that this export did not write";
        std::cout << std::endl;
    }
    return 0;
}

}  // namespace

void ImportIntoCopyQ(const CommandLine& commandLine) {
    framework::Quit(Import(*commandLine.copyqFolder, commandLine, "", std::nullopt));
}

std::string CopyQUnavailable() {
    try {
        copyq::CheckCopyQ();
    } catch (const framework::RuntimeException& error) {
        // An empty result means CopyQ passed the check; the message says that nothing was
        // exported, which fits a check made before the export starts.
        return "Import into CopyQ failed: " + error.Message() + "; nothing was exported";
    }
    return {};
}

int ImportExport(const std::string& folder, const CommandLine& commandLine,
                 const std::vector<std::string>& projectFolders) {
    return Import(folder, commandLine, "; the export stays in " + folder, projectFolders);
}
