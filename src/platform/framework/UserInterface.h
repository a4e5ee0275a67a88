#pragma once
// The application framework's user interface: the application object, windows, menu bars,
// the modal message box and folder chooser, and quitting. The objects here are a model;
// a back end (Qt 6 Widgets with a display, the terminal without one, a scripted one in
// tests) shows them and runs the event loop. The system never knows which back end runs.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/framework/FolderItem.h"
#include "platform/framework/Ref.h"

namespace framework {

// A menu, a menu item or a separator (caption "-"). "&" in a caption marks the mnemonic;
// a shortcut is written as "Cmd+Q" ("Cmd" is the platform's command key).
class MenuItem {
public:
    MenuItem() = default;
    MenuItem(std::string name, std::string caption, std::string shortcut = {})
        : Name(std::move(name)), Caption(std::move(caption)), Shortcut(std::move(shortcut)) {}
    virtual ~MenuItem() = default;

    std::string Name;
    std::string Caption;
    std::string Shortcut;
    bool AutoEnable = true;
    // Runs when the user chooses the item; empty for an item that does nothing of its own.
    std::function<void()> Action;

    bool IsSeparator() const { return Caption == "-"; }
    // The quit item carries the standard action of ending the application.
    virtual bool IsQuitItem() const { return false; }

    void Append(std::shared_ptr<MenuItem> item) { mChildren.push_back(std::move(item)); }
    const std::vector<std::shared_ptr<MenuItem>>& Children() const { return mChildren; }
    // The first item of this name in the tree below this one, or nothing.
    std::shared_ptr<MenuItem> Child(const std::string& name) const;

private:
    std::vector<std::shared_ptr<MenuItem>> mChildren;
};

class QuitMenuItem : public MenuItem {
public:
    using MenuItem::MenuItem;
    bool IsQuitItem() const override { return true; }
};

// The menu bar: its children are the menus, in menu-bar order.
class MenuBar : public MenuItem {};

class Window {
public:
    virtual ~Window() = default;
    // Runs once, after the window is shown.
    virtual void Event_Open() {}

    std::string Title = "Untitled";
    int Width = 600, Height = 400;
    int MinWidth = 64, MinHeight = 64;
    int MaxWidth = 32000, MaxHeight = 32000;
    int Placement = 0;
    int Frame = 0;
    bool Visible = true;
    bool Resizeable = true;
    bool LiveResize = true;
    bool CloseButton = true;
    bool MinimizeButton = true;
    bool MaximizeButton = true;
    bool FullScreen = false;
    bool MenuBarVisible = true;
    bool Composite = false;
    bool HasBackColor = false;
    unsigned BackColor = 0xFFFFFF;
    int MacProcID = 0;
    std::shared_ptr<framework::MenuBar> MenuBar;
};

class Application {
public:
    virtual ~Application() = default;
    std::shared_ptr<framework::MenuBar> MenuBar;
};

// A message box with more to it than its text: an icon that tells what kind of message it
// is, an informative text shown under the text, and buttons of its own. A back end without
// icons or informative texts shows the text alone, as a plain message.
struct Alert {
    enum class Kind { Information, Warning };
    Alert(std::string text_, Kind kind_ = Kind::Information, std::string details_ = {})
        : text(std::move(text_)), kind(kind_), details(std::move(details_)) {}

    std::string text;
    Kind kind;
    std::string details;  // the informative text; empty for none
    // The captions of the buttons, in order, "&" before the mnemonic as in menus ("&Choose a
    // Store..."); none is a single "OK". Only UserInterface::AskAlert and ShowFinished offer
    // them.
    std::vector<std::string> buttons;
    // The button that Return presses; closing the box or Escape answers it too.
    std::size_t defaultButton = 0;
};

// What a file chooser offers: its title, the folder it starts in (the working directory when
// none), and the kinds of files it shows, as "Pastello stores (*.pl5)", the first one shown
// first; none shows every file.
struct FileChoice {
    std::string title;
    Ref<FolderItem> start;
    std::vector<std::string> filters;
};

class UserInterface {
public:
    virtual ~UserInterface() = default;
    // Shows the window, runs its open handler once, and runs the event loop until a quit;
    // returns the exit code that the quit gave.
    virtual int Run(Application& app, Window& window) = 0;
    // Modal; returns when the user dismisses it.
    virtual void ShowMessage(const std::string& text) = 0;
    // Modal, as ShowMessage; by default it is ShowMessage of the alert's text.
    virtual void ShowAlert(const Alert& alert);
    // Modal, as ShowAlert, with the alert's buttons; returns the index of the one the user
    // pressed. By default it is ShowAlert, answered by the default button.
    virtual std::size_t AskAlert(const Alert& alert);
    // Modal, folders only; nothing when the user cancels.
    virtual Ref<FolderItem> SelectFolder() = 0;
    // Modal, an existing file that is not a folder; nothing when the user cancels, and by
    // default, where there is no way to choose one.
    virtual Ref<FolderItem> SelectFile(const FileChoice& choice);
    // Tells the user how work ended that the user stopped, needing no answer, since the
    // program ends after it: a window shows it as ShowAlert does; by default the text goes to
    // standard error, as a terminal program's last words.
    virtual void ShowStopped(const Alert& alert);
    // Tells the user that work they asked for went well, since the program ends after it, and
    // returns the button pressed: a window shows it as AskAlert does; by default nothing
    // shows and the default button is the answer, as a terminal program that did its job ends
    // quietly.
    virtual std::size_t ShowFinished(const Alert& alert);
    // Tells the user at once that work the user stopped is ending ("Stopping after ..."), while
    // it still runs. Called once, from any thread: a back end that draws only on its own
    // thread shows what another thread told at its next ShowProgress or CancelRequested, and
    // keeps its progress up showing it until EndProgress. By default the text goes to
    // standard error.
    virtual void ShowStopping(const std::string& text);
    // Asks the event loop to end with this exit code; the caller returns normally.
    virtual void Quit(int exitCode) = 0;

    // Progress of long work that runs inside the open handler: `text` says what is being
    // done, `done` of `total` steps are complete (a `total` of 0 is not known). Called often;
    // a back end shows it as it can, until EndProgress. Without a way to show it, nothing.
    virtual void ShowProgress(const std::string& text, std::int64_t done, std::int64_t total);
    virtual void EndProgress();
    // Names the work whose progress the next ShowProgress brings up ("Indexing"), until
    // EndProgress; progress that nobody named is an export's. Where progress has no title,
    // nothing.
    virtual void NameProgress(const std::string& title);
    // Whether the user asked, through this back end, to stop the work in progress (a Cancel
    // button, say); asked between two steps. Stop signals are the framework's own
    // (ProcessSignals.h). False where there is no such way.
    virtual bool CancelRequested();
    // Opens a file or folder with the desktop's default application for it (a folder in the
    // file manager, a page in the browser), without waiting for it; false where there is no
    // desktop to ask or it refused.
    virtual bool OpenWithDesktop(const std::string& path);
};

// The back end in use; the program sets it once at start-up, tests set their own.
void SetUserInterface(std::shared_ptr<UserInterface> ui);
UserInterface& CurrentUserInterface();

// Runs the application on the current back end and returns its exit code. A runtime error
// that nothing caught ends the run: its type and message go to standard error, and the
// exit code is 1.
int RunApplication(Application& app, Window& window);

void MsgBox(const std::string& text);
void MsgBox(const Alert& alert);
std::size_t AskAlert(const Alert& alert);
Ref<FolderItem> SelectFolder();
Ref<FolderItem> SelectFile(const FileChoice& choice);
void Quit(int exitCode);
bool OpenWithDesktop(const std::string& path);

}  // namespace framework
