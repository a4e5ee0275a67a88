#pragma once
// The Qt 6 Widgets back end of the user interface, used when the desktop offers a display.
//
// The window is a QMainWindow and its menu bar is built from the window's menu bar model (the
// application's when the window has none). How the window settings map onto Qt:
// - Width and Height, the minimum and the maximum sizes are those of the window's inside,
//   menu bar included; a window that is not resizeable keeps its Width and Height.
// - The title bar offers exactly the close, minimize and maximize buttons that the settings
//   ask for; window managers that ignore such hints may still show their own.
// - FullScreen shows the window full screen; MenuBarVisible shows or hides the menu bar;
//   HasBackColor paints the inside in BackColor; a window that is not Visible is not shown,
//   and its open handler still runs.
// - Placement 0 and Frame 0 (a document window) are what Qt gives a plain top-level window:
//   the window manager places it. Other placements and frames, LiveResize, Composite and
//   MacProcID have no counterpart here and are not applied.
// Menus: "&" marks the mnemonic as in Qt; a shortcut "Cmd+X" becomes Ctrl+X (Qt maps
// Ctrl onto the command key where there is one); an item without AutoEnable starts disabled.
// The quit item carries Qt's quit role and quits with exit code 0; no other item has an
// action. Closing the window ends the event loop with exit code 0, as quitting does.
//
// The open handler runs from the event loop once the window is on screen (see Run). An exception
// that leaves it ends the event loop and is raised again from Run, since an exception must not
// cross Qt's event loop; the program's own handling of unhandled errors then gets it.
//
// The desktop knows the application as "Pastello Converter" (the title of its dialogs, and
// added to the window's title), with the desktop entry and icon "pastello-converter".
//
// The Qt application object lives for a run: Run makes it, unless the program has one already,
// and ends it when the event loop has ended, so that it never outlives the program's main
// function (Qt cannot tear it down after that). Connecting to the display fails hard, as Qt
// does, when there is none.
//
// The message boxes and the choosers are for the open handler: they need the run's
// application object. They are application-modal and centred on the window. The message box
// shows its text, and an alert's informative text, as plain text, whatever markup it may seem
// to hold; a plain message and an information alert carry the information icon, a warning the
// warning icon. An alert's own buttons show in their order, with their mnemonics (Alt and the
// letter); Return and closing the box answer the default one. ShowFinished shows its alert as
// AskAlert does. The choosers are Qt's own (the same on every desktop, and they take a typed
// path) and give the chosen item by its native path: the folder chooser, "Choose a Folder",
// shows folders only and starts in the working directory; the file chooser shows the choice's
// title, filters and start folder.
//
// Progress: the open handler's long work runs on the main thread, where the event loop is.
// From the first ShowProgress to EndProgress a window-modal progress dialog, "Exporting" (or as
// NameProgress named it), stands
// over the window, with the text, a bar of `done` of `total` and a Cancel button. ShowProgress and
// CancelRequested let the event loop run, at most every 30 ms, so that the window repaints
// and answers between two steps of the work. Cancel, or closing the window while the dialog
// is up, makes CancelRequested true; the window then stays, for the handler to say how the
// work ended. The dialog stays up after Cancel: ShowStopping puts its text in the dialog's
// place of the progress text, with Cancel disabled, until EndProgress: at once on the main
// thread, and from another thread at the next ShowProgress or CancelRequested. ShowStopped
// shows its alert as a message box.
//
// OpenWithDesktop hands the path, as a file URL, to QDesktopServices, which asks the desktop
// (xdg-open on most) and does not wait for the program it starts.

#include <memory>
#include <mutex>
#include <string>

#include "platform/framework/UserInterface.h"

class QMainWindow;

namespace framework {

class QtUserInterface : public UserInterface {
public:
    QtUserInterface();
    ~QtUserInterface() override;

    int Run(Application& app, Window& window) override;
    void ShowMessage(const std::string& text) override;
    Ref<FolderItem> SelectFolder() override;
    void Quit(int exitCode) override;
    void ShowAlert(const Alert& alert) override;
    std::size_t AskAlert(const Alert& alert) override;
    Ref<FolderItem> SelectFile(const FileChoice& choice) override;
    void ShowStopped(const Alert& alert) override { ShowAlert(alert); }
    std::size_t ShowFinished(const Alert& alert) override { return AskAlert(alert); }
    void ShowProgress(const std::string& text, std::int64_t done, std::int64_t total) override;
    void EndProgress() override;
    void NameProgress(const std::string& title) override { mProgressTitle = title; }
    bool CancelRequested() override;
    void ShowStopping(const std::string& text) override;
    bool OpenWithDesktop(const std::string& path) override;

private:
    class Progress;
    // Brings ShowStopping's text into the progress dialog.
    void ApplyStopping();

    // The window of the running event loop: the parent of the modal dialogs.
    QMainWindow* mWindow = nullptr;
    std::unique_ptr<Progress> mProgress;  // while progress shows
    std::string mProgressTitle;           // NameProgress's; empty for an export's
    // ShowStopping's text, for the main thread to show; empty until then.
    std::mutex mStoppingLock;
    std::string mStopping;
};

}  // namespace framework
