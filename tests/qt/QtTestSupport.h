#pragma once
// Shared pieces of the Qt back end's tests: one back end for the whole test program on the
// offscreen platform, a window whose open handler the test gives, and a stand-in user who
// answers the modal dialogs.

#include <QMessageBox>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/framework/qt/QtUserInterface.h"

class QMainWindow;
class QProgressDialog;

namespace qttest {

// The test program's own Qt application object, on the offscreen platform; the back end uses
// it instead of making one for each run. It is made before the first test and ended after the
// last, inside main, as Qt requires; a test may end it and make it again.
void StartApplication();
void EndApplication();

// The back end, set as the framework's current user interface.
framework::QtUserInterface& Ui();

// Runs `run` (which runs the event loop) and returns its exit code; a run that nothing
// quits is ended after a while with kHung, so that a broken test fails instead of hanging.
constexpr int kHung = 99;
int RunGuarded(const std::function<int()>& run);

// Runs the window on the back end with a plain application object.
int RunWindow(framework::Window& window);

// The Qt window of the running event loop.
QMainWindow& ShownWindow();

// What Qt shows of a window's settings.
struct ShownSettings {
    std::string title;
    int width, height, minWidth, minHeight, maxWidth, maxHeight;
    bool closeButton, minimizeButton, maximizeButton, fullScreen, menuBarVisible;
    bool operator==(const ShownSettings&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ShownSettings& shown);
ShownSettings SettingsOf(QMainWindow& window);

// The program's one window: a resizeable document window without a maximize button.
extern const ShownSettings kDocumentWindow;

// One row per menu and per entry, in menu-bar order: the menu's caption, then the entry's
// caption ("-" for a separator) and its shortcut as Qt shows it.
struct MenuRow {
    std::string menu, caption, shortcut;
    bool operator==(const MenuRow&) const = default;
};

std::ostream& operator<<(std::ostream& out, const MenuRow& row);

// The File and Edit menus as the program shows them.
extern const std::vector<MenuRow> kStandardMenus;
std::vector<MenuRow> ShownMenus(QMainWindow& window);

class ScriptedWindow : public framework::Window {
public:
    explicit ScriptedWindow(std::function<void()> onOpen) : mOnOpen(std::move(onOpen)) {}
    void Event_Open() override {
        ++opens;
        mOnOpen();
    }
    int opens = 0;

private:
    std::function<void()> mOnOpen;
};

// Answers each modal dialog as it comes up: a message box is read and dismissed with its
// button; the folder chooser is given `folder`, or cancelled when `folder` is empty; a
// progress dialog is given to `onProgress`, when set.
class DialogAnswerer {
public:
    explicit DialogAnswerer(QString folder = {});

    std::function<void(QProgressDialog&)> onProgress;

    std::vector<std::string> messages;
    std::vector<int> messageButtonCounts;
    std::vector<QMessageBox::Icon> messageIcons;
    std::vector<std::string> informativeTexts;  // as the user reads them
    bool messagesWerePlainText = true;
    bool messagesStoodOverTheWindow = true;
    int folderChoosers = 0;
    bool choosersWereFoldersOnly = true;

private:
    void AnswerModal();

    QString mFolder;
    QTimer mTimer;
};

}  // namespace qttest
