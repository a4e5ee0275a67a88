// The program's own window, menus and start-up on the Qt back end.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "QtTestSupport.h"
#include "shell/App.h"
#include "shell/ChooseUserInterface.h"
#include "shell/MenuBar1.h"
#include "shell/Window1.h"
#include "support/TempFolder.h"
#include "support/TestStore.h"

namespace {

using qttest::RunGuarded;
using qttest::ShownWindow;
using testing_support::HomeOverride;
using testing_support::TempFolder;
using testing_support::TestStore;

// Window1 with its open handler replaced by a look at the window Qt shows for it.
class InspectedWindow1 : public Window1 {
public:
    // Runs once the window has opened. It records the settings and menu rows Qt shows for it, then
    // calls Quit(0) to end the run, so RunWindow returns 0 and the test reads both fields
    // afterwards.
    void Event_Open() override {
        settings = qttest::SettingsOf(ShownWindow());
        menus = qttest::ShownMenus(ShownWindow());
        framework::Quit(0);
    }
    // Stays empty when Event_Open never ran, so comparing it with kDocumentWindow fails instead of
    // passing unnoticed.
    std::optional<qttest::ShownSettings> settings;
    std::vector<qttest::MenuRow> menus;
};

TEST(QtWindow1, ShowsItsSettingsAndTheFileAndEditMenus) {
    {
        // The window lives only inside this block, so it is destroyed before
        // MenuBar1::ReleaseInstance is called below.
        InspectedWindow1 window;
        EXPECT_EQ(qttest::RunWindow(window), 0);
        EXPECT_EQ(window.settings, qttest::kDocumentWindow);
        // The window adds two File rows of its own ahead of the standard rows, so the expected
        // list starts with those two and then appends kStandardMenus in order.
        std::vector<qttest::MenuRow> menus = {{"&File", "&Index an Export Folder\u2026", ""},
                                              {"&File", "-", ""}};
        menus.insert(menus.end(), qttest::kStandardMenus.begin(), qttest::kStandardMenus.end());
        EXPECT_EQ(window.menus, menus);
    }
    MenuBar1::ReleaseInstance();
}

// The whole text of the one message a run with a store shows before the folder chooser.
const std::string kPrompt = "Now choose a folder where you want the Pastello clips saved to\u2026";

// The home is an empty temporary folder, so the program finds no store there. The run must still
// end with 0 after exactly one message naming something that " does not exist", and no folder
// chooser may appear.
TEST(QtWindow1, WithoutAStoreTheUserSeesOneMessageAndTheRunEndsWithZero) {
    TempFolder home;
    HomeOverride homeOverride(home.Path());
    // The answerer would pick the home folder if a chooser came up, so folderChoosers is the only
    // sign that none did.
    qttest::DialogAnswerer user(QString::fromStdString(home.Path()));

    EXPECT_EQ(RunGuarded(App::Main), 0);
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_NE(user.messages[0].find(" does not exist"), std::string::npos);
    EXPECT_EQ(user.folderChoosers, 0);
}

TEST(QtWindow1, TheUserIsPromptedChoosesAFolderAndTheTreeIsWritten) {
    TempFolder home, destination;
    HomeOverride homeOverride(home.Path());
    {
        // The block ends the TestStore before App::Main runs, so the program reads a store the
        // test no longer holds.
        TestStore store = TestStore::InHome(home.Path());
        const auto clipping = store.AddClipping(store.AddProject("Notes"), "First");
        store.AddFlavor(clipping, "public.utf8-plain-text", "hello");
    }
    qttest::DialogAnswerer user(QString::fromStdString(destination.Path()));

    EXPECT_EQ(RunGuarded(App::Main), 0);
    // Expects one prompt message with one button, then one chooser limited to folders. The project
    // "Notes" must then appear as "Notes.snipset/" in the chosen destination.
    EXPECT_EQ(user.messages, std::vector<std::string>{kPrompt});
    EXPECT_EQ(user.messageButtonCounts, std::vector<int>{1});
    EXPECT_EQ(user.folderChoosers, 1);
    EXPECT_TRUE(user.choosersWereFoldersOnly);
    EXPECT_NE(testing_support::ListTree(destination.Path()).find("Notes.snipset/"),
              std::string::npos);
}

// Sets or clears an environment variable for as long as the object lives.
class EnvironmentOverride {
public:
    // Saves the earlier value, if there was one, before changing it; a null `value` unsets the
    // variable. Only the pointer `name` is kept, so the caller's string must outlive the object.
    EnvironmentOverride(const char* name, const char* value) : mName(name) {
        if (const char* saved = std::getenv(name)) mSaved = saved;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // Puts back the saved value, or unsets the variable when it was unset before.
    ~EnvironmentOverride() { mSaved ? ::setenv(mName, mSaved->c_str(), 1) : ::unsetenv(mName); }

private:
    const char* mName;
    std::optional<std::string> mSaved;
};

// A Wayland compositor's socket that accepts connections, as far as a probe can tell.
class ListeningSocket {
public:
    // Binding and listening make connections to the path succeed, so a display probe sees a live
    // compositor without one running.
    explicit ListeningSocket(const std::string& path) : mFd(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        EXPECT_EQ(::bind(mFd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(mFd, 4), 0);
    }
    ~ListeningSocket() { ::close(mFd); }

private:
    int mFd;
};

// XDG_RUNTIME_DIR points at the folder holding "wayland-7", so only that WAYLAND_DISPLAY name
// finds a listener. A working Wayland socket gives a window even beside a dead X display;
// --terminal, a missing socket, unset variables or empty ones all give the terminal.
TEST(QtChooseUserInterface, TheWindowComesWithADisplayThatAnswersAndTheTerminalOtherwise) {
    testing_support::TempFolder runtime;
    ListeningSocket compositor(runtime.Path() + "/wayland-7");
    EnvironmentOverride runtimeFolder("XDG_RUNTIME_DIR", runtime.Path().c_str());
    struct Case {
        const char* display;
        const char* waylandDisplay;
        bool terminalOption;
        bool window;
    };
    // ":97" names an X server that is not there, "wayland-0" a socket that is not there.
    for (const Case& c :
         {Case{nullptr, "wayland-7", false, true}, Case{":97", "wayland-7", false, true},
          Case{nullptr, "wayland-7", true, false}, Case{":97", "wayland-0", false, false},
          Case{nullptr, nullptr, false, false}, Case{"", "", false, false}}) {
        // Both overrides are made inside the loop body, so each case's values are undone before
        // the next case sets its own.
        EnvironmentOverride display("DISPLAY", c.display);
        EnvironmentOverride wayland("WAYLAND_DISPLAY", c.waylandDisplay);
        CommandLine commandLine;
        commandLine.terminal = c.terminalOption;
        const auto ui = MakeUserInterface(commandLine);
        // The type of the returned interface tells window from terminal; the streamed text names
        // the case when it fails.
        EXPECT_EQ(dynamic_cast<framework::QtUserInterface*>(ui.get()) != nullptr, c.window)
            << "DISPLAY=" << (c.display ? c.display : "(unset)")
            << " WAYLAND_DISPLAY=" << (c.waylandDisplay ? c.waylandDisplay : "(unset)")
            << " --terminal " << c.terminalOption;
    }
    // Exporting into a named folder never opens a window.
    EnvironmentOverride wayland("WAYLAND_DISPLAY", "wayland-7");
    // Setting `output` must give the terminal even though WAYLAND_DISPLAY now names the listening
    // socket.
    CommandLine commandLine;
    commandLine.output = "out";
    EXPECT_EQ(dynamic_cast<framework::QtUserInterface*>(MakeUserInterface(commandLine).get()),
              nullptr);
}

}  // namespace
