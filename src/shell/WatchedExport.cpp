#include "shell/WatchedExport.h"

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

std::string Counted(std::int64_t number, const std::string& noun) {
    return std::to_string(number) + " " + noun + (number == 1 ? "" : "s");
}

std::string ExportOutcome::ExportedMessage(const std::string& folder) const {
    return "Exported " + Counted(progress.clippingsDone, "clipping") + " in " +
           Counted(progress.projectsDone, "project") + " to " + folder;
}

std::string ExportOutcome::StoppedMessage() const {
    return "Export stopped: " + std::to_string(progress.clippingsDone) + " of " +
           std::to_string(progress.clippingsTotal) + " clippings saved";
}

ExportOutcome WatchedExport(PastelloDB& db, framework::Ref<framework::FolderItem> destination,
                            std::string& msg, bool showProgress) {
    ExportOutcome outcome;
    {
        Watch watch(outcome, showProgress);
        db.SetExportObserver(&watch);
        outcome.exported = db.ExportTo(destination, msg);
        db.SetExportObserver(nullptr);
    }
    return outcome;
}
