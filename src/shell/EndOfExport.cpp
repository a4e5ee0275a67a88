#include "shell/EndOfExport.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "copyq/ImportFolder.h"
#include "platform/framework/ProcessSignals.h"
#include "platform/framework/RuntimeException.h"
#include "platform/framework/UserInterface.h"
#include "shell/IndexWithProgress.h"

namespace {

namespace fs = std::filesystem;
using framework::Alert;

// The tabs of an import from the window: "Pastello/<project>".
constexpr const char* kTabPrefix = "Pastello";

// Whether a program named copyq is on the PATH, as the import would start it.
bool CopyQInstalled() {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::string program = (folder.empty() ? "." : folder) + "/copyq";
        if (::access(program.c_str(), X_OK) == 0 && !fs::is_directory(program)) return true;
    }
    return false;
}

// The import's progress in the window, and its Cancel.
class ImportWatch : public copyq::ImportObserver {
public:
    ImportWatch() : mUI(framework::CurrentUserInterface()) {
        mUI.NameProgress("Importing into CopyQ");
    }
    ~ImportWatch() override { mUI.EndProgress(); }

    void ImportProgressed(const copyq::ImportProgress& progress) override {
        std::string text = std::to_string(progress.clippingsDone) + " of " +
                           Counted(static_cast<std::int64_t>(progress.clippingsTotal), "clipping") +
                           " imported";
        if (progress.clippingsTotal > 0)
            text += " (" + std::to_string(progress.clippingsDone * 100 / progress.clippingsTotal) +
                    "%)";
        if (!progress.tab.empty()) text += ", tab \"" + progress.tab + "\"";
        mUI.ShowProgress(text, static_cast<std::int64_t>(progress.clippingsDone),
                         static_cast<std::int64_t>(progress.clippingsTotal));
    }

    bool StopRequested() override { return framework::StopRequested() || mUI.CancelRequested(); }

    void MaxItemsRaised(std::size_t from, std::size_t to) override {
        notes.push_back("CopyQ's maxitems was raised from " + std::to_string(from) + " to " +
                        std::to_string(to) + " so that a tab holds a whole project.");
    }

    // What the outcome's box says under its text.
    std::vector<std::string> notes;

private:
    framework::StopOnSignal mStopScope;
    framework::UserInterface& mUI;
};

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += (text.empty() ? "" : "\n") + line;
    return text;
}

// The box that tells how an import ended.
Alert ImportOutcome(const copyq::ImportResult& result, std::vector<std::string> notes) {
    if (result.skipped > 0)
        notes.push_back(Counted(static_cast<std::int64_t>(result.skipped), "clipping folder") +
                        " could not be read and " + (result.skipped == 1 ? "was" : "were") +
                        " left out.");
    if (result.stopped)
        return {"Import stopped: " + result.leftInCopyQ, Alert::Kind::Warning, Lines(notes)};
    if (result.projectFoldersLeftOut > 0)
        notes.push_back(
            Counted(static_cast<std::int64_t>(result.projectFoldersLeftOut), "project folder") +
            " that this export did not write " +
            (result.projectFoldersLeftOut == 1 ? "was" : "were") + " left out.");
    for (auto& notice : copyq::ImportNotices(result)) notes.push_back(std::move(notice));
    return {"Imported " +
                Counted(static_cast<std::int64_t>(result.progress.clippingsDone), "clipping") +
                " into " + Counted(static_cast<std::int64_t>(result.tabs), "CopyQ tab"),
            Alert::Kind::Information, Lines(notes)};
}

// The box of an import that failed: a server that does not answer is one the user starts.
Alert ImportFailure(const std::string& message) {
    constexpr std::string_view kNotRunning = "start CopyQ first";
    if (message.starts_with(kNotRunning)) {
        std::string why = message.substr(kNotRunning.size());
        if (why.starts_with(" (") && why.ends_with(")")) why = why.substr(2, why.size() - 3);
        return {"Start CopyQ first, then choose Import into CopyQ again", Alert::Kind::Warning,
                why};
    }
    return {"Import into CopyQ failed: " + message, Alert::Kind::Warning};
}

class EndOfExport {
public:
    EndOfExport(const ExportOutcome& outcome, const framework::FolderItem& destination)
        : mOutcome(outcome), mFolder(destination.NativePath()) {}

    void Show() {
        Alert box{mOutcome.ExportedMessage(mFolder), Alert::Kind::Information,
                  mOutcome.LeftoverNote()};
        box.buttons = {"&Open Folder", "Open &Index"};
        const bool copyq = CopyQInstalled();
        if (copyq) box.buttons.push_back("Import into Copy&Q");
        box.buttons.push_back("Close");
        box.defaultButton = box.buttons.size() - 1;
        for (;;) {
            const std::size_t pressed = framework::CurrentUserInterface().ShowFinished(box);
            if (pressed == 1) {
                OpenIndex();
            } else if (copyq && pressed == 2) {
                ImportIntoCopyQ();
            } else {
                if (pressed == 0) OpenFolder();
                return;
            }
        }
    }

private:
    void OpenFolder() const {
        if (!framework::OpenWithDesktop(mFolder))
            framework::MsgBox(
                Alert{"Can't open " + mFolder + " in the file manager", Alert::Kind::Warning});
    }

    void OpenIndex() {
        if (!IndexCurrent()) {
            mIndexed.reset();
            // Of this export's projects alone, as the note of folders left from an earlier
            // export promises.
            if (!WriteIndexWithProgress(mFolder, mOutcome.projectFolders)) return;
            mIndexed = ListingTime();
        }
        OpenIndexPage(mFolder);
    }

    // Whether this box wrote the index and it is there as written: the export did not change
    // since, so neither did its index.
    bool IndexCurrent() const {
        std::error_code error;
        return mIndexed && fs::is_regular_file(fs::path(mFolder) / "index.html", error) &&
               ListingTime() == mIndexed;
    }

    // When the index's listing of clippings was last written; nothing without one.
    std::optional<fs::file_time_type> ListingTime() const {
        std::error_code error;
        const auto time = fs::last_write_time(fs::path(mFolder) / "clippings.jsonl", error);
        if (error) return std::nullopt;
        return time;
    }

    void ImportIntoCopyQ() const {
        copyq::ImportResult result;
        std::vector<std::string> notes;
        try {
            ImportWatch watch;  // its progress ends before the outcome shows
            result = copyq::ImportFolder(mFolder, kTabPrefix, watch, copyq::CopyQServer(),
                                         mOutcome.projectFolders);
            notes = std::move(watch.notes);
        } catch (const framework::RuntimeException& error) {
            framework::MsgBox(ImportFailure(error.Message()));
            return;
        }
        framework::MsgBox(ImportOutcome(result, std::move(notes)));
    }

    const ExportOutcome& mOutcome;
    const std::string mFolder;
    // The time of the listing of the index this box wrote.
    std::optional<fs::file_time_type> mIndexed;
};

}  // namespace

void ShowEndOfExport(const ExportOutcome& outcome, const framework::FolderItem& destination) {
    EndOfExport(outcome, destination).Show();
}
