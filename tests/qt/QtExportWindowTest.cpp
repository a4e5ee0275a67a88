// The window's export as the user lives it: the event loop keeps running, the progress dialog
// can stop the export, and failures say which file and why.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "QtTestSupport.h"
#include "samplestore/SampleStore.h"
#include "shell/App.h"
#include "support/TempFolder.h"
#include "support/TestStore.h"

namespace {

namespace fs = std::filesystem;
using qttest::DialogAnswerer;
using qttest::RunGuarded;
using testing_support::HomeOverride;
using testing_support::TempFolder;

// Size of the shared sample store; the progress label, the stop message and the saved-count bounds
// are all checked against this total.
constexpr int kClippings = 2000;
// The only message a complete export shows; the ellipsis is a single Unicode character, so the
// comparison needs this exact text.
const std::string kPrompt = "Now choose a folder where you want the Pastello clips saved to\u2026";

// Every file below `root` by its path inside it, with its bytes.
std::map<std::string, std::string> FilesBelow(const fs::path& root) {
    std::map<std::string, std::string> files;
    // Keys are paths relative to `root`, so the same clipping written into two different
    // destination folders gets the same key and the folders can be compared file by file.
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // Directories and other non-regular entries are skipped, so empty folders leave no trace
        // in the map.
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        // Streaming the whole buffer of a binary-mode stream keeps every byte, so the comparison
        // is exact.
        bytes << in.rdbuf();
        files[fs::relative(entry.path(), root).string()] = bytes.str();
    }
    return files;
}

// The sample store is written once for the suite into one shared home folder; each test then
// points the home at it through homeOverride.
class QtExportWindowTest : public ::testing::Test {
protected:
    // Runs once before the suite's first test: the store gets kClippings clippings across 4
    // projects, with images of 64 to 256 bytes, at the path the program looks for under the home.
    static void SetUpTestSuite() {
        sHome = new TempFolder;
        samplestore::Options options;
        options.clippings = kClippings;
        options.projects = 4;
        options.imageBytesMin = 64;
        options.imageBytesMax = 256;
        samplestore::WriteSampleStore(testing_support::TestStore::PathInHome(sHome->Path()),
                                      options);
    }
    // Runs after the suite's last test; sHome is reset so that nothing later sees a deleted folder
    // object.
    static void TearDownTestSuite() {
        delete sHome;
        sHome = nullptr;
    }

    // Made in SetUpTestSuite and deleted in TearDownTestSuite, so it is only valid while the
    // suite's tests run.
    static TempFolder* sHome;
    // Initialized for each test after SetUpTestSuite has run, so sHome is set by then; the
    // override lasts for the test's lifetime.
    HomeOverride homeOverride{sHome->Path()};
};

TempFolder* QtExportWindowTest::sHome = nullptr;

TEST_F(QtExportWindowTest, TheEventLoopRunsThroughoutAnExportAndTheProgressDialogShowsIt) {
    TempFolder destination;
    // Answers the folder chooser with `destination` and dismisses each message box, recording its
    // text.
    DialogAnswerer user(QString::fromStdString(destination.Path()));
    // What a repeating timer saw of the progress dialog each time it fired.
    std::vector<int> valuesSeen;
    std::vector<std::string> labelsSeen;
    std::vector<std::string> percentsApart;
    QTimer ticker;
    // The timer is served by the event loop on the GUI thread, so every sample proves that the
    // loop was running at that moment of the export.
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        for (auto* dialog : QApplication::topLevelWidgets()) {
            auto* progress = qobject_cast<QProgressDialog*>(dialog);
            if (!progress || !progress->isVisible()) continue;
            // Progress in thousandths of the maximum; for example, 1000 of 2000 gives 500. The max
            // with 1 keeps a zero maximum from dividing by zero.
            valuesSeen.push_back(progress->value() * 1000 / std::max(progress->maximum(), 1));
            labelsSeen.push_back(progress->labelText().toStdString());
            // The bar's percentage is the label's.
            const QString percent = progress->findChild<QProgressBar*>()->text();
            if (!progress->labelText().contains("(" + percent + ")"))
                percentsApart.push_back(progress->labelText().toStdString() + " beside " +
                                        percent.toStdString());
        }
    });
    // A 1 ms interval makes the timer fire as often as the loop lets it.
    ticker.start(1);

    // Exit code 0 means the export ran to its end; a run that hangs ends with kHung instead.
    EXPECT_EQ(RunGuarded(App::Main), 0);
    // Only the folder prompt was shown, so there was neither a failure message nor a stop message.
    EXPECT_EQ(user.messages, std::vector<std::string>{kPrompt});
    ASSERT_FALSE(valuesSeen.empty()) << "the timer never fired during the export";
    // Fired in the first half of the export and in the second.
    EXPECT_LT(valuesSeen.front(), 500);
    EXPECT_GE(valuesSeen.back(), 500);
    // The last label counts against the full total and, on the next check, names the project being
    // saved.
    EXPECT_NE(labelsSeen.back().find(" of " + std::to_string(kClippings) + " clippings saved"),
              std::string::npos)
        << labelsSeen.back();
    EXPECT_NE(labelsSeen.back().find(", project \""), std::string::npos) << labelsSeen.back();
    // Empty when every sampled label carried the bar's own percentage.
    EXPECT_EQ(percentsApart, std::vector<std::string>{});
}

TEST_F(QtExportWindowTest, CancelOrClosingTheWindowStopsAfterAClippingWithOneMessage) {
    // An export that runs uninterrupted gives the reference files that each stopped export is
    // compared with.
    TempFolder whole;
    {
        DialogAnswerer user(QString::fromStdString(whole.Path()));
        // Asserted, because without a complete reference the byte comparisons below would mean
        // nothing.
        ASSERT_EQ(RunGuarded(App::Main), 0);
    }
    const auto wholeFiles = FilesBelow(whole.Path());

    // One way of stopping, applied to the visible progress dialog.
    struct Case {
        const char* name;
        std::function<void(QProgressDialog&)> stop;
    };
    const std::vector<Case> cases = {
        {"Cancel", [](QProgressDialog& progress) { progress.findChild<QPushButton*>()->click(); }},
        {"closing the window", [](QProgressDialog&) { qttest::ShownWindow().close(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder destination;
        DialogAnswerer user(QString::fromStdString(destination.Path()));
        // Called from DialogAnswerer's 10 ms timer; stopping waits until the dialog's value is
        // above zero, so some clippings have been saved when the stop arrives.
        user.onProgress = [&](QProgressDialog& progress) {
            if (progress.value() > 0) c.stop(progress);
        };

        // 130 is the exit code a stopped export is expected to give.
        EXPECT_EQ(RunGuarded(App::Main), 130);
        // The folder prompt comes first, then exactly one stop message.
        ASSERT_EQ(user.messages.size(), 2u);
        const std::string& stopped = user.messages[1];
        ASSERT_TRUE(stopped.starts_with("Export stopped: ")) << stopped;
        EXPECT_TRUE(stopped.ends_with(" of " + std::to_string(kClippings) + " clippings saved"))
            << stopped;
        // std::stol reads the digits after the prefix and stops at the first space; for example,
        // "Export stopped: 37 of 2000 clippings saved" gives 37.
        const long saved = std::stol(stopped.substr(std::strlen("Export stopped: ")));
        EXPECT_GT(saved, 0);
        EXPECT_LT(saved, kClippings);

        // Each clipping written is complete and the same, byte for byte, as in the whole run.
        long clippings = 0;
        // Counts ".snipping" entries that contain properties.json; each bool adds 0 or 1, so an
        // entry without that file does not count as saved.
        for (const auto& entry : fs::recursive_directory_iterator(destination.Path()))
            clippings += entry.path().extension() == ".snipping" &&
                         fs::exists(entry.path() / "properties.json");
        EXPECT_EQ(clippings, saved);
        // Each written file must exist in the complete run with identical bytes, so any extra file
        // or any partly written file fails the test.
        for (const auto& [path, bytes] : FilesBelow(destination.Path())) {
            const auto same = wholeFiles.find(path);
            ASSERT_NE(same, wholeFiles.end()) << path;
            EXPECT_TRUE(same->second == bytes) << path;
        }
    }
}

TEST(QtExportWindow, AMissingStoreIsAWarningThatSaysHowToConvertACopiedStore) {
    TempFolder home;
    HomeOverride homeOverride(home.Path());
    {
        DialogAnswerer user(QString::fromStdString(home.Path()));
        // The warning ends the run normally, with exit code 0.
        EXPECT_EQ(RunGuarded(App::Main), 0);
        ASSERT_EQ(user.messages.size(), 1u);
        // Checking only the end keeps the test independent of the temporary home's path.
        EXPECT_TRUE(user.messages[0].ends_with("/Pastello.pl5 does not exist")) << user.messages[0];
        EXPECT_EQ(user.messageIcons, std::vector{QMessageBox::Warning});
        EXPECT_NE(user.informativeTexts[0].find(
                      "open the store file with Pastello Converter from the file manager"),
                  std::string::npos)
            << user.informativeTexts[0];
        EXPECT_NE(user.informativeTexts[0].find("\"pastello-converter STORE\""), std::string::npos);
        // Every message box was parented to the shown main window.
        EXPECT_TRUE(user.messagesStoodOverTheWindow);
    }
}

// A file that is no store is refused before the folder chooser, with what is wrong under the
// message as its informative text.
TEST(QtExportWindow, AFileThatIsNoStoreSaysWhatIsWrongBeforeAFolderIsAskedFor) {
    TempFolder home;
    HomeOverride homeOverride(home.Path());
    const std::string store = testing_support::TestStore::PathInHome(home.Path());
    // Creates the store's parent folders so that the file sits exactly where the program looks for
    // the store.
    fs::create_directories(fs::path(store).parent_path());
    testing_support::WriteFile(store, "plain text, no database");
    DialogAnswerer user(QString::fromStdString(home.Path()));
    EXPECT_EQ(RunGuarded(App::Main), 0);
    // The path is shown relative to the home, with "~" standing for it.
    EXPECT_EQ(user.messages,
              std::vector<std::string>{
                  "Can't open DB at ~/Library/Application Support/Kestrion/Pastello/Pastello.pl5"});
    EXPECT_EQ(user.informativeTexts,
              std::vector<std::string>{
                  "This file is not a Pastello store: it is not an SQLite database."});
    // No folder chooser was opened: the refusal comes before the program asks for a folder.
    EXPECT_EQ(user.folderChoosers, 0);
}

}  // namespace
