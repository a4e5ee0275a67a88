/*
 * Drives the application's whole run through a scripted user interface installed in SetUp, and
 * compares the exact list of events it records: boxes with their buttons, choosers, opened paths
 * and the quit code. Each fixture test gets its own home, destination and an empty folder as PATH,
 * so no outside program such as copyq is found. Tests that run the app twice clear Events and
 * script the answers again between runs. The last test runs the built program in a terminal
 * without a display, feeding typed lines instead of scripted answers.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "shell/App.h"
#include "shell/MenuBar1.h"
#include "support/FolderLock.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempFolder.h"
#include "support/TestStore.h"

using testing_support::FolderLock;
using testing_support::HomeOverride;
using testing_support::ListTree;
using testing_support::ScriptedUserInterface;
using testing_support::TempFolder;
using testing_support::TestStore;

namespace {

// Shown before the destination chooser in every run that has a store.
const std::string kChoose =
    "message: Now choose a folder where you want the Pastello clips saved to\u2026";
const std::string kMissingText =
    "~/Library/Application Support/Kestrion/Pastello/Pastello.pl5 does not exist";
// The box for a home with no store at the default place; buttons are recorded with their & marks,
// and scripted answers name them the same way.
const std::string kMissing =
    "ask: " + kMissingText + " [OK|&Choose a Store...|&Index an Export Folder...]";
// The end box of a named store's export where copyq is not installed.
const std::string kEndButtons = " [&Open Folder|Open &Index|Close]";

class ConversionFlowTest : public ::testing::Test {
protected:
    // The interface is removed again in TearDown so no later test records into this one.
    void SetUp() override { framework::SetUserInterface(ui); }
    void TearDown() override { framework::SetUserInterface(nullptr); }

    // Writes the store at the default place in the overridden home; it goes out of scope before
    // the app opens it.
    void StoreWithOneClipping() {
        TestStore store = TestStore::InHome(home.Path());
        store.AddClipping(store.AddProject("Work"), "Notes");
    }

    // noPrograms stays empty and becomes PATH, which is why the end box shows kEndButtons with no
    // import button.
    TempFolder home, destination, noPrograms;
    // Declared after home, so home.Path() is ready when the override is built.
    HomeOverride homeOverride{home.Path()};
    testing_support::EnvironmentOverride path{"PATH", noPrograms.Path()};
    std::shared_ptr<ScriptedUserInterface> ui = std::make_shared<ScriptedUserInterface>();
};

TEST_F(ConversionFlowTest, WithoutAStoreTheOnlyMessageSaysSo) {
    // No button answer is scripted, so the missing-store box ends the run with 0 and nothing else
    // is shown.
    EXPECT_EQ(App::Main(), 0);
    EXPECT_EQ(ui->Events, (std::vector<std::string>{kMissing, "quit 0"}));
}

// A missing store may be chosen in its place; the flow then runs on it as on a named store.
TEST_F(ConversionFlowTest, AMissingStoreIsChosenAndExported) {
    TempFolder copies;
    // The store lies outside the home folder, so it can only be reached by choosing it.
    const std::string copy = copies.Path() + "/Copied store.pl5";
    {
        TestStore store(copy);
        const auto work = store.AddProject("Work");
        store.AddClipping(work, "Notes");
        store.AddClipping(work, "List");
    }
    ui->ButtonAnswers = {"&Choose a Store..."};
    ui->FileAnswers.push_back(framework::Ref<framework::FolderItem>::Make(copy));
    ui->FolderAnswers.push_back(destination.Item());
    EXPECT_EQ(App::Main(), 0);
    EXPECT_EQ(ui->Events,
              (std::vector<std::string>{kMissing, "choose file", kChoose, "choose folder",
                                        "finished: Exported 2 clippings in 1 project to " +
                                            destination.Path() + kEndButtons,
                                        "quit 0"}));
    ASSERT_EQ(ui->FileChoices.size(), 1u);
    // The store chooser opens in the home folder and offers the store filter first.
    EXPECT_EQ(ui->FileChoices[0].start->NativePath(), home.Path());
    EXPECT_EQ(ui->FileChoices[0].filters.front(), "Pastello stores (*.pl5)");
    EXPECT_EQ(ListTree(destination.Path(), 1), "Work.snipset/\n");
}

// Without a store the box also offers the index of an earlier export: it is written into the
// chosen folder and opened.
TEST_F(ConversionFlowTest, WithoutAStoreAnEarlierExportIsIndexedAndOpened) {
    TempFolder copies;
    const std::string copy = copies.Path() + "/Copied store.pl5";
    {
        TestStore store(copy);
        store.AddClipping(store.AddProject("Work"), "Notes");
    }
    ui->ButtonAnswers = {"&Choose a Store..."};
    ui->FileAnswers.push_back(framework::Ref<framework::FolderItem>::Make(copy));
    ui->FolderAnswers.push_back(destination.Item());
    // This first run only makes an export to index; its events are cleared below.
    ASSERT_EQ(App::Main(), 0);

    ui->Events.clear();
    ui->ButtonAnswers = {"&Index an Export Folder..."};
    // Index asks for a folder but no store file, then opens the written page.
    ui->FolderAnswers.push_back(destination.Item());
    EXPECT_EQ(App::Main(), 0);
    EXPECT_EQ(ui->Events,
              (std::vector<std::string>{kMissing, "choose folder",
                                        "open " + destination.Path() + "/index.html", "quit 0"}));
    std::ifstream lines(destination.Path() + "/clippings.jsonl");
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    // The first JSON line names the only clipping.
    EXPECT_NE(line.find("\"name\":\"Notes\""), std::string::npos) << line;
}

// Cancelling the store chooser ends the run as OK does.
TEST_F(ConversionFlowTest, CancellingTheStoreChooserEndsTheRun) {
    // No file answer is scripted, so the store chooser is cancelled.
    ui->ButtonAnswers = {"&Choose a Store..."};
    EXPECT_EQ(App::Main(), 0);
    EXPECT_EQ(ui->Events, (std::vector<std::string>{kMissing, "choose file", "quit 0"}));
}

// A chosen file that is no store is refused as a named one is, and another may be chosen in
// its place; OK on the refusal ends the run.
TEST_F(ConversionFlowTest, AChosenFileThatIsNoStoreLeadsBackToTheStoreChooser) {
    const std::string notAStore = home.Path() + "/notes.pl5";
    testing_support::WriteFile(notAStore, "not a database");
    const std::string store = TestStore::PathInHome(home.Path());
    StoreWithOneClipping();
    const std::string chosen = home.Path() + "/chosen.pl5";
    // Moving the valid store away from the default place makes the run start with the
    // missing-store box.
    std::filesystem::rename(store, chosen);
    const std::string refused =
        "ask: Can't open DB at " + notAStore + " [OK|&Choose Another Store...]";

    // Answers are taken in order: the first for the missing-store box, the second for the refusal.
    ui->ButtonAnswers = {"&Choose a Store...", "&Choose Another Store..."};
    ui->FileAnswers = {framework::Ref<framework::FolderItem>::Make(notAStore),
                       framework::Ref<framework::FolderItem>::Make(chosen)};
    ui->FolderAnswers.push_back(destination.Item());
    EXPECT_EQ(App::Main(), 0);
    EXPECT_EQ(
        ui->Events,
        (std::vector<std::string>{
            kMissing, "choose file", refused, "choose file", kChoose, "choose folder",
            "finished: Exported 1 clipping in 1 project to " + destination.Path() + kEndButtons,
            "quit 0"}));

    ui->Events.clear();
    // Only one button answer this time, so the refusal gets none and the run ends as with OK.
    ui->ButtonAnswers = {"&Choose a Store..."};
    ui->FileAnswers = {framework::Ref<framework::FolderItem>::Make(notAStore)};
    EXPECT_EQ(App::Main(), 0);
    EXPECT_EQ(ui->Events, (std::vector<std::string>{kMissing, "choose file", refused, "quit 0"}));
}

// The user who named the store hears how the export went, and may look at the folder.
TEST_F(ConversionFlowTest, ANamedStoreEndsWithWhatWasExportedAndOpensTheFolder) {
    StoreWithOneClipping();
    CommandLine named;
    // Naming the store skips the search at the default place, so the run starts at the destination
    // message.
    named.store = TestStore::PathInHome(home.Path());
    const std::string finished =
        "finished: Exported 1 clipping in 1 project to " + destination.Path() + kEndButtons;

    ui->FolderAnswers.push_back(destination.Item());
    // No button answer: the end box closes and the run quits.
    EXPECT_EQ(App::Run(named), 0);
    EXPECT_EQ(ui->Events, (std::vector<std::string>{kChoose, "choose folder", finished, "quit 0"}));

    ui->Events.clear();
    ui->FolderAnswers.push_back(destination.Item());
    // Open Folder opens the destination and ends the run; the box is not shown again.
    ui->ButtonAnswers = {"&Open Folder"};
    EXPECT_EQ(App::Run(named), 0);
    EXPECT_EQ(ui->Events, (std::vector<std::string>{kChoose, "choose folder", finished,
                                                    "open " + destination.Path(), "quit 0"}));
}

TEST_F(ConversionFlowTest, CancellingTheChooserEndsSilently) {
    StoreWithOneClipping();
    // No folder answer, so the chooser is cancelled and nothing is written.
    EXPECT_EQ(App::Main(), 0);
    EXPECT_EQ(ui->Events, (std::vector<std::string>{kChoose, "choose folder", "quit 0"}));
    EXPECT_EQ(ListTree(destination.Path()), "");
}

TEST_F(ConversionFlowTest, SuccessfulExportShowsNothingAfterTheChooser) {
    StoreWithOneClipping();
    ui->FolderAnswers.push_back(destination.Item());
    EXPECT_EQ(App::Main(), 0);
    // A store found in the home, not named, ends without the finished box.
    EXPECT_EQ(ui->Events, (std::vector<std::string>{kChoose, "choose folder", "quit 0"}));
    EXPECT_EQ(ListTree(destination.Path(), 2),
              "Work.snipset/\nWork.snipset/01 (\"Notes\").snipping/\n");
}

TEST_F(ConversionFlowTest, FailedExportShowsOneMessage) {
    StoreWithOneClipping();
    FolderLock lock(destination.Path());
    // Where the lock cannot take effect the test is skipped rather than failed.
    if (!lock.Locked()) GTEST_SKIP() << "cannot lock a folder here";
    ui->FolderAnswers.push_back(destination.Item());
    EXPECT_EQ(App::Main(), 0);
    // The failure is one message and the run still returns 0.
    EXPECT_EQ(ui->Events, (std::vector<std::string>{
                              kChoose, "choose folder",
                              "message: Export failed: Can't create snipset folder", "quit 0"}));
}

TEST_F(ConversionFlowTest, ApplicationAndWindowShareTheMenuBarUntilTheEnd) {
    EXPECT_EQ(App::Main(), 0);
    ASSERT_TRUE(ui->AppMenuBar);
    // Application and window were handed the same menu bar object.
    EXPECT_EQ(ui->AppMenuBar, ui->WindowMenuBar);
    EXPECT_NE(MenuBar1::Instance(), ui->AppMenuBar);  // released at the end, made afresh
    // Released again so the instance made by the check above is not left for later tests.
    MenuBar1::ReleaseInstance();
}

// The program itself, in a terminal without a display.
struct ProgramRun {
    int exitCode;
    std::string output;
};

// Writes the input to a file, runs the program in workingFolder with HOME set and both display
// variables unset, and reads its standard output back; exitCode is -1 when the program did not
// exit normally.
ProgramRun RunProgram(const std::string& home, const std::string& workingFolder,
                      const std::string& input) {
    TempFolder io;
    testing_support::WriteFile(io.Path() + "/in", input);
    const std::string command =
        "cd '" + workingFolder + "' && env -u DISPLAY -u WAYLAND_DISPLAY HOME='" + home +
        "' '" PASTELLO_CONVERTER_EXE "' < '" + io.Path() + "/in' > '" + io.Path() + "/out'";
    const int status = std::system(command.c_str());
    std::ifstream file(io.Path() + "/out", std::ios::binary);
    std::ostringstream output;
    output << file.rdbuf();
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output.str()};
}

TEST(ProgramTest, RunsInTheTerminal) {
    TempFolder home, work;
    const std::string prompt =
        "Now choose a folder where you want the Pastello clips saved to\u2026\n";

    // With no store, one Enter answers the box with OK; the output is the box's text, a hint and
    // the key list.
    auto run = RunProgram(home.Path(), work.Path(), "\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, kMissingText +
                              "\n  To convert a store copied from another computer, choose it "
                              "with Choose a Store, open the store file with Pastello Converter "
                              "from the file manager, or run \"pastello-converter STORE\" in a "
                              "terminal.\n(Enter: OK, c: Choose a Store..., i: Index an Export "
                              "Folder...)\n");

    {
        TestStore store = TestStore::InHome(home.Path());
        const auto project = store.AddProject("Work");
        store.AddClipping(project, "Notes");
        // A clipping without a name gets a folder with its number only, and the empty project
        // still gets its folder.
        store.AddClipping(project, std::nullopt);
        store.AddProject("Empty");
    }
    std::filesystem::create_directory(work.Path() + "/out");
    const std::string tree =
        "Empty.snipset/\nWork.snipset/\nWork.snipset/01 (\"Notes\").snipping/\n"
        "Work.snipset/02.snipping/\n";
    // "ok" dismisses the message, "nowhere" is refused and asked again, and "out" is taken
    // relative to the working folder.
    run = RunProgram(home.Path(), work.Path(), "ok\nnowhere\nout\n");
    EXPECT_EQ(run.exitCode, 0);
    // Output ends at the second prompt with no newline, as the answer comes from the input file
    // and is not echoed.
    EXPECT_EQ(run.output, prompt + "Folder: Not a folder: nowhere\nFolder: ");
    EXPECT_EQ(ListTree(work.Path() + "/out", 2), tree);

    // A second run over the same folder replaces the project folders.
    testing_support::WriteFile(work.Path() + "/out/Work.snipset/stale", "x");
    // The stale file is gone after this run, since the whole project folder is replaced; an
    // absolute path is accepted too.
    run = RunProgram(home.Path(), work.Path(), "\n" + work.Path() + "/out\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(ListTree(work.Path() + "/out", 2), tree);

    // Input ends at the folder prompt; the run ends with 0 and writes nothing more.
    run = RunProgram(home.Path(), work.Path(), "\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, prompt + "Folder: ");
}

}  // namespace
