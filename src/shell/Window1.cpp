#include "shell/Window1.h"

#include <string>

#include "shell/CopyQImport.h"
#include "shell/EndOfExport.h"
#include "shell/ExportWithoutAsking.h"
#include "shell/IndexExportFolder.h"
#include "shell/MenuBar1.h"
#include "shell/WatchedExport.h"
#include "store/PastelloDB.h"

namespace {

using framework::Alert;

// Said under "... does not exist": the user's own home has no store, and one copied from
// elsewhere is converted by naming it.
constexpr const char* kCopiedStoreHint =
    "To convert a store copied from another computer, choose it with Choose a Store, open the "
    "store file with Pastello Converter from the file manager, or run \"pastello-converter "
    "STORE\" in a terminal.";

// The file chooser for a store in place of one that is missing or refused.
framework::Ref<framework::FolderItem> ChooseStore() {
    return framework::SelectFile(
        {"Choose a Store", framework::HomeFolder(), {"Pastello stores (*.pl5)", "All files (*)"}});
}

// Tells why the store could not be opened. A missing store, or a store the user named that
// was refused, may be chosen instead: the store file the user chose, or nothing when the run
// ends here.
framework::Ref<framework::FolderItem> ReportOpenFailure(const std::string& msg, bool named) {
    // A second line, what is wrong with the store, is the informative text.
    if (const std::size_t lineEnd = msg.find('\n'); lineEnd != std::string::npos) {
        Alert refused{msg.substr(0, lineEnd), Alert::Kind::Warning, msg.substr(lineEnd + 1)};
        // The store at its usual place keeps its box; a file the user picked may have been
        // the wrong one of several.
        if (!named) {
            framework::MsgBox(refused);
            return nullptr;
        }
        refused.buttons = {"OK", "&Choose Another Store..."};
        return framework::AskAlert(refused) == 1 ? ChooseStore() : nullptr;
    }
    if (!msg.ends_with(" does not exist")) {
        framework::MsgBox(Alert{msg, Alert::Kind::Warning});
        return nullptr;
    }
    Alert missing{msg, Alert::Kind::Warning, kCopiedStoreHint};
    // A desktop user without a store of their own lands here first, and the flow's boxes
    // leave the File menu out of reach: its index command is offered here too.
    missing.buttons = {"OK", "&Choose a Store...", "&Index an Export Folder..."};
    switch (framework::AskAlert(missing)) {
        case 1: return ChooseStore();
        case 2: IndexChosenExportFolder(); return nullptr;
        default: return nullptr;
    }
}

// The export's failure text, with the file and the system's reason where a file operation
// failed.
Alert ExportFailure(const std::string& msg, const ExportOutcome& outcome) {
    return {"Export failed: " + msg, Alert::Kind::Warning, outcome.failureDetails};
}

}  // namespace

Window1::Window1() {
    Layout();
    CreateControls();
}

void Window1::Layout() {
    MenuBar = MenuBar1::Instance();
    Title = "Untitled";
    Width = 600;
    Height = 400;
    MinWidth = 64;
    MinHeight = 64;
    MaxWidth = 32000;
    MaxHeight = 32000;
    Placement = 0;
    Frame = 0;
    Visible = true;
    Resizeable = true;
    LiveResize = true;
    CloseButton = true;
    MinimizeButton = true;
    MaximizeButton = false;
    FullScreen = false;
    MenuBarVisible = true;
    Composite = false;
    HasBackColor = false;
    BackColor = 0xFFFFFF;
    MacProcID = 0;
}

void Window1::CreateControls() {}

std::shared_ptr<framework::MenuItem> Window1::MenuItemNamed(const char* name) const {
    return MenuBar ? MenuBar->Child(name) : nullptr;
}

std::shared_ptr<framework::MenuItem> Window1::EditMenu() const { return MenuItemNamed("EditMenu"); }
std::shared_ptr<framework::MenuItem> Window1::EditSelectAll() const {
    return MenuItemNamed("EditSelectAll");
}
std::shared_ptr<framework::MenuItem> Window1::UntitledMenu0() const {
    return MenuItemNamed("UntitledMenu0");
}
std::shared_ptr<framework::MenuItem> Window1::EditClear() const {
    return MenuItemNamed("EditClear");
}
std::shared_ptr<framework::MenuItem> Window1::EditPaste() const {
    return MenuItemNamed("EditPaste");
}
std::shared_ptr<framework::MenuItem> Window1::EditCopy() const { return MenuItemNamed("EditCopy"); }
std::shared_ptr<framework::MenuItem> Window1::EditCut() const { return MenuItemNamed("EditCut"); }
std::shared_ptr<framework::MenuItem> Window1::UntitledMenu1() const {
    return MenuItemNamed("UntitledMenu1");
}
std::shared_ptr<framework::MenuItem> Window1::EditUndo() const { return MenuItemNamed("EditUndo"); }
std::shared_ptr<framework::MenuItem> Window1::FileMenu() const { return MenuItemNamed("FileMenu"); }
std::shared_ptr<framework::QuitMenuItem> Window1::FileQuit() const {
    return std::dynamic_pointer_cast<framework::QuitMenuItem>(MenuItemNamed("FileQuit"));
}

void Window1::Event_Open() {
    if (Options.copyqFolder) {
        ImportIntoCopyQ(Options);
        return;
    }
    if (Options.output) {
        ExportWithoutAsking(Options);
        return;
    }
    PastelloDB db;
    // Whether the user named the store, on the command line (as the file manager's Open With
    // does) or in the store chooser; a run on the default store ends silently.
    bool named = Options.store.has_value();
    if (named) db.SetStorePath(*Options.store);
    std::string msg;
    while (!db.Open(msg)) {
        const auto chosen = ReportOpenFailure(msg, named);
        if (!chosen) {
            framework::Quit(0);
            return;
        }
        named = true;
        db.SetStorePath(chosen->NativePath());
    }
    framework::MsgBox("Now choose a folder where you want the Pastello clips saved to\u2026");
    const auto destination = framework::SelectFolder();
    if (!destination) {
        framework::Quit(0);
        return;
    }
    const ExportOutcome outcome = WatchedExport(db, destination, msg);
    if (outcome.stopped) {
        framework::CurrentUserInterface().ShowStopped(Alert{outcome.StoppedMessage()});
        framework::Quit(kStoppedExitCode);
        return;
    }
    if (!outcome.exported) {
        framework::MsgBox(ExportFailure(msg, outcome));
    } else if (named) {
        ShowEndOfExport(outcome, *destination);
    }
    framework::Quit(0);
}
