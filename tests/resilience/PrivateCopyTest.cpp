// A store whose log stands without its index is read through a private copy in the
// temporary directory. The copy goes on every way out of the run, and a copy that a killed
// run left is removed by the next one.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <thread>
#include <vector>

#include "ConverterRun.h"
#include "support/TestStore.h"

namespace fs = std::filesystem;
using namespace resilience;
using testing_support::ListTree;
using testing_support::TempFolder;
using testing_support::TestStore;

namespace {

// The store with a commit still in its log, and the log without its index, as a copied
// store of a running writer is left.
void StoreReadThroughACopy(const Sandbox& box, const std::string& clippingName = "c") {
    TempFolder scratch;
    const std::string original = scratch.Path() + "/store";
    TestStore writer(original);
    writer.Execute("PRAGMA journal_mode=WAL");
    writer.Execute("PRAGMA wal_autocheckpoint=0");
    writer.AddFlavor(writer.AddClipping(writer.AddProject("Work"), clippingName),
                     "public.utf8-plain-text", "x");
    fs::create_directories(box.StoreFolder());
    for (const std::string suffix : {"", "-wal"})
        fs::copy_file(original + suffix, box.StorePath() + suffix);
}

// Waits until the run tells the user to choose a destination, which it does with the store
// open; false when it never does.
bool AtTheFirstMessage(const ConverterProcess& run) {
    for (int i = 0; i < 2000; ++i) {
        if (!run.OutputSoFar().empty()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class StopWhileReadingACopyTest : public ::testing::TestWithParam<int> {};

TEST_P(StopWhileReadingACopyTest, LeavesNothingInTheTemporaryDirectory) {
    Sandbox box;
    StoreReadThroughACopy(box);
    RunOptions options;
    options.holdInput = true;  // the run waits at its first message, its copy open
    const auto run = box.Start(options);
    ASSERT_TRUE(AtTheFirstMessage(*run));
    ASSERT_NE(ListTree(box.Temporary()), "");
    run->Signal(GetParam());
    const RunResult result = run->Wait();
    EXPECT_EQ(result.signal, GetParam()) << Describe(result);
    EXPECT_EQ(ListTree(box.Temporary()), "");
}

INSTANTIATE_TEST_SUITE_P(Signal, StopWhileReadingACopyTest,
                         ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

TEST(PrivateCopyTest, GoesWithAFailedExport) {
    Sandbox box;
    StoreReadThroughACopy(box, std::string("a\0b", 3));           // a name no folder can have
    EXPECT_EQ(box.RunChecked(), "Can't create snipping folder");  // checks the empty TMPDIR too
}

// A process that has ended, for a pid that no run holds.
pid_t EndedProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST(PrivateCopyTest, CopyOfAKilledRunIsRemovedByTheNext) {
    Sandbox box;
    TestStore::InHome(box.Home()).AddProject("Work");
    const std::string dead = std::to_string(EndedProcess());
    const std::string alive = std::to_string(::getpid());
    const std::string temporary = box.Temporary() + "/";
    const std::string abandoned = "pastello-converter-" + dead + "-a1B2c3";
    // A live run's copy, and names that are not ours though they hold the ended pid.
    const std::vector<std::string> kept = {"pastello-converter-" + alive + "-a1B2c3",
                                           "pastello-converter-" + dead + "-a1B2c",
                                           "pastello-converter-0" + dead + "-a1B2c3",
                                           "pastello-converter-" + dead + "x-a1B2c3",
                                           "pastello-converter-" + dead + "-a1B_c3",
                                           "pastello-converter-" + dead,
                                           "other-" + dead + "-a1B2c3"};
    std::vector<std::string> folders = kept;
    folders.push_back(abandoned);
    for (const std::string& folder : folders) {
        fs::create_directories(temporary + folder + "/inner");
        testing_support::WriteFile(temporary + folder + "/inner/store", "copy");
    }
    // A link named as a copy: the link may go, never what it points to.
    fs::create_directories(box.Root() + "/outside");
    testing_support::WriteFile(box.Root() + "/outside/keep", "keep");
    fs::create_directory_symlink(box.Root() + "/outside",
                                 temporary + "pastello-converter-" + dead + "-Link00");

    const RunResult run = box.Run();
    EXPECT_TRUE(run.exited && run.exitCode == 0) << Describe(run);
    EXPECT_EQ(ExportMessage(run), "");
    EXPECT_FALSE(fs::exists(temporary + abandoned));
    for (const std::string& folder : kept)
        EXPECT_TRUE(fs::exists(temporary + folder + "/inner/store")) << folder;
    EXPECT_EQ(ReadFile(box.Root() + "/outside/keep"), "keep");
}

}  // namespace
