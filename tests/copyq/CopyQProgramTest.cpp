#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "copyq/CopyQProgram.h"
#include "platform/framework/RuntimeException.h"
#include "support/TempFolder.h"

namespace {

using copyq::CopyQProgram;

TEST(CopyQProgram, ArgumentsReachTheProgramAsTheyAreWithoutAShell) {
    const testing_support::TempFolder folder;
    const std::string trap = folder.Path() + "/touched";
    const std::vector<std::string> arguments{"%s|", "$(touch " + trap + ")", "a b;c", "'\"*", "",
                                             "-x"};
    const auto reply = CopyQProgram("printf").Run(arguments);
    EXPECT_EQ(reply.exitCode, 0);
    EXPECT_EQ(reply.output, "$(touch " + trap + ")|a b;c|'\"*||-x|");
    EXPECT_FALSE(std::filesystem::exists(trap));
}

TEST(CopyQProgram, GivesTheExitStatusAndBothStreamsEvenWhenTheyAreLarge) {
    // More than a pipe holds on each stream: reading one only would leave the child blocked.
    const auto reply = CopyQProgram("sh").Run(
        {"-c", "head -c 300000 /dev/zero; head -c 200000 /dev/zero >&2; exit 3"});
    EXPECT_EQ(reply.exitCode, 3);
    EXPECT_EQ(reply.output.size(), 300000u);
    EXPECT_EQ(reply.errors.size(), 200000u);
}

TEST(CopyQProgram, ARunningProgramIsReadLineByLineAndKilledWhenLeft) {
    // The second line only comes after this side read the first: read while the child runs.
    const testing_support::TempFolder folder;
    const std::string go = folder.Path() + "/go";
    {
        const auto program = CopyQProgram("sh").Start(
            {"-c",
             "echo one; while [ ! -e \"$1\" ]; do sleep 0.01; done; printf 'two\\nrest'; "
             "echo said >&2; exit 4",
             "sh", go});
        EXPECT_EQ(program->ReadLine(), "one");
        std::ofstream(go).put('\n');
        EXPECT_EQ(program->ReadLine(), "two");
        EXPECT_EQ(program->ReadLine(), std::nullopt);
        const auto reply = program->Finish();
        EXPECT_EQ(reply.exitCode, 4);
        EXPECT_EQ(reply.output, "rest");
        EXPECT_EQ(reply.errors, "said\n");
    }
    // A child left running ends with its object, and so does what it started.
    const std::string pid = folder.Path() + "/pid";
    {
        const auto program = CopyQProgram("sh").Start(
            {"-c", "sleep 60 & echo $! > \"$1\"; echo started; wait", "sh", pid});
        EXPECT_EQ(program->ReadLine(), "started");
    }
    std::ifstream file(pid);
    int sleeper = 0;
    file >> sleeper;
    ASSERT_GT(sleeper, 0);
    // Killed, it is gone or a zombie waiting for whoever reaps orphans.
    const auto ended = [&] {
        std::ifstream stat("/proc/" + std::to_string(sleeper) + "/stat");
        std::string pidField, name, state;
        return !(stat >> pidField >> name >> state) || state == "Z";
    };
    for (int i = 0; i < 200 && !ended(); ++i) ::usleep(10000);
    EXPECT_TRUE(ended());
}

TEST(CopyQProgram, AMissingProgramAsksToInstallCopyQ) {
    try {
        CopyQProgram("pastello-no-such-program").Run({"tab"});
        FAIL() << "a missing program ran";
    } catch (const framework::IOException& error) {
        EXPECT_EQ(error.Message(), "install CopyQ: apt install copyq");
    }
}

}  // namespace
