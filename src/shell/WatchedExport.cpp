#include "shell/WatchedExport.h"

#include <atomic>
#include <optional>

#include "platform/framework/FileSystemFailure.h"
#include "platform/framework/ProcessSignals.h"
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
    std::string note = Counted(static_cast<std::int64_t>(leftoverProjectFolders.size()),
                               "project folder") +
                       " from an earlier export " + (one ? "was" : "were") + " left as " +
                       (one ? "it was: " : "they were: ");
    for (std::size_t i = 0; i < leftoverProjectFolders.size(); ++i)
        note += (i ? ", " : "") + leftoverProjectFolders[i];
    return note;
}

std::string ExportOutcome::StoppedMessage() const {
    return "Export stopped: " + std::to_string(progress.clippingsDone) + " of " +
           std::to_string(progress.clippingsTotal) + " clippings saved";
}

ExportOutcome WatchedExport(PastelloDB& db, framework::Ref<framework::FolderItem> destination,
                            std::string& msg, bool showProgress,
                            const ProjectFolderWritten& projectWritten) {
    ExportOutcome outcome;
    framework::ClearFileSystemFailure();
    {
        Watch watch(outcome, showProgress, db, projectWritten);
        db.SetExportObserver(&watch);
        outcome.exported = db.ExportTo(destination, msg);
        db.SetExportObserver(nullptr);
        watch.ExportEnded();
    }
    if (const auto failure = framework::FirstFileSystemFailure(); failure && !outcome.exported)
        outcome.failureDetails = failure->Description();
    return outcome;
}
