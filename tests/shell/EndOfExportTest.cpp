// The end box of a named store's export, driven through the scripted user interface: the
// index opened from it, and the import into CopyQ as far as a copyq without a server takes it.

#include <gtest/gtest.h>

#include <filesystem>

#include "shell/App.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempFolder.h"
#include "support/TestStore.h"

namespace {

namespace fs = std::filesystem;
using testing_support::EnvironmentOverride;
using testing_support::ScriptedUserInterface;
using testing_support::TempFolder;
using testing_support::TestStore;

const std::string kChoose =
    "message: Now choose a folder where you want the Pastello clips saved to\u2026";

class EndOfExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        framework::SetUserInterface(ui);
        TestStore store(Store());
        const auto work = store.AddProject("Work");
        store.AddClipping(work, "Notes");
        store.AddClipping(work, "List");
        named.store = Store();
        ui->FolderAnswers.push_back(destination.Item());
    }
    void TearDown() override { framework::SetUserInterface(nullptr); }

    std::string Store() const { return stores.Path() + "/copied.pl5"; }
    std::string Finished(const std::string& buttons) const {
        return "finished: Exported 2 clippings in 1 project to " + destination.Path() + " [" +
               buttons + "]";
    }
    std::string Page() const { return "open " + destination.Path() + "/index.html"; }

    TempFolder stores, destination, programs;
    EnvironmentOverride path{"PATH", programs.Path()};
    CommandLine named;
    std::shared_ptr<ScriptedUserInterface> ui = std::make_shared<ScriptedUserInterface>();
};

// The index is written once and opened each time it is asked for, until it is no longer the
// one this box wrote; the box comes back after each, and Close ends the run.
TEST_F(EndOfExportTest, OpenIndexWritesTheIndexOnceAndOpensItsPage) {
    const std::string box = Finished("&Open Folder|Open &Index|Close");
    ui->ButtonAnswers = {"Open &Index", "Open &Index", "Open &Index"};
    const fs::path script = fs::path(destination.Path()) / "index-files" / "clippings-1.js";
    // Between the first and the second, a file the check leaves aside goes: not written again.
    // Before the third, the page goes: the index is written again.
    int opened = 0;
    ui->OnOpen = [&](const std::string&) {
        if (++opened == 1) fs::remove(script);
        if (opened == 2) {
            EXPECT_FALSE(fs::exists(script));
            fs::remove(fs::path(destination.Path()) / "index.html");
        }
    };
    EXPECT_EQ(App::Run(named), 0);
    EXPECT_EQ(ui->Events, (std::vector<std::string>{kChoose, "choose folder", box, Page(), box,
                                                    Page(), box, Page(), box, "quit 0"}));
    EXPECT_TRUE(fs::exists(script));
    EXPECT_TRUE(fs::exists(fs::path(destination.Path()) / "index.html"));
}

// Cancel in the index's progress leaves no index, says so, and brings the box back.
TEST_F(EndOfExportTest, ACancelledIndexIsNotWrittenNorOpened) {
    const std::string box = Finished("&Open Folder|Open &Index|Close");
    ui->ButtonAnswers = {"Open &Index"};
    ui->CancelPressed = [&] { return ui->Events.size() > 2; };  // once the box showed
    EXPECT_EQ(App::Run(named), 0);
    EXPECT_EQ(ui->Events, (std::vector<std::string>{kChoose, "choose folder", box,
                                                    "message: Index stopped: no index was written",
                                                    box, "quit 0"}));
    EXPECT_EQ(testing_support::ListTree(destination.Path(), 1), "Work.snipset/\n");
}

// With copyq installed the box offers the import; a copyq whose server does not answer gets
// the user the advice to start it, and the box back.
TEST_F(EndOfExportTest, ImportWithoutACopyQServerSaysToStartItFirst) {
    testing_support::WriteFile(programs.Path() + "/copyq",
                               "#!/bin/sh\necho 'Cannot connect to server! Start CopyQ server "
                               "first.' >&2\nexit 1\n");
    fs::permissions(programs.Path() + "/copyq", fs::perms::owner_all);
    const std::string box = Finished("&Open Folder|Open &Index|Import into Copy&Q|Close");
    ui->ButtonAnswers = {"Import into Copy&Q"};
    EXPECT_EQ(App::Run(named), 0);
    EXPECT_EQ(ui->Events, (std::vector<std::string>{
                              kChoose, "choose folder", box,
                              "message: Start CopyQ first, then choose Import into CopyQ again",
                              box, "quit 0"}));
}

}  // namespace
