/*
 * Tests the Qt back end of the framework: window settings, menus, quitting, message and file
 * dialogs, and the progress dialog. Each test builds a ScriptedWindow whose open handler inspects
 * the shown QMainWindow and then calls framework::Quit, and runs it through RunWindow so that a
 * run nobody quits ends with kHung. Dialogs opened from a handler block inside a modal loop, so
 * they are answered either by a DialogAnswerer or by a test's own QTimer polling every 10 ms. Menu
 * actions are looked up by the MenuItem names, which the tests expect Qt to carry as object names.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPalette>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "QtTestSupport.h"

namespace {

using framework::MenuItem;
using qttest::RunWindow;
using qttest::ScriptedWindow;
using qttest::ShownWindow;
using qttest::Ui;

// The File and Edit menus built as the model describes them, "Cmd" shortcuts and all.
std::shared_ptr<framework::MenuBar> StandardMenuBar() {
    // Built to match kStandardMenus row by row; the "Cmd" shortcuts are expected to come out as
    // "Ctrl", and items captioned "-" as separators.
    auto bar = std::make_shared<framework::MenuBar>();
    auto file = std::make_shared<MenuItem>("FileMenu", "&File");
    // Its own item type; a menu test expects this item to get QAction::QuitRole.
    file->Append(std::make_shared<framework::QuitMenuItem>("FileQuit", "&Quit", "Cmd+Q"));
    auto edit = std::make_shared<MenuItem>("EditMenu", "&Edit");
    edit->Append(std::make_shared<MenuItem>("EditUndo", "&Undo", "Cmd+Z"));
    edit->Append(std::make_shared<MenuItem>("UntitledMenu1", "-"));
    edit->Append(std::make_shared<MenuItem>("EditCut", "Cu&t", "Cmd+X"));
    edit->Append(std::make_shared<MenuItem>("EditCopy", "&Copy", "Cmd+C"));
    edit->Append(std::make_shared<MenuItem>("EditPaste", "&Paste", "Cmd+V"));
    // An item without a shortcut, which shows as an empty shortcut column.
    edit->Append(std::make_shared<MenuItem>("EditClear", "&Delete"));
    edit->Append(std::make_shared<MenuItem>("UntitledMenu0", "-"));
    edit->Append(std::make_shared<MenuItem>("EditSelectAll", "Select &All", "Cmd+A"));
    bar->Append(file);
    bar->Append(edit);
    return bar;
}

// Throws with the missing name; the exception leaves the open handler, and Run raises it again, so
// the test fails saying which action was missing.
QAction& ShownAction(QMainWindow& window, const char* name) {
    auto* action = window.findChild<QAction*>(name);
    if (action == nullptr) throw std::runtime_error(name);
    return *action;
}

TEST(QtWindow, ShowsTheDocumentWindowSettingsThenOpensOnce) {
    // Set from inside Event_Open, so it shows whether the window was already visible when the open
    // handler ran.
    bool shownWhenOpened = false;
    std::optional<qttest::ShownSettings> shown;
    ScriptedWindow window([&] {
        shownWhenOpened = ShownWindow().isVisible();
        shown = qttest::SettingsOf(ShownWindow());
        // Quitting from the open handler ends the run with the code given, here 0.
        framework::Quit(0);
    });
    // The only setting changed from the defaults, which matches kDocumentWindow.
    window.MaximizeButton = false;
    window.MenuBar = StandardMenuBar();

    EXPECT_EQ(RunWindow(window), 0);
    // Event_Open ran exactly once for the run.
    EXPECT_EQ(window.opens, 1);
    EXPECT_TRUE(shownWhenOpened);
    EXPECT_EQ(shown, qttest::kDocumentWindow);
}

TEST(QtWindow, AppliesTheOtherSettingsToo) {
    std::optional<qttest::ShownSettings> shown;
    QColor background;
    ScriptedWindow window([&] {
        shown = qttest::SettingsOf(ShownWindow());
        background = ShownWindow().palette().color(QPalette::Window);
        framework::Quit(0);
    });
    window.Title = "Fixed";
    window.Width = 300;
    window.Height = 200;
    window.Resizeable = false;
    window.CloseButton = false;
    window.MinimizeButton = false;
    window.FullScreen = true;
    window.MenuBarVisible = false;
    window.HasBackColor = true;
    // Packed as red, green and blue bytes: 0x12, 0x34 and 0x56, as the check below expects.
    window.BackColor = 0x123456;
    window.MenuBar = StandardMenuBar();

    EXPECT_EQ(RunWindow(window), 0);
    ASSERT_TRUE(shown);
    // Full screen, the window fills the screen; not being resizeable, it may be no other size.
    EXPECT_EQ(shown, (qttest::ShownSettings{"Fixed", shown->width, shown->height, 300, 200, 300,
                                            200, false, false, true, true, false}));
    EXPECT_EQ(background, QColor(0x12, 0x34, 0x56));
}

// The window exists, since ShownWindow finds it, but it is never made visible.
TEST(QtWindow, OpensAnInvisibleWindowWithoutShowingIt) {
    ScriptedWindow window([] {
        EXPECT_FALSE(ShownWindow().isVisible());
        framework::Quit(0);
    });
    window.Visible = false;
    EXPECT_EQ(RunWindow(window), 0);
    EXPECT_EQ(window.opens, 1);
}

TEST(QtMenus, ShowTheModelsMenusInOrderWithQtShortcuts) {
    std::vector<qttest::MenuRow> shown;
    ScriptedWindow window([&] {
        QMainWindow& w = ShownWindow();
        shown = qttest::ShownMenus(w);
        // QuitRole lets Qt place Quit where the platform expects it, while the Cut item keeps Qt's
        // default, TextHeuristicRole.
        EXPECT_EQ(ShownAction(w, "FileQuit").menuRole(), QAction::QuitRole);
        EXPECT_EQ(ShownAction(w, "EditCut").menuRole(), QAction::TextHeuristicRole);
        framework::Quit(0);
    });
    window.MenuBar = StandardMenuBar();
    // The exit code is not checked here; only the menu rows are.
    RunWindow(window);
    EXPECT_EQ(shown, qttest::kStandardMenus);
}

TEST(QtMenus, ChoosingAnItemRunsItsAction) {
    int runs = 0;
    auto bar = StandardMenuBar();
    auto item = std::make_shared<MenuItem>("FileDo", "&Do");
    item->Action = [&runs] { ++runs; };
    // The new item is appended to the File menu, after Quit.
    bar->Child("FileMenu")->Append(item);
    ScriptedWindow window([&] {
        ShownAction(ShownWindow(), "FileDo").trigger();
        // Triggering an item without an Action must do nothing and must not throw.
        ShownAction(ShownWindow(), "EditCut").trigger();  // an item without an action
        framework::Quit(0);
    });
    window.MenuBar = bar;
    RunWindow(window);
    EXPECT_EQ(runs, 1);
}

// The window has no MenuBar of its own, so the menus must come from the application object.
TEST(QtMenus, UseTheApplicationsMenuBarWhenTheWindowHasNone) {
    std::vector<qttest::MenuRow> shown;
    ScriptedWindow window([&] {
        shown = qttest::ShownMenus(ShownWindow());
        framework::Quit(0);
    });
    framework::Application app;
    app.MenuBar = StandardMenuBar();
    // Run is called directly because RunWindow makes its own plain application object, which would
    // not have this menu bar.
    qttest::RunGuarded([&] { return Ui().Run(app, window); });
    EXPECT_EQ(shown, qttest::kStandardMenus);
}

TEST(QtMenus, NestSubmenusAndKeepItemsWithoutAutoEnableDisabled) {
    auto bar = std::make_shared<framework::MenuBar>();
    auto menu = std::make_shared<MenuItem>("ViewMenu", "&View");
    auto sub = std::make_shared<MenuItem>("ZoomMenu", "&Zoom");
    sub->Append(std::make_shared<MenuItem>("ZoomIn", "Zoom &In", "Cmd+Shift+Z"));
    auto off = std::make_shared<MenuItem>("Off", "Off");
    // With AutoEnable off the item must stay disabled, while ZoomIn, left at the default, is
    // expected to be enabled.
    off->AutoEnable = false;
    menu->Append(sub);
    menu->Append(off);
    bar->Append(menu);

    ScriptedWindow window([] {
        QMainWindow& w = ShownWindow();
        QAction& zoom = ShownAction(w, "ZoomMenu");
        // A failed ASSERT returns from the handler before Quit, so the run would then end only
        // when the guard fires.
        ASSERT_NE(zoom.menu(), nullptr);
        EXPECT_EQ(zoom.text(), "&Zoom");
        // The "Cmd" in the model becomes Qt's "Ctrl".
        EXPECT_EQ(ShownAction(w, "ZoomIn").shortcut(), QKeySequence("Ctrl+Shift+Z"));
        EXPECT_FALSE(ShownAction(w, "Off").isEnabled());
        EXPECT_TRUE(ShownAction(w, "ZoomIn").isEnabled());
        framework::Quit(0);
    });
    window.MenuBar = bar;
    RunWindow(window);
}

TEST(QtQuit, TheQuitShortcutEndsTheRunWithZero) {
    ScriptedWindow window([] {
        QMainWindow& w = ShownWindow();
        // The key click only reaches the Quit shortcut once the window is active; the handler
        // never calls Quit itself, so only the shortcut can end the run with 0.
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(&w, Qt::Key_Q, Qt::ControlModifier);
    });
    window.MenuBar = StandardMenuBar();
    EXPECT_EQ(RunWindow(window), 0);
}

TEST(QtQuit, QuitGivesItsExitCodeAndClosingTheWindowGivesZero) {
    ScriptedWindow quits([] { framework::Quit(7); });
    // The two runs happen in sequence on the same back end and the same application object.
    EXPECT_EQ(RunWindow(quits), 7);

    ScriptedWindow closes([] { ShownWindow().close(); });
    EXPECT_EQ(RunWindow(closes), 0);
}

TEST(QtQuit, ARunWithoutAnApplicationObjectMakesOneAndEndsItWithTheRun) {
    // With no application object, Run has to make its own.
    qttest::EndApplication();
    bool hadOne = false;
    ScriptedWindow window([&] {
        hadOne = QApplication::instance() != nullptr;
        framework::Quit(3);
    });
    framework::Application app;
    const int exitCode = Ui().Run(app, window);
    const bool outlivedTheRun = QApplication::instance() != nullptr;
    // Brought back straight after the run, so that later tests and the environment's TearDown find
    // an application object.
    qttest::StartApplication();

    EXPECT_EQ(exitCode, 3);
    EXPECT_TRUE(hadOne);
    // The application object made by Run has been destroyed by the time Run returns.
    EXPECT_FALSE(outlivedTheRun);
}

TEST(QtQuit, AnErrorLeavingTheOpenHandlerIsRaisedFromRun) {
    ScriptedWindow window([] { throw framework::NilObjectException("no store"); });
    // An exception thrown in the open handler leaves Run and RunGuarded unchanged in type.
    EXPECT_THROW(RunWindow(window), framework::NilObjectException);
}

TEST(QtDialogs, MessagesAndTheFolderChooserAreAnsweredInOrder) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The second message holds HTML-like markup and "&", which must be shown literally;
    // messagesWerePlainText checks that.
    const std::vector<std::string> messages = {"Now choose a folder\u2026",
                                               "Export failed: <b>Notes</b> & more"};
    std::string chosen;
    ScriptedWindow window([&] {
        framework::MsgBox(messages[0]);
        auto item = framework::SelectFolder();
        // The chosen path, or "(none)" when the chooser gave no folder.
        chosen = item ? item->NativePath() : "(none)";
        framework::MsgBox(messages[1]);
        framework::Quit(0);
    });
    qttest::DialogAnswerer user(folder.path());

    EXPECT_EQ(RunWindow(window), 0);
    EXPECT_EQ(user.messages, messages);
    EXPECT_EQ(user.messageButtonCounts, (std::vector<int>{1, 1}));
    EXPECT_TRUE(user.messagesWerePlainText);
    EXPECT_EQ(user.folderChoosers, 1);
    EXPECT_TRUE(user.choosersWereFoldersOnly);
    // The path is expected in canonical form, so a temporary folder reached through a symbolic
    // link still compares equal.
    EXPECT_EQ(chosen, QDir(folder.path()).canonicalPath().toStdString());
}

TEST(QtDialogs, ACancelledFolderChooserGivesNothing) {
    bool gotNothing = false;
    ScriptedWindow window([&] {
        gotNothing = framework::SelectFolder().IsNil();
        framework::Quit(0);
    });
    // Built without a folder, so it cancels the chooser.
    qttest::DialogAnswerer user;

    EXPECT_EQ(RunWindow(window), 0);
    EXPECT_EQ(user.folderChoosers, 1);
    EXPECT_TRUE(gotNothing);
}

// Each round of a box with buttons of its own: its buttons' captions, the default one's, and
// how the user answered.
TEST(QtDialogs, AnAlertsOwnButtonsAnswerByIndexAndClosingTheBoxAnswersTheDefault) {
    framework::Alert alert{"Exported 2 clippings in 1 project to /out"};
    alert.buttons = {"&Open Folder", "Close"};
    // Index 1 is "Close", which is both the default button and the answer closing or escaping
    // gives.
    alert.defaultButton = 1;
    std::vector<std::size_t> answers;
    ScriptedWindow window([&] {
        // Three rounds of the same alert, each answered in its own way by the timer below.
        for (int round = 0; round < 3; ++round) answers.push_back(framework::AskAlert(alert));
        framework::Quit(0);
    });
    QStringList captions;
    QString defaultCaption;
    int round = 0;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Ticks that find no box are skipped, so the rounds advance only once per alert shown.
        if (!box) return;
        // Round 0 clicks "&Open Folder" (answer 0), round 1 presses Escape, and round 2 closes the
        // box; both of the last two give the default, 1.
        switch (round++) {
            case 0:
                for (auto* button : box->buttons()) captions.push_back(button->text());
                defaultCaption = box->defaultButton()->text();
                for (auto* button : box->buttons())
                    if (button->text() == "&Open Folder") button->click();
                break;
            case 1: QTest::keyClick(box, Qt::Key_Escape); break;
            default: box->close();
        }
    });
    user.start(10);

    EXPECT_EQ(RunWindow(window), 0);
    EXPECT_EQ(captions, (QStringList{"&Open Folder", "Close"}));
    EXPECT_EQ(defaultCaption, "Close");
    EXPECT_EQ(answers, (std::vector<std::size_t>{0, 1, 1}));
}

TEST(QtDialogs, TheFileChooserStartsWhereAskedShowsTheFiltersAndGivesTheFile) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString store = folder.path() + "/Copied store.pl5";
    // An empty file is made so that an existing-file chooser can select it; the temporary QFile
    // closes it straight away.
    QFile(store).open(QIODevice::WriteOnly);
    // The title, the folder to start in, and the filters in the order they should appear.
    const framework::FileChoice choice{
        "Choose a Store",
        framework::Ref<framework::FolderItem>::Make(folder.path().toStdString()),
        {"Pastello stores (*.pl5)", "All files (*)"}};
    std::string chosen;
    ScriptedWindow window([&] {
        const auto item = framework::SelectFile(choice);
        chosen = item ? item->NativePath() : "(none)";
        framework::Quit(0);
    });
    QString title, directory;
    QStringList filters;
    bool filesOnly = false;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!chooser) return;
        title = chooser->windowTitle();
        directory = chooser->directory().absolutePath();
        filters = chooser->nameFilters();
        filesOnly = chooser->fileMode() == QFileDialog::ExistingFile;
        chooser->selectFile(store);
        // Accepts with `store` selected, which SelectFile is expected to return as its native
        // path.
        static_cast<QDialog*>(chooser)->accept();
    });
    user.start(10);

    EXPECT_EQ(RunWindow(window), 0);
    // Only the start is checked, so a title with more text after it still passes.
    EXPECT_TRUE(title.startsWith("Choose a Store")) << title.toStdString();
    EXPECT_EQ(directory, folder.path());
    EXPECT_EQ(filters, (QStringList{"Pastello stores (*.pl5)", "All files (*)"}));
    EXPECT_TRUE(filesOnly);
    EXPECT_EQ(chosen, store.toStdString());
}

// Cancel (its button, or Escape) asks to stop and leaves the dialog up; what the work then
// says about stopping, from any thread, takes the progress text's place as soon as the work
// is back at the dialog.
TEST(QtProgress, CancelKeepsTheDialogUpToSayThatTheWorkIsStopping) {
    // Run once with each way of cancelling: the button, then the Escape key.
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        bool cancelled = false, visible = false, cancelEnabled = true;
        QString label;
        ScriptedWindow window([&] {
            // Showing progress brings up the dialog as a child of the window, which findChild
            // relies on.
            Ui().ShowProgress("1 of 2 clippings saved", 1, 2);
            auto* dialog = ShownWindow().findChild<QProgressDialog*>();
            ASSERT_NE(dialog, nullptr);
            auto* cancel = dialog->findChild<QPushButton*>();
            if (escape)
                QTest::keyClick(dialog, Qt::Key_Escape);
            else
                cancel->click();
            // Cancelling must be reported as a request, while the handler keeps control of the
            // work.
            cancelled = Ui().CancelRequested();
            // ShowStopping is called from another thread and joined, so it has finished before the
            // next ShowProgress, whose text the stopping message must replace.
            std::thread([] { Ui().ShowStopping("Stopping..."); }).join();
            Ui().ShowProgress("1 of 2 clippings saved", 1, 2);
            // Read after that progress call: the dialog is still up, its label is the stopping
            // text, and its Cancel button is disabled.
            visible = dialog->isVisible();
            label = dialog->labelText();
            cancelEnabled = cancel->isEnabled();
            // Ended in each round, so the next round starts with a new dialog.
            Ui().EndProgress();
            framework::Quit(0);
        });
        EXPECT_EQ(RunWindow(window), 0);
        EXPECT_TRUE(cancelled);
        EXPECT_TRUE(visible);
        EXPECT_EQ(label.toStdString(), "Stopping...");
        EXPECT_FALSE(cancelEnabled);
    }
}

// The dialog is titled by the work it shows: as named, and an export's when nobody named it,
// the next progress included.
TEST(QtProgress, TheDialogIsTitledAsTheWorkWasNamed) {
    QStringList titles;
    ScriptedWindow window([&] {
        // The second round names nothing, so its title must fall back to "Exporting": the
        // "Indexing" name must not outlive its own EndProgress.
        for (const char* name : {"Indexing", ""}) {
            if (*name) Ui().NameProgress(name);
            Ui().ShowProgress("1 of 2", 1, 2);
            // Read from the dialog parented to the window, while its progress is still showing.
            titles.push_back(ShownWindow().findChild<QProgressDialog*>()->windowTitle());
            Ui().EndProgress();
        }
        framework::Quit(0);
    });
    EXPECT_EQ(RunWindow(window), 0);
    EXPECT_EQ(titles, (QStringList{"Indexing", "Exporting"}));
}

}  // namespace
