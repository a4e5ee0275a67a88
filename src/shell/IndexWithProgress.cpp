/*
 * Writes an export folder's index from the window. Watch names the progress, shows each step, and
 * treats a Cancel or a stop signal as a stop. WriteIndexWithProgress runs the writer and reports
 * failures and stops in message boxes. OpenIndexPage then hands index.html to the desktop.
 */
#include "shell/IndexWithProgress.h"

#include <filesystem>

#include "archive/WriteIndex.h"
#include "platform/framework/ProcessSignals.h"
#include "platform/framework/RuntimeException.h"
#include "platform/framework/UserInterface.h"
#include "shell/WatchedExport.h"

namespace {

using framework::Alert;

class Watch : public archive::IndexObserver {
public:
    Watch() : mUI(framework::CurrentUserInterface()) { mUI.NameProgress("Indexing"); }
    ~Watch() override { mUI.EndProgress(); }

    void Indexed(std::size_t done, std::size_t total) override {
        std::string text = std::to_string(done) + " of " +
                           Counted(static_cast<std::int64_t>(total), "clipping") + " indexed";
        // The percentage is added only when total is nonzero. For example, 3 of 8 gives 37% by
        // integer division.
        if (total > 0) text += " (" + std::to_string(done * 100 / total) + "%)";
        mUI.ShowProgress(text, static_cast<std::int64_t>(done), static_cast<std::int64_t>(total));
    }

    bool StopRequested() override { return framework::StopRequested() || mUI.CancelRequested(); }

private:
    framework::StopOnSignal mStopScope;
    framework::UserInterface& mUI;
};

}  // namespace

bool WriteIndexWithProgress(const std::string& folder,
                            const std::optional<std::vector<std::string>>& projectFolders) {
    archive::IndexSummary summary;
    try {
        // Watch is made inside the try, so its destructor ends the progress before any message box
        // shows.
        Watch watch;
        archive::IndexWriter index(folder);
        // Without a list, every project folder is indexed.
        if (projectFolders) index.IndexOnly(*projectFolders);
        summary = index.Finish(watch);
    } catch (const framework::RuntimeException& error) {
        framework::MsgBox(Alert{"Index failed: " + error.Message(), Alert::Kind::Warning});
        return false;
    }
    if (summary.stopped) framework::MsgBox(Alert{"Index stopped: no index was written"});
    return !summary.stopped;
}

void OpenIndexPage(const std::string& folder) {
    const std::string page = (std::filesystem::path(folder) / "index.html").string();
    if (!framework::OpenWithDesktop(page))
        framework::MsgBox(
            Alert{"The index is written, but no browser opened it: " + page, Alert::Kind::Warning});
}
