#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "WriterFixture.h"
#include "writer/ClippingFolder.h"

namespace {

long ModificationSeconds(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mtim.tv_sec;
}

// The steps of one clipping each hold a copy; all of them write into the folder that the
// first one opened, and the dates go to what they wrote, then to the folder.
TEST(ClippingFolder, CopiesShareTheOpenFolderAndDateWhatTheyWrote) {
    testing_support::TempFolder temp;
    const std::string path = temp.Path() + "/01.snipping";
    const std::string moved = temp.Path() + "/moved";
    std::filesystem::create_directory(path);
    std::filesystem::create_directory(temp.Path() + "/elsewhere");
    const writer::ClippingFolder first{framework::FolderItem(path)};
    const writer::ClippingFolder second = first;

    first.WriteFile("01.txt", "one");
    std::filesystem::rename(path, moved);
    std::filesystem::create_directory_symlink(temp.Path() + "/elsewhere", path);
    second.WriteFile("properties.json", "{}");
    testing_support::WriteFile(moved + "/not written by the clipping", "");
    second.SetModificationTimes({1'000'000'000, 0});

    EXPECT_EQ(testing_support::ListTree(temp.Path() + "/elsewhere"), "");
    EXPECT_EQ(writertest::ReadFile(moved + "/01.txt"), "one");
    for (const std::string& item : {moved + "/01.txt", moved + "/properties.json", moved})
        EXPECT_EQ(ModificationSeconds(item), 1'000'000'000) << item;
    EXPECT_NE(ModificationSeconds(moved + "/not written by the clipping"), 1'000'000'000);
}

}  // namespace
