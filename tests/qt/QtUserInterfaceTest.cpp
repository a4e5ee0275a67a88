#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QDir>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QTemporaryDir>
#include <QTest>
#include <optional>
#include <stdexcept>
#include <string>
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
    auto bar = std::make_shared<framework::MenuBar>();
    auto file = std::make_shared<MenuItem>("FileMenu", "&File");
    file->Append(std::make_shared<framework::QuitMenuItem>("FileQuit", "&Quit", "Cmd+Q"));
    auto edit = std::make_shared<MenuItem>("EditMenu", "&Edit");
    edit->Append(std::make_shared<MenuItem>("EditUndo", "&Undo", "Cmd+Z"));
    edit->Append(std::make_shared<MenuItem>("UntitledMenu1", "-"));
    edit->Append(std::make_shared<MenuItem>("EditCut", "Cu&t", "Cmd+X"));
    edit->Append(std::make_shared<MenuItem>("EditCopy", "&Copy", "Cmd+C"));
    edit->Append(std::make_shared<MenuItem>("EditPaste", "&Paste", "Cmd+V"));
    edit->Append(std::make_shared<MenuItem>("EditClear", "&Delete"));
    edit->Append(std::make_shared<MenuItem>("UntitledMenu0", "-"));
    edit->Append(std::make_shared<MenuItem>("EditSelectAll", "Select &All", "Cmd+A"));
    bar->Append(file);
    bar->Append(edit);
    return bar;
}

QAction& ShownAction(QMainWindow& window, const char* name) {
    auto* action = window.findChild<QAction*>(name);
    if (action == nullptr) throw std::runtime_error(name);
    return *action;
}

TEST(QtWindow, ShowsTheDocumentWindowSettingsThenOpensOnce) {
    bool shownWhenOpened = false;
    std::optional<qttest::ShownSettings> shown;
    ScriptedWindow window([&] {
        shownWhenOpened = ShownWindow().isVisible();
        shown = qttest::SettingsOf(ShownWindow());
        framework::Quit(0);
    });
    window.MaximizeButton = false;
    window.MenuBar = StandardMenuBar();

    EXPECT_EQ(RunWindow(window), 0);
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
    window.BackColor = 0x123456;
    window.MenuBar = StandardMenuBar();

    EXPECT_EQ(RunWindow(window), 0);
    ASSERT_TRUE(shown);
    // Full screen, the window fills the screen; not being resizeable, it may be no other size.
    EXPECT_EQ(shown, (qttest::ShownSettings{"Fixed", shown->width, shown->height, 300, 200, 300,
                                            200, false, false, true, true, false}));
    EXPECT_EQ(background, QColor(0x12, 0x34, 0x56));
}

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
        EXPECT_EQ(ShownAction(w, "FileQuit").menuRole(), QAction::QuitRole);
        EXPECT_EQ(ShownAction(w, "EditCut").menuRole(), QAction::TextHeuristicRole);
        framework::Quit(0);
    });
    window.MenuBar = StandardMenuBar();
    RunWindow(window);
    EXPECT_EQ(shown, qttest::kStandardMenus);
}

TEST(QtMenus, ChoosingAnItemRunsItsAction) {
    int runs = 0;
    auto bar = StandardMenuBar();
    auto item = std::make_shared<MenuItem>("FileDo", "&Do");
    item->Action = [&runs] { ++runs; };
    bar->Child("FileMenu")->Append(item);
    ScriptedWindow window([&] {
        ShownAction(ShownWindow(), "FileDo").trigger();
        ShownAction(ShownWindow(), "EditCut").trigger();  // an item without an action
        framework::Quit(0);
    });
    window.MenuBar = bar;
    RunWindow(window);
    EXPECT_EQ(runs, 1);
}

TEST(QtMenus, UseTheApplicationsMenuBarWhenTheWindowHasNone) {
    std::vector<qttest::MenuRow> shown;
    ScriptedWindow window([&] {
        shown = qttest::ShownMenus(ShownWindow());
        framework::Quit(0);
    });
    framework::Application app;
    app.MenuBar = StandardMenuBar();
    qttest::RunGuarded([&] { return Ui().Run(app, window); });
    EXPECT_EQ(shown, qttest::kStandardMenus);
}

TEST(QtMenus, NestSubmenusAndKeepItemsWithoutAutoEnableDisabled) {
    auto bar = std::make_shared<framework::MenuBar>();
    auto menu = std::make_shared<MenuItem>("ViewMenu", "&View");
    auto sub = std::make_shared<MenuItem>("ZoomMenu", "&Zoom");
    sub->Append(std::make_shared<MenuItem>("ZoomIn", "Zoom &In", "Cmd+Shift+Z"));
    auto off = std::make_shared<MenuItem>("Off", "Off");
    off->AutoEnable = false;
    menu->Append(sub);
    menu->Append(off);
    bar->Append(menu);

    ScriptedWindow window([] {
        QMainWindow& w = ShownWindow();
        QAction& zoom = ShownAction(w, "ZoomMenu");
        ASSERT_NE(zoom.menu(), nullptr);
        EXPECT_EQ(zoom.text(), "&Zoom");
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
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(&w, Qt::Key_Q, Qt::ControlModifier);
    });
    window.MenuBar = StandardMenuBar();
    EXPECT_EQ(RunWindow(window), 0);
}

TEST(QtQuit, QuitGivesItsExitCodeAndClosingTheWindowGivesZero) {
    ScriptedWindow quits([] { framework::Quit(7); });
    EXPECT_EQ(RunWindow(quits), 7);

    ScriptedWindow closes([] { ShownWindow().close(); });
    EXPECT_EQ(RunWindow(closes), 0);
}

TEST(QtQuit, ARunWithoutAnApplicationObjectMakesOneAndEndsItWithTheRun) {
    qttest::EndApplication();
    bool hadOne = false;
    ScriptedWindow window([&] {
        hadOne = QApplication::instance() != nullptr;
        framework::Quit(3);
    });
    framework::Application app;
    const int exitCode = Ui().Run(app, window);
    const bool outlivedTheRun = QApplication::instance() != nullptr;
    qttest::StartApplication();

    EXPECT_EQ(exitCode, 3);
    EXPECT_TRUE(hadOne);
    EXPECT_FALSE(outlivedTheRun);
}

TEST(QtQuit, AnErrorLeavingTheOpenHandlerIsRaisedFromRun) {
    ScriptedWindow window([] { throw framework::NilObjectException("no store"); });
    EXPECT_THROW(RunWindow(window), framework::NilObjectException);
}

TEST(QtDialogs, MessagesAndTheFolderChooserAreAnsweredInOrder) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::vector<std::string> messages = {"Now choose a folder\u2026",
                                               "Export failed: <b>Notes</b> & more"};
    std::string chosen;
    ScriptedWindow window([&] {
        framework::MsgBox(messages[0]);
        auto item = framework::SelectFolder();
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
    EXPECT_EQ(chosen, QDir(folder.path()).canonicalPath().toStdString());
}

TEST(QtDialogs, ACancelledFolderChooserGivesNothing) {
    bool gotNothing = false;
    ScriptedWindow window([&] {
        gotNothing = framework::SelectFolder().IsNil();
        framework::Quit(0);
    });
    qttest::DialogAnswerer user;

    EXPECT_EQ(RunWindow(window), 0);
    EXPECT_EQ(user.folderChoosers, 1);
    EXPECT_TRUE(gotNothing);
}

}  // namespace
