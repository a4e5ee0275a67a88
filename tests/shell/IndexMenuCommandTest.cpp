/*
 * Tests the File menu's index command by calling its action directly on a fresh MenuBar1, with the
 * scripted interface installed, and checks the recorded events and what lands in the chosen
 * folder.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "shell/MenuBar1.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempFolder.h"

using testing_support::ListTree;
using testing_support::ScriptedUserInterface;
using testing_support::TempFolder;

namespace {

class IndexMenuCommandTest : public ::testing::Test {
protected:
    void SetUp() override { framework::SetUserInterface(ui); }
    void TearDown() override { framework::SetUserInterface(nullptr); }

    // Builds a new menu bar each time and runs the item's action without any app loop.
    void Choose() { MenuBar1().Child("FileIndexExportFolder")->Action(); }

    TempFolder folder;
    std::shared_ptr<ScriptedUserInterface> ui = std::make_shared<ScriptedUserInterface>();
};

TEST_F(IndexMenuCommandTest, IndexesTheChosenFolderAndOpensItsPage) {
    // One empty clipping folder inside a project folder is enough to count as an export.
    std::filesystem::create_directories(folder.Path() + "/Work.snipset/01.snipping");
    ui->FolderAnswers.push_back(folder.Item());
    Choose();
    EXPECT_EQ(ui->Events,
              (std::vector<std::string>{"choose folder", "open " + folder.Path() + "/index.html"}));
    EXPECT_TRUE(std::filesystem::exists(folder.Path() + "/clippings.jsonl"));
}

TEST_F(IndexMenuCommandTest, AFolderWithoutAnExportIsToldAndLeftAsItWas) {
    ui->FolderAnswers.push_back(folder.Item());
    Choose();
    ASSERT_EQ(ui->Events.size(), 2u);
    EXPECT_EQ(ui->Events[1], "message: Index failed: " + folder.Path() +
                                 ": holds no export (no \".snipset\" folder)");
    // Nothing was written to the folder, not even a partial index.
    EXPECT_EQ(ListTree(folder.Path()), "");
}

TEST_F(IndexMenuCommandTest, CancellingTheChooserDoesNothing) {
    Choose();
    // No folder answer is scripted, so the chooser is cancelled and nothing follows.
    EXPECT_EQ(ui->Events, (std::vector<std::string>{"choose folder"}));
}

}  // namespace
