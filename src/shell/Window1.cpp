#include "shell/Window1.h"

#include <string>

#include "platform/framework/FileSystemFailure.h"
#include "shell/CopyQImport.h"
#include "shell/ExportWithoutAsking.h"
#include "shell/MenuBar1.h"
#include "shell/WatchedExport.h"
#include "store/PastelloDB.h"

namespace {

using framework::Alert;

// Said under "... does not exist": the user's own home has no store, and one copied from
// elsewhere is converted by naming it.
constexpr const char* kCopiedStoreHint =
    "To convert a store copied from another computer, open the store file with Pastello "
    "Converter from the file manager, or run \"pastello-converter STORE\" in a terminal.";

Alert OpenFailure(const std::string& msg) {
    const bool missing = msg.ends_with(" does not exist");
    return {msg, Alert::Kind::Warning, missing ? kCopiedStoreHint : ""};
}

// The export's failure text, with the file and the system's reason where a file operation
// failed.
Alert ExportFailure(const std::string& msg) {
    const auto failure = framework::FirstFileSystemFailure();
    return {"Export failed: " + msg, Alert::Kind::Warning, failure ? failure->Description() : ""};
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
    if (Options.store) db.SetStorePath(*Options.store);
    std::string msg;
    if (!db.Open(msg)) {
        framework::MsgBox(OpenFailure(msg));
        framework::Quit(0);
        return;
    }
    framework::MsgBox("Now choose a folder where you want the Pastello clips saved to\u2026");
    const auto destination = framework::SelectFolder();
    if (!destination) {
        framework::Quit(0);
        return;
    }
    framework::ClearFileSystemFailure();
    const ExportOutcome outcome = WatchedExport(db, destination, msg);
    if (outcome.stopped) {
        framework::CurrentUserInterface().ShowStopped(Alert{outcome.StoppedMessage()});
        framework::Quit(kStoppedExitCode);
        return;
    }
    if (!outcome.exported) framework::MsgBox(ExportFailure(msg));
    framework::Quit(0);
}
