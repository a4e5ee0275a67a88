/*
 * Sets up one offscreen QApplication for the whole test program through a gtest global
 * environment, and one QtUserInterface that is registered as the framework's interface on first
 * use. RunGuarded and RunWindow run the event loop under a 30-second single-shot timer that quits
 * with kHung, so a test that never quits fails rather than hangs. The other helpers read back what
 * Qt actually shows: the main window, its settings and its menu rows. DialogAnswerer polls every
 * 10 ms for the active modal widget and answers message boxes, folder choosers and progress
 * dialogs, recording what it saw for the tests to check.
 */
#include "QtTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTextDocument>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace qttest {

namespace {

// Kept in a function-local static so that EndApplication can destroy it and StartApplication can
// make another; it is null between those two calls.
std::unique_ptr<QApplication>& Application() {
    static std::unique_ptr<QApplication> application;
    return application;
}

class QtEnvironment : public ::testing::Environment {
    void SetUp() override { StartApplication(); }
    void TearDown() override { EndApplication(); }
};

// Registering during static initialization makes gtest call SetUp before the first test and
// TearDown after the last one, inside main; gtest then owns the environment.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

void StartApplication() {
    // Static because QApplication keeps references to argc and argv for as long as it lives, so
    // locals here would leave them dangling.
    static int argc = 1;
    static char name[] = "test_qt";
    static char* argv[] = {name, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    Application() = std::make_unique<QApplication>(argc, argv);
}

void EndApplication() { Application().reset(); }

// Made and registered with the framework on the first call only; later calls return the same
// object, which lives until the program ends.
framework::QtUserInterface& Ui() {
    static const auto ui = [] {
        auto made = std::make_shared<framework::QtUserInterface>();
        framework::SetUserInterface(made);
        return made;
    }();
    return *ui;
}

int RunGuarded(const std::function<int()>& run) {
    // Makes sure the back end is registered before `run` uses the framework.
    Ui();
    QTimer guard;
    guard.setSingleShot(true);
    // Fires only if `run` has not returned within 30 s, and quits through the framework so that
    // `run` returns kHung; the timer is destroyed when this function returns.
    QObject::connect(&guard, &QTimer::timeout, [] { framework::Quit(kHung); });
    guard.start(std::chrono::seconds(30));
    return run();
}

int RunWindow(framework::Window& window) {
    return RunGuarded([&window] {
        framework::Application app;
        return Ui().Run(app, window);
    });
}

// Returns the first QMainWindow among the top-level widgets, and throws when there is none, for
// example before the window has been made.
QMainWindow& ShownWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<QMainWindow*>(widget)) return *window;
    }
    throw std::runtime_error("no window");
}

std::ostream& operator<<(std::ostream& out, const ShownSettings& shown) {
    return out << '"' << shown.title << "\" " << shown.width << 'x' << shown.height << " min "
               << shown.minWidth << 'x' << shown.minHeight << " max " << shown.maxWidth << 'x'
               << shown.maxHeight << " close " << shown.closeButton << " minimize "
               << shown.minimizeButton << " maximize " << shown.maximizeButton << " full screen "
               << shown.fullScreen << " menu bar " << shown.menuBarVisible;
}

// The three button fields report the window's flag hints, as read from Qt.
ShownSettings SettingsOf(QMainWindow& window) {
    const Qt::WindowFlags flags = window.windowFlags();
    return {window.windowTitle().toStdString(),
            window.width(),
            window.height(),
            window.minimumWidth(),
            window.minimumHeight(),
            window.maximumWidth(),
            window.maximumHeight(),
            flags.testFlag(Qt::WindowCloseButtonHint),
            flags.testFlag(Qt::WindowMinimizeButtonHint),
            flags.testFlag(Qt::WindowMaximizeButtonHint),
            window.isFullScreen(),
            window.menuBar()->isVisible()};
}

// The settings expected of the default window: "Untitled", 600x400, minimum 64x64, maximum
// 32000x32000, close and minimize buttons, no maximize button, not full screen, menu bar visible.
const ShownSettings kDocumentWindow = {"Untitled", 600,  400,  64,    64,    32000,
                                       32000,      true, true, false, false, true};

std::ostream& operator<<(std::ostream& out, const MenuRow& row) {
    return out << row.menu << " | " << row.caption << " | " << row.shortcut;
}

const std::vector<MenuRow> kStandardMenus = {
    {"&File", "&Quit", "Ctrl+Q"}, {"&Edit", "&Undo", "Ctrl+Z"}, {"&Edit", "-", ""},
    {"&Edit", "Cu&t", "Ctrl+X"},  {"&Edit", "&Copy", "Ctrl+C"}, {"&Edit", "&Paste", "Ctrl+V"},
    {"&Edit", "&Delete", ""},     {"&Edit", "-", ""},           {"&Edit", "Select &All", "Ctrl+A"},
};

// Reads one level deep: each bar menu's own entries, so a submenu shows as a single row. Every
// action on the bar is taken to have a menu.
std::vector<MenuRow> ShownMenus(QMainWindow& window) {
    std::vector<MenuRow> rows;
    for (QAction* menu : window.menuBar()->actions()) {
        for (QAction* entry : menu->menu()->actions()) {
            rows.push_back({menu->text().toStdString(),
                            entry->isSeparator() ? "-" : entry->text().toStdString(),
                            entry->shortcut().toString(QKeySequence::PortableText).toStdString()});
        }
    }
    return rows;
}

DialogAnswerer::DialogAnswerer(QString folder) : mFolder(std::move(folder)) {
    // The timer also fires inside the nested loop of a modal dialog's exec, which is what lets it
    // answer dialogs that block the code under test; it runs until the answerer is destroyed.
    QObject::connect(&mTimer, &QTimer::timeout, [this] { AnswerModal(); });
    mTimer.start(10);
}

void DialogAnswerer::AnswerModal() {
    // Handles at most one dialog per tick, and does nothing when no modal widget is up and no
    // onProgress is set.
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        messages.push_back(box->text().toStdString());
        messageButtonCounts.push_back(static_cast<int>(box->buttons().size()));
        messageIcons.push_back(box->icon());
        QTextDocument informative;
        // The informative text is converted from HTML to plain text, so tests compare what the
        // user would read.
        informative.setHtml(box->informativeText());
        informativeTexts.push_back(informative.toPlainText().toStdString());
        // These flags are only ever AND-ed, so a single plain-text miss or a single box with
        // another parent keeps them false.
        messagesWerePlainText &= box->textFormat() == Qt::PlainText;
        messagesStoodOverTheWindow &= box->parentWidget() == &ShownWindow();
        // Clicks the first button, whatever its role.
        box->buttons().front()->click();
    } else if (auto* chooser = qobject_cast<QFileDialog*>(modal)) {
        ++folderChoosers;
        choosersWereFoldersOnly &= chooser->fileMode() == QFileDialog::Directory &&
                                   chooser->testOption(QFileDialog::ShowDirsOnly);
        // An empty folder means the test expects the chooser to be cancelled.
        if (mFolder.isEmpty()) {
            chooser->reject();
        } else {
            chooser->setDirectory(mFolder);
            static_cast<QDialog*>(chooser)->accept();  // the chooser checks the folder
        }
    } else if (onProgress) {
        // A window-modal dialog is not the application's active modal widget.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* progress = qobject_cast<QProgressDialog*>(widget);
            if (progress && progress->isVisible()) onProgress(*progress);
        }
    }
}

}  // namespace qttest
