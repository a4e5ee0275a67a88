// A long export: stopped by a signal from the test, and watched on a pseudo-terminal.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <thread>

#include "ProgramRun.h"
#include "samplestore/SampleStore.h"
#include "support/TempFolder.h"
#include "support/TestStore.h"

using cli::Describe;
using cli::Program;
using cli::ProgramOptions;
using testing_support::TempFolder;
using testing_support::TestStore;

namespace fs = std::filesystem;

namespace {

// A store long enough to export that a stop signal lands in the middle (only a part of it
// is ever written), and one short enough to export whole while it still takes a few
// redraws (a redraw comes at most every 100 ms, and an export writes thousands of clippings
// a second): removing thousands of folders can take long on a busy disk.
constexpr int kLongStore = 4000;
constexpr int kShortStore = 2000;

// What a stopped run says on standard error: at once that it is stopping, then how far it got.
const char* const kStoppedErrors =
    "Stopping after the clipping being written\\.\\.\\.\n"
    "Export stopped: ([0-9]+) of ([0-9]+) clippings saved\n";

class StopAndProgressTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sStore = new TempFolder;
        samplestore::Options options;
        options.projects = 4;
        options.imageBytesMin = 64;
        options.imageBytesMax = 256;
        for (int clippings : {kLongStore, kShortStore}) {
            options.clippings = clippings;
            samplestore::WriteSampleStore(StorePath(clippings), options);
        }
    }
    static void TearDownTestSuite() {
        delete sStore;
        sStore = nullptr;
    }
    static std::string StorePath(int clippings) {
        return sStore->Path() + "/" + std::to_string(clippings) + ".pl5";
    }

    StopAndProgressTest() { fs::create_directory(Home()); }
    std::string Home() const { return root.Path() + "/home"; }
    std::string Destination() const { return root.Path() + "/dest"; }

    ProgramOptions Options(std::vector<std::string> arguments) const {
        ProgramOptions options;
        options.arguments = std::move(arguments);
        options.home = Home();
        return options;
    }

    // A store of three clippings, "small", "huge" and "after", in project "Work": the
    // translations of the huge one make hundreds of megabytes to write.
    std::string HugeClippingStore() const {
        const std::string path = root.Path() + "/huge.pl5";
        TestStore store(path);
        const auto work = store.AddProject("Work");
        store.AddFlavor(store.AddClipping(work, "small"), "public.utf8-plain-text", "small");
        store.AddFlavor(store.AddClipping(work, "huge"), "public.utf8-plain-text",
                        std::string(64 << 20, 'x'));
        store.AddFlavor(store.AddClipping(work, "after"), "public.utf8-plain-text", "after");
        return path;
    }
    std::string HugeClippingFolder() const {
        return Destination() + "/Work.snipset/02 (\"huge\").snipping";
    }

    // Whether some clipping folder has been written.
    bool ExportUnderWay() const {
        std::error_code error;
        for (fs::directory_iterator project(Destination(), error), end; !error && project != end;
             ++project)
            if (!fs::is_empty(project->path(), error)) return true;
        return false;
    }

    // Every clipping folder below the destination, checked to be complete.
    long CompleteClippingFolders() const {
        long count = 0;
        for (const auto& entry : fs::recursive_directory_iterator(Destination())) {
            if (entry.path().extension() != ".snipping") continue;
            ++count;
            EXPECT_TRUE(fs::exists(entry.path() / "properties.json")) << entry.path();
        }
        return count;
    }

    static TempFolder* sStore;
    TempFolder root;
};

TempFolder* StopAndProgressTest::sStore = nullptr;

TEST_F(StopAndProgressTest, AStopSignalEndsTheExportAfterACompleteClippingInBothFlows) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string input;
        int signalNumber;
    };
    const std::vector<Case> cases = {
        {"output mode, Ctrl+C", {StorePath(kLongStore), "-o", Destination()}, "", SIGINT},
        {"output mode, SIGTERM", {StorePath(kLongStore), "-o", Destination()}, "", SIGTERM},
        {"asking flow, Ctrl+C", {StorePath(kLongStore)}, "\n" + Destination() + "\n", SIGINT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(Destination());
        fs::create_directory(Destination());
        auto options = Options(c.arguments);
        options.input = c.input;
        Program program(options);
        ASSERT_TRUE(program.WaitUntil([&] { return ExportUnderWay(); }))
            << "the export did not start";
        program.Signal(c.signalNumber);
        const auto run = program.Wait();

        EXPECT_TRUE(run.exited && run.exitCode == 130) << Describe(run);
        std::smatch stopped;
        const std::string errors = run.errors;
        ASSERT_TRUE(std::regex_match(errors, stopped, std::regex(kStoppedErrors))) << Describe(run);
        const long saved = std::stol(stopped[1]);
        EXPECT_EQ(std::stol(stopped[2]), kLongStore);
        EXPECT_LT(saved, kLongStore);
        EXPECT_EQ(CompleteClippingFolders(), saved);
    }
}

// A stop that cannot wait for the end of a clipping: the run is inside one SQLite statement
// that never ends, or inside one clipping far larger than the rest. The first Ctrl+C is heard
// at once, ends the statement, or abandons the clipping and removes its folder.
TEST_F(StopAndProgressTest, AStopEndsALongStatementOrAHugeClippingWhereItIs) {
    const std::string endless = root.Path() + "/endless.pl5";
    {
        // Clippings from a view that counts on forever before it finds its first row.
        TestStore store(endless);
        store.AddClipping(store.AddProject("Work"), "c");
        store.Execute(
            "ALTER TABLE ZTRANSACTION RENAME TO STORED;"
            "CREATE VIEW ZTRANSACTION AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
            "FROM n) SELECT STORED.* FROM STORED, n WHERE n.i < 0");
    }
    const std::string huge = HugeClippingStore();
    struct Case {
        const char* name;
        std::string store;
        std::function<bool()> underWay;
        const char* left;  // the clipping folders left
        std::string errors;
    };
    const std::vector<Case> cases = {
        {"endless statement", endless,
         [&] {
             std::this_thread::sleep_for(std::chrono::milliseconds(300));
             return fs::exists(Destination());
         },
         "",
         // The stop ends the counting, before the walk.
         "Stopping after the clipping being written\\.\\.\\.\n"
         "Export stopped before any clipping was saved\n"},
        {"huge clipping", huge, [&] { return fs::exists(HugeClippingFolder()); },
         "Work.snipset/\nWork.snipset/01 (\"small\").snipping/\n", kStoppedErrors},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(Destination());
        Program program(Options({c.store, "-o", Destination()}));
        ASSERT_TRUE(program.WaitUntil(c.underWay)) << "the export did not start";
        program.Signal(SIGINT);
        // Far longer than a stop takes, far shorter than the export without one.
        const auto run = program.Wait(std::chrono::seconds(20));

        EXPECT_TRUE(run.exited && run.exitCode == 130) << Describe(run);
        EXPECT_TRUE(std::regex_match(run.errors, std::regex(c.errors))) << Describe(run);
        EXPECT_EQ(testing_support::ListTree(Destination(), 2), c.left);
        CompleteClippingFolders();
    }
}

// A second Ctrl+C ends the run at once, by the signal, as it always did; the clipping it was
// writing goes with it instead of staying without its properties file.
TEST_F(StopAndProgressTest, ASecondStopSignalEndsTheRunAtOnceLeavingNoUnfinishedClipping) {
    Program program(Options({HugeClippingStore(), "-o", Destination()}));
    // Once the huge clipping has a file: a folder that a signal would leave half written.
    ASSERT_TRUE(program.WaitUntil([&] {
        std::error_code error;
        return !fs::is_empty(HugeClippingFolder(), error) && !error;
    })) << "the export did not start";
    program.Signal(SIGINT);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    program.Signal(SIGINT);
    const auto run = program.Wait(std::chrono::seconds(20));

    EXPECT_EQ(run.signal, SIGINT) << Describe(run);
    EXPECT_EQ(testing_support::ListTree(Destination(), 2),
              "Work.snipset/\nWork.snipset/01 (\"small\").snipping/\n");
}

TEST_F(StopAndProgressTest, ProgressIsOneLineRedrawnOnATerminalAndWipedAtTheEnd) {
    auto options = Options({StorePath(kShortStore), "-o", Destination()});
    options.errorsOnTerminal = true;
    const auto start = std::chrono::steady_clock::now();
    const auto run = Program(options).Wait();
    const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;

    EXPECT_TRUE(run.exited && run.exitCode == 0) << Describe(run);
    EXPECT_TRUE(run.output.starts_with("Exported " + std::to_string(kShortStore) + " clippings"))
        << run.output;
    const std::string wipe = "\r\033[K";
    EXPECT_TRUE(run.errors.starts_with(wipe + "0 of " + std::to_string(kShortStore) +
                                       " clippings saved (0%)"))
        << run.errors;
    EXPECT_TRUE(run.errors.ends_with(wipe)) << run.errors;  // nothing left on the line
    EXPECT_EQ(run.errors.find('\n'), std::string::npos);    // one line, redrawn in place
    EXPECT_NE(run.errors.find("clippings saved ("), run.errors.rfind("clippings saved ("));
    EXPECT_NE(run.errors.find(", project \""), std::string::npos);
    // At most ten redraws a second, and the final wipe.
    long redraws = 0;
    for (std::size_t at = 0; (at = run.errors.find(wipe, at)) != std::string::npos;
         at += wipe.size())
        ++redraws;
    EXPECT_LE(redraws - 1, 10 * taken.count() + 1)
        << redraws << " redraws in " << taken.count() << " s";
}

}  // namespace
