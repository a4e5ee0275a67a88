#include <gtest/gtest.h>

#include <filesystem>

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

TEST(CopyQProgram, AMissingProgramAsksToInstallCopyQ) {
    try {
        CopyQProgram("pastello-no-such-program").Run({"tab"});
        FAIL() << "a missing program ran";
    } catch (const framework::IOException& error) {
        EXPECT_EQ(error.Message(), "install CopyQ: apt install copyq");
    }
}

}  // namespace
