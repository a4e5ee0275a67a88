// The program on a desktop: a store opened from the file manager, driven with keys on a
// virtual display under a window manager, as a user drives it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "CopyQTestServer.h"
#include "ProgramRun.h"
#include "VirtualDisplay.h"
#include "samplestore/SampleStore.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using cli::Describe;
using cli::Program;
using cli::ProgramOptions;
using testing_support::TempFolder;

// Long enough to watch the progress dialog and cancel the export half-way on a slow machine.
constexpr long kClippings = 20000;

// Titles of the program's windows (the desktop adds the application's name).
const std::string kMessageBox = "^Pastello Converter$";
const std::string kChooser = "^Choose a Folder";
const std::string kStoreChooser = "^Choose a Store";
const std::string kProgress = "^Exporting";

class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
        // Under the sanitizers the program runs several times slower than a user's build, past
        // what a person at the window would wait; the Qt window tests cover the same code there.
        GTEST_SKIP() << "The desktop test runs on the ordinary build only.";
#endif
        // The test set-up installs the display's parts: a missing one is a failure to see.
        ASSERT_TRUE(display.Ready())
            << "No virtual display for the desktop test: " << display.Failure();
        fs::create_directories(root.Path() + "/home");
        fs::create_directories(root.Path() + "/Copied stores");
    }

    // A store copied from elsewhere, in a folder whose name has a space, as a file manager
    // passes it (%f): one argument.
    std::string Store() const { return root.Path() + "/Copied stores/Pastello copy.pl5"; }
    void MakeStore(long clippings) const {
        samplestore::Options options;
        options.clippings = clippings;
        options.projects = 4;
        options.imageBytesMin = 64;
        options.imageBytesMax = 256;
        samplestore::WriteSampleStore(Store(), options);
    }

    // The program started from the desktop's menu: on the default store, which the home
    // folder lacks.
    ProgramOptions FromTheMenu() const {
        ProgramOptions options;
        options.home = root.Path() + "/home";
        options.environment = {{"DISPLAY", display.Name()}, {"QT_QPA_PLATFORM", "xcb"}};
        return options;
    }

    // The program opened on the store from the file manager.
    ProgramOptions OpenWith() const {
        ProgramOptions options = FromTheMenu();
        options.arguments = {Store()};
        return options;
    }

    // Waits for a message box, keeps its picture as NAME.png in the test's temporary folder
    // (the README's pictures are these), answers it with `keys` and waits until it is gone.
    bool Answer(const std::string& name, const std::string& keys) {
        const std::string box = display.WaitForWindow(kMessageBox);
        if (box.empty()) return false;
        display.SaveWindow(box, ::testing::TempDir() + name + ".png");
        display.Press(box, keys);
        return display.WaitUntilGone(box);
    }

    // Waits for the chooser titled `title` (kChooser, kStoreChooser), types `path` into it and
    // chooses it; whether it came and went.
    bool Choose(const std::string& title, const std::string& path) {
        const std::string chooser = display.WaitForWindow(title);
        if (chooser.empty()) return false;
        display.Type(chooser, path);
        display.Press(chooser, "Return");
        return display.WaitUntilGone(chooser);
    }

    // Dismisses the prompt, chooses `destination` as the folder and waits for the export's
    // progress dialog; its window, or "" when it did not come.
    std::string StartExport(const std::string& destination) {
        const std::string prompt = display.WaitForWindow(kMessageBox);
        if (prompt.empty()) return {};
        display.Press(prompt, "Return");
        if (!Choose(kChooser, destination)) return {};
        return display.WaitForWindow(kProgress);
    }

    // Whether the export has written some clipping completely; asked while it runs, when the
    // folder being written may still lack its properties file.
    static bool SomeClippingWritten(const std::string& folder) {
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.path().filename() == "properties.json") return true;
        return false;
    }

    // Every clipping folder below `folder`, after the run; each one must be complete.
    static long CompleteClippings(const std::string& folder) {
        long count = 0;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (entry.path().extension() != ".snipping") continue;
            ++count;
            EXPECT_TRUE(fs::exists(entry.path() / "properties.json")) << entry.path();
        }
        return count;
    }

    // Keeps the screen for a look when the test failed.
    void TearDown() override {
        if (HasFailure() && display.Ready())
            display.SaveScreen(::testing::TempDir() + "desktop-failure.png");
    }

    desktop::VirtualDisplay display;
    TempFolder root;
};

TEST_F(DesktopTest, AUserCancelsOneExportFromTheProgressDialogAndCompletesAnother) {
    MakeStore(kClippings);
    const std::string cancelled = root.Path() + "/Cancelled export";
    const std::string complete = root.Path() + "/Complete export";
    fs::create_directory(cancelled);
    fs::create_directory(complete);

    {
        Program program(OpenWith());
        const std::string progress = StartExport(cancelled);
        ASSERT_FALSE(progress.empty()) << "no progress dialog";
        // Cancel once some clippings are written, as a user who changed their mind.
        ASSERT_TRUE(program.WaitUntil([&] { return SomeClippingWritten(cancelled); }));
        display.Press(progress, "Escape");
        const std::string stopped = display.WaitForWindow(kMessageBox);
        ASSERT_FALSE(stopped.empty()) << "no message after the stop";
        display.Press(stopped, "Return");
        const auto run = program.Wait();
        EXPECT_TRUE(run.exited && run.exitCode == 130) << Describe(run);
        const long saved = CompleteClippings(cancelled);
        EXPECT_GT(saved, 0);
        EXPECT_LT(saved, kClippings);
    }
    {
        Program program(OpenWith());
        ASSERT_FALSE(StartExport(complete).empty()) << "no progress dialog";
        // A complete export of a named store ends with one box, whose default closes it.
        ASSERT_FALSE(display.WaitForWindow(kMessageBox, {}, std::chrono::seconds(300)).empty())
            << "no message after the export";
        ASSERT_TRUE(Answer("desktop-exported", "Return"));
        const auto run = program.Wait();
        EXPECT_TRUE(run.exited && run.exitCode == 0) << Describe(run);
        EXPECT_EQ(run.errors.find("Export"), std::string::npos) << run.errors;
        EXPECT_EQ(CompleteClippings(complete), kClippings);
    }
}

// Started from the menu without a store, the user picks the copied one from the missing
// store's box (Alt+C), types its path into the chooser, and exports it.
TEST_F(DesktopTest, AUserWithoutADefaultStoreChoosesACopiedOneAndExportsIt) {
    constexpr long kFew = 40;
    MakeStore(kFew);
    const std::string destination = root.Path() + "/Export";
    fs::create_directory(destination);
    Program program(FromTheMenu());
    ASSERT_TRUE(Answer("desktop-missing-store", "alt+c"));
    ASSERT_TRUE(Choose(kStoreChooser, Store()));
    ASSERT_TRUE(Answer("desktop-prompt", "Return"));
    ASSERT_TRUE(Choose(kChooser, destination));
    ASSERT_TRUE(Answer("desktop-exported-few", "Return"));
    const auto run = program.Wait();
    EXPECT_TRUE(run.exited && run.exitCode == 0) << Describe(run);
    EXPECT_EQ(CompleteClippings(destination), kFew);
}

// OK, the default button, keeps the missing store's end: nothing asked, nothing written.
TEST_F(DesktopTest, OKOnTheMissingStoreEndsTheRun) {
    Program program(FromTheMenu());
    ASSERT_TRUE(Answer("desktop-missing-ok", "Return"));
    const auto run = program.Wait();
    EXPECT_TRUE(run.exited && run.exitCode == 0) << Describe(run);
    EXPECT_TRUE(display.Windows(kChooser).empty() && display.Windows(kStoreChooser).empty());
}

// What a stand-in for the desktop's opener (xdg-open, found first on the PATH) was asked to
// open, one path a line.
std::string ReadOpened(const std::string& record) {
    std::ifstream in(record);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// From the menu without a store, the user first picks a file that is no store, is told why and
// picks again (Alt+C both times), exports, opens the export's index from the end box (Alt+I)
// and imports the export into CopyQ (Alt+Q), then closes (Return).
TEST_F(DesktopTest, AUserPicksAStoreAfterAWrongFileThenIndexesAndImportsTheExport) {
    constexpr long kFew = 40;
    MakeStore(kFew);
    const copyq_test::CopyQTestServer copyq;
    ASSERT_EQ(copyq.Failure(), "");
    const std::string notAStore = root.Path() + "/Copied stores/notes.pl5";
    testing_support::WriteFile(notAStore, "a note, not a store\n");
    const std::string destination = root.Path() + "/Export";
    fs::create_directory(destination);
    const std::string standIns = root.Path() + "/bin", opened = root.Path() + "/opened";
    fs::create_directory(standIns);
    testing_support::WriteFile(standIns + "/xdg-open",
                               "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + opened + "'\n");
    fs::permissions(standIns + "/xdg-open", fs::perms::owner_all);

    ProgramOptions options = FromTheMenu();
    options.environment["PATH"] = standIns + ":" + std::getenv("PATH");
    Program program(options);
    ASSERT_TRUE(Answer("desktop-missing-store-first", "alt+c"));
    ASSERT_TRUE(Choose(kStoreChooser, notAStore));
    ASSERT_TRUE(Answer("desktop-refused", "alt+c"));
    ASSERT_TRUE(Choose(kStoreChooser, Store()));
    ASSERT_TRUE(Answer("desktop-prompt-chosen", "Return"));
    ASSERT_TRUE(Choose(kChooser, destination));

    ASSERT_TRUE(Answer("desktop-end-box", "alt+i"));
    ASSERT_TRUE(program.WaitUntil([&] { return !ReadOpened(opened).empty(); }));
    EXPECT_EQ(ReadOpened(opened), "file://" + destination + "/index.html\n");
    EXPECT_TRUE(fs::is_regular_file(destination + "/clippings.jsonl"));

    // The end box is back, the program still running.
    ASSERT_TRUE(Answer("desktop-end-box-again", "alt+q"));
    ASSERT_TRUE(Answer("desktop-imported", "Return"));
    std::size_t imported = 0;
    for (const std::string& tab : copyq.Tabs())
        if (tab.starts_with("Pastello/")) imported += copyq.Items(tab).size();
    EXPECT_EQ(imported, static_cast<std::size_t>(kFew));

    ASSERT_TRUE(Answer("desktop-end-box-last", "Return"));
    const auto run = program.Wait();
    EXPECT_TRUE(run.exited && run.exitCode == 0) << Describe(run);
    EXPECT_EQ(CompleteClippings(destination), kFew);
}

}  // namespace
