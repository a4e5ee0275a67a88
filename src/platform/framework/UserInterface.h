#pragma once
// The application framework's user interface: the application object, windows, menu bars,
// the modal message box and folder chooser, and quitting. The objects here are a model;
// a back end (Qt 6 Widgets with a display, the terminal without one, a scripted one in
// tests) shows them and runs the event loop. The system never knows which back end runs.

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
// is, and an informative text shown under the text. A back end without either shows the
// text alone, as a plain message.
struct Alert {
    enum class Kind { Information, Warning };
    Alert(std::string text_, Kind kind_ = Kind::Information, std::string details_ = {})
        : text(std::move(text_)), kind(kind_), details(std::move(details_)) {}

    std::string text;
    Kind kind;
    std::string details;  // the informative text; empty for none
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
    // Modal, folders only; nothing when the user cancels.
    virtual Ref<FolderItem> SelectFolder() = 0;
    // Tells the user how work ended that the user stopped, needing no answer, since the
    // program ends after it: a window shows it as ShowAlert does; by default the text goes to
    // standard error, as a terminal program's last words.
    virtual void ShowStopped(const Alert& alert);
    // Asks the event loop to end with this exit code; the caller returns normally.
    virtual void Quit(int exitCode) = 0;

    // Progress of long work that runs inside the open handler: `text` says what is being
    // done, `done` of `total` steps are complete (a `total` of 0 is not known). Called often;
    // a back end shows it as it can, until EndProgress. Without a way to show it, nothing.
    virtual void ShowProgress(const std::string& text, std::int64_t done, std::int64_t total);
    virtual void EndProgress();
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
Ref<FolderItem> SelectFolder();
void Quit(int exitCode);
bool OpenWithDesktop(const std::string& path);

}  // namespace framework
