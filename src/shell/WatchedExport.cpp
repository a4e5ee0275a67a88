#include "shell/WatchedExport.h"

#include "platform/framework/FileSystemFailure.h"
#include "platform/framework/ProcessSignals.h"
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

class Watch : public ExportObserver {
public:
    Watch(ExportOutcome& outcome, bool showProgress)
        : mOutcome(outcome), mShowProgress(showProgress), mUI(framework::CurrentUserInterface()) {}
    ~Watch() override {
        if (mShowProgress) mUI.EndProgress();
    }

    void ExportProgressed(const ExportProgress& progress) override {
        mOutcome.progress = progress;
        if (mShowProgress)
            mUI.ShowProgress(ProgressText(progress), progress.clippingsDone,
                             progress.clippingsTotal);
    }

    bool StopRequested() override {
        if (!mOutcome.stopped)
            mOutcome.stopped = framework::StopRequested() || mUI.CancelRequested();
        return mOutcome.stopped;
    }

private:
    framework::StopOnSignal mStopScope;
    ExportOutcome& mOutcome;
    bool mShowProgress;
    framework::UserInterface& mUI;
};

}  // namespace

std::string ExportOutcome::StoppedMessage() const {
    return "Export stopped: " + std::to_string(progress.clippingsDone) + " of " +
           std::to_string(progress.clippingsTotal) + " clippings saved";
}

ExportOutcome WatchedExport(PastelloDB& db, framework::Ref<framework::FolderItem> destination,
                            std::string& msg, bool showProgress) {
    ExportOutcome outcome;
    framework::ClearFileSystemFailure();
    {
        Watch watch(outcome, showProgress);
        db.SetExportObserver(&watch);
        outcome.exported = db.ExportTo(destination, msg);
        db.SetExportObserver(nullptr);
    }
    if (const auto failure = framework::FirstFileSystemFailure(); failure && !outcome.exported)
        outcome.failureDetails = failure->Description();
    return outcome;
}
