#include "shell/WatchedExport.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <optional>

#include "archive/ExportFolder.h"
#include "platform/framework/FileSystemFailure.h"
#include "platform/framework/ProcessSignals.h"
#include "platform/framework/RuntimeException.h"
#include "platform/framework/StopListener.h"
#include "platform/framework/UserInterface.h"
#include "store/PastelloDB.h"

namespace {

std::string ProgressText(const ExportProgress& progress) {
    std::string text = std::to_string(progress.clippingsDone) + " of " +
                       std::to_string(progress.clippingsTotal) + " clippings saved";
    if (progress.clippingsTotal > 0)
        text +=
            " (" + std::to_string(progress.clippingsDone * 100 / progress.clippingsTotal) + "%)";
    if (progress.projectsDone > 0) text += ", project \"" + progress.project + "\"";
    return text;
}

// Said as soon as a stop is heard, while the clipping being written may still finish.
constexpr const char* kStopping = "Stopping after the clipping being written...";

class Watch : public ExportObserver {
public:
    Watch(ExportOutcome& outcome, bool showProgress, PastelloDB& db,
          const ProjectFolderWritten& projectWritten)
        : mOutcome(outcome),
          mShowProgress(showProgress),
          mProjectWritten(projectWritten),
          mUI(framework::CurrentUserInterface()),
          mListener(
              std::in_place, [this] { SayStopping(); }, [&db] { db.InterruptStatements(); }) {}
    ~Watch() override {
        mListener.reset();  // nothing is said after the progress has ended
        if (mShowProgress) mUI.EndProgress();
    }

    void ExportProgressed(const ExportProgress& progress) override {
        mOutcome.progress = progress;
        if (mShowProgress)
            mUI.ShowProgress(ProgressText(progress), progress.clippingsDone,
                             progress.clippingsTotal);
    }

    bool StopRequested() override {
        // Cancel asks as a stop signal does, so that what follows a stop is the same.
        if (mUI.CancelRequested()) framework::RequestStop();
        if (!mOutcome.stopped) mOutcome.stopped = framework::StopRequested();
        // A walk that stops before the listener has looked still says it first.
        if (mOutcome.stopped) SayStopping();
        return mOutcome.stopped;
    }

    void ProjectWritten(const std::string& folder) override {
        mOutcome.projectFolders.push_back(folder);
        if (mProjectWritten) mProjectWritten(folder);
    }

    // A walk that a stop ended where it was, not between two clippings, ends with a
    // failure: that too is a stopped export.
    void ExportEnded() {
        if (!mOutcome.exported && framework::StopRequested()) mOutcome.stopped = true;
    }

private:
    // Once, from the walk's thread or the listener's.
    void SayStopping() {
        if (!mSaidStopping.exchange(true)) mUI.ShowStopping(kStopping);
    }

    framework::StopOnSignal mStopScope;
    ExportOutcome& mOutcome;
    bool mShowProgress;
    const ProjectFolderWritten& mProjectWritten;
    framework::UserInterface& mUI;
    std::atomic<bool> mSaidStopping{false};
    std::optional<framework::StopListener> mListener;
};

// The project folders in `destination` that are not `written`, by name; none when it holds
// none it can list.
std::vector<std::string> LeftoverProjectFolders(const std::string& destination,
                                                const std::vector<std::string>& written) {
    std::vector<std::string> folders;
    std::size_t skipped = 0;
    try {
        folders = archive::ProjectFolderNames(destination, skipped);
    } catch (const framework::RuntimeException&) {
        return {};
    }
    std::erase_if(folders, [&](const std::string& folder) {
        return std::find(written.begin(), written.end(), folder) != written.end();
    });
    std::sort(folders.begin(), folders.end());
    return folders;
}

}  // namespace

std::string Counted(std::int64_t number, const std::string& noun) {
    return std::to_string(number) + " " + noun + (number == 1 ? "" : "s");
}

std::string ExportOutcome::ExportedMessage(const std::string& folder) const {
    return "Exported " + Counted(progress.clippingsDone, "clipping") + " in " +
           Counted(progress.projectsDone, "project") + " to " + folder;
}

std::string ExportOutcome::LeftoverNote() const {
    if (leftoverProjectFolders.empty()) return {};
    const bool one = leftoverProjectFolders.size() == 1;
    std::string note =
        Counted(static_cast<std::int64_t>(leftoverProjectFolders.size()), "project folder") +
        " from an earlier export " + (one ? "was" : "were") + " left as " +
        (one ? "it was: " : "they were: ");
    for (std::size_t i = 0; i < leftoverProjectFolders.size(); ++i)
        note += (i ? ", " : "") + leftoverProjectFolders[i];
    return note;
}

std::string ExportOutcome::SavedText() const {
    return std::to_string(progress.clippingsDone) + " of " +
           std::to_string(progress.clippingsTotal) + " clippings saved";
}

std::string ExportOutcome::StoppedMessage() const {
    // Also what a stop says that ends the counting before the walk, where both figures are 0.
    if (progress.clippingsDone == 0) return "Export stopped before any clipping was saved";
    return "Export stopped: " + SavedText();
}

ExportOutcome WatchedExport(PastelloDB& db, framework::Ref<framework::FolderItem> destination,
                            std::string& msg, bool showProgress,
                            const ProjectFolderWritten& projectWritten) {
    ExportOutcome outcome;
    {
        Watch watch(outcome, showProgress, db, projectWritten);
        db.SetExportObserver(&watch);
        outcome.exported = db.ExportTo(destination, msg);
        db.SetExportObserver(nullptr);
        watch.ExportEnded();
    }
    if (outcome.exported)
        outcome.leftoverProjectFolders =
            LeftoverProjectFolders(destination->NativePath(), outcome.projectFolders);
    const auto failure = framework::FirstFileSystemFailure();
    if (!failure || outcome.exported) return outcome;
    outcome.failureDetails = failure->Description();
    // The export stopped there as a stop would: say how far it got.
    if (!outcome.stopped && failure->error == ENOSPC)
        msg = "the disk is full: " + outcome.SavedText();
    return outcome;
}
