/*
 * Checks the handling installed by InstallSignalHandling. A stop signal deletes the paths held by
 * live RemovedOnSignal objects, then ends the process by that same signal. Inside a StopOnSignal
 * scope, the first SIGINT only sets StopRequested and a second ends the process. Writing past the
 * file-size limit fails with EFBIG instead of killing the process.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/framework/ProcessSignals.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using framework::InstallSignalHandling;
using framework::RemovedOnSignal;
using framework::StopOnSignal;
using framework::StopRequested;
using testing_support::TempFolder;

// Each case runs in a forked child process (a death test) that shares the test's temporary
// folder and installs the handlers itself, as the program's main does.
class ProcessSignalsTest : public testing::Test {
protected:
    TempFolder mTemp;
};

TEST_F(ProcessSignalsTest, StopSignalOutsideAScopeRemovesRegisteredPathsAndEndsByTheSignal) {
    const std::string folder = mTemp.Path() + "/private";
    // The folder is registered before the file inside it. The child must die by the raised signal
    // rather than reach exit(0), and afterwards the folder must be gone.
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        EXPECT_EXIT(
            {
                InstallSignalHandling();
                fs::create_directory(folder);
                RemovedOnSignal folderGoes(folder);
                std::ofstream(folder + "/copy") << "bytes";
                RemovedOnSignal fileGoes(folder + "/copy");
                raise(signalNumber);
                std::exit(0);
            },
            testing::KilledBySignal(signalNumber), "");
        EXPECT_FALSE(fs::exists(folder)) << strsignal(signalNumber);
    }
}

TEST_F(ProcessSignalsTest, FirstStopSignalInAScopeOnlyAsksToStopAndTheSecondEndsAtOnce) {
    const std::string file = mTemp.Path() + "/copy";
    // Exit codes 1 to 3 mark the step that went wrong: a stop seen before any signal, a first
    // SIGINT that set no flag or already removed the file, or a second SIGINT that did not end the
    // process.
    EXPECT_EXIT(
        {
            InstallSignalHandling();
            std::ofstream(file) << "bytes";
            RemovedOnSignal fileGoes(file);
            StopOnSignal scope;
            if (StopRequested()) std::exit(1);
            raise(SIGINT);
            if (!StopRequested() || !fs::exists(file)) std::exit(2);
            raise(SIGINT);
            std::exit(3);
        },
        testing::KilledBySignal(SIGINT), "");
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(ProcessSignalsTest, AnEndedRegistrationLeavesItsPathAlone) {
    const std::string file = mTemp.Path() + "/kept";
    EXPECT_EXIT(
        {
            InstallSignalHandling();
            std::ofstream(file) << "bytes";
            { RemovedOnSignal fileGoes(file); }
            raise(SIGTERM);
        },
        testing::KilledBySignal(SIGTERM), "");
    // The inner block destroyed its RemovedOnSignal before the signal, so the file survives.
    EXPECT_TRUE(fs::exists(file));
}

// Writes past a small file-size limit; exits 0 when the write failed with EFBIG.
[[noreturn]] void WritePastTheLimit(const std::string& file) {
    InstallSignalHandling();
    const rlimit limit{4096, 4096};
    // Going past RLIMIT_FSIZE normally raises SIGXFSZ, whose default action ends the process. Exit
    // code 0 shows that the write instead failed with errno EFBIG.
    setrlimit(RLIMIT_FSIZE, &limit);
    std::FILE* out = std::fopen(file.c_str(), "wb");
    const std::string block(8192, 'x');
    const bool failed =
        std::fwrite(block.data(), 1, block.size(), out) < block.size() || std::fflush(out) != 0;
    std::exit(failed && errno == EFBIG ? 0 : 1);
}

TEST_F(ProcessSignalsTest, AWritePastTheFileSizeLimitFailsInsteadOfEndingTheProcess) {
    EXPECT_EXIT(WritePastTheLimit(mTemp.Path() + "/big"), testing::ExitedWithCode(0), "");
}

}  // namespace
