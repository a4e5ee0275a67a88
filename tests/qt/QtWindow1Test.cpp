// The program's own window, menus and start-up on the Qt back end.

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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
    void Event_Open() override {
        settings = qttest::SettingsOf(ShownWindow());
        menus = qttest::ShownMenus(ShownWindow());
        framework::Quit(0);
    }
    std::optional<qttest::ShownSettings> settings;
    std::vector<qttest::MenuRow> menus;
};

TEST(QtWindow1, ShowsItsSettingsAndTheFileAndEditMenus) {
    {
        InspectedWindow1 window;
        EXPECT_EQ(qttest::RunWindow(window), 0);
        EXPECT_EQ(window.settings, qttest::kDocumentWindow);
        EXPECT_EQ(window.menus, qttest::kStandardMenus);
    }
    MenuBar1::ReleaseInstance();
}

const std::string kPrompt = "Now choose a folder where you want the Pastello clips saved to\u2026";

TEST(QtWindow1, WithoutAStoreTheUserSeesOneMessageAndTheRunEndsWithZero) {
    TempFolder home;
    HomeOverride homeOverride(home.Path());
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
        TestStore store = TestStore::InHome(home.Path());
        const auto clipping = store.AddClipping(store.AddProject("Notes"), "First");
        store.AddFlavor(clipping, "public.utf8-plain-text", "hello");
    }
    qttest::DialogAnswerer user(QString::fromStdString(destination.Path()));

    EXPECT_EQ(RunGuarded(App::Main), 0);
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
    EnvironmentOverride(const char* name, const char* value) : mName(name) {
        if (const char* saved = std::getenv(name)) mSaved = saved;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~EnvironmentOverride() { mSaved ? ::setenv(mName, mSaved->c_str(), 1) : ::unsetenv(mName); }

private:
    const char* mName;
    std::optional<std::string> mSaved;
};

TEST(QtChooseUserInterface, TheWindowComesWithADisplayAndTheTerminalWithout) {
    struct Case {
        const char* display;
        const char* waylandDisplay;
        bool window;
    };
    for (const Case& c : {Case{":7", nullptr, true}, Case{nullptr, "wayland-0", true},
                          Case{nullptr, nullptr, false}, Case{"", "", false}}) {
        EnvironmentOverride display("DISPLAY", c.display);
        EnvironmentOverride wayland("WAYLAND_DISPLAY", c.waylandDisplay);
        const auto ui = MakeUserInterface();
        EXPECT_EQ(dynamic_cast<framework::QtUserInterface*>(ui.get()) != nullptr, c.window)
            << "DISPLAY=" << (c.display ? c.display : "(unset)")
            << " WAYLAND_DISPLAY=" << (c.waylandDisplay ? c.waylandDisplay : "(unset)");
    }
}

}  // namespace
