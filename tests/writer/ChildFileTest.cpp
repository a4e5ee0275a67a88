#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "WriterFixture.h"
#include "writer/ChildFile.h"

using writer::WriteChildFile;

TEST(WriteChildFile, WritesTheBytesExactlyAndReplacesAnOldFile) {
    testing_support::TempFolder folder;
    const std::string bytes("a\0b\r\n", 5);
    testing_support::WriteFile(folder.Path() + "/f", "older, longer content");
    WriteChildFile(framework::OpenFolder(*folder.Item()), "f", bytes);
    EXPECT_EQ(writertest::ReadFile(folder.Path() + "/f"), bytes);
}

TEST(WriteChildFile, NamesThatCannotBeAFileRaise) {
    testing_support::TempFolder folder;
    const std::string names[] = {std::string("a\0b", 3), "..", std::string(300, 'x')};
    for (const std::string& name : names)
        EXPECT_THROW(WriteChildFile(framework::OpenFolder(*folder.Item()), name, "x"),
                     framework::RuntimeException);
    EXPECT_EQ(testing_support::ListTree(folder.Path()), "");
}

// Writes five bytes under a file size limit of four; exits 0 when the write failed and the
// file is gone.
[[noreturn]] void WriteOverTheSizeLimit(const std::string& folder) {
    const rlimit limit{4, 4};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        WriteChildFile(framework::OpenFolder(framework::FolderItem(folder)), "f", "Hello");
    } catch (const framework::IOException&) {
        std::exit(std::filesystem::exists(folder + "/f") ? 2 : 0);
    }
    std::exit(1);
}

// A file that was created but could not be filled must not stay behind looking written.
TEST(WriteChildFileDeathTest, AFileThatCannotBeFilledIsRemoved) {
    testing_support::TempFolder folder;
    EXPECT_EXIT(WriteOverTheSizeLimit(folder.Path()), ::testing::ExitedWithCode(0), "");
}
