/*
 * Tests OpenFolder, which holds a folder once it is opened. Entries created, dated and removed
 * through it land in that folder even after its path is renamed or replaced by a symbolic link.
 * Opening succeeds only for a real folder: a link, a file, a missing path or a ".." name throw
 * IOException.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/framework/OpenFolder.h"
#include "platform/framework/RuntimeException.h"
#include "platform/framework/Streams.h"
#include "support/TempFolder.h"

using framework::FolderItem;
using framework::OpenFolder;
using testing_support::ListTree;
using testing_support::TempFolder;

namespace {

// Uses lstat so a link's own time is read, not its target's. A failed call is recorded as a test
// failure, and the zeroed stat then gives 0.
std::timespec ModificationTime(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mtim;
}

// Once open, the folder keeps its entries even when its path is taken by a link to another
// place: nothing is made or dated where the link points.
TEST(OpenFolder, EntriesGoIntoTheFolderThatWasOpenedWhateverTakesItsPath) {
    TempFolder temp;
    const std::string folder = temp.Path() + "/clipping";
    const std::string elsewhere = temp.Path() + "/elsewhere";
    std::filesystem::create_directory(folder);
    std::filesystem::create_directory(elsewhere);
    const OpenFolder open{FolderItem(folder)};

    // The opened folder moves to "moved", and its old path becomes a link to "elsewhere". All
    // later work through open must still reach "moved".
    std::filesystem::rename(folder, temp.Path() + "/moved");
    std::filesystem::create_directory_symlink(elsewhere, folder);
    // "a/b" is a single entry name, stored as "a:b" as with FolderItem children.
    auto stream = open.CreateBinaryFile("a/b");
    stream->Write("bytes");
    stream->Close();
    const std::timespec moment{1'000'000'000, 5};
    EXPECT_TRUE(open.SetModificationTime("a/b", moment));
    // Without a name, the opened folder itself is dated. This runs after the entry was created,
    // since adding an entry would change the folder's time again.
    EXPECT_TRUE(open.SetModificationTime(moment));

    EXPECT_EQ(ListTree(temp.Path() + "/moved"), "a:b\n");
    EXPECT_EQ(ListTree(elsewhere), "");
    for (const std::string& path : {temp.Path() + "/moved/a:b", temp.Path() + "/moved"}) {
        EXPECT_EQ(ModificationTime(path).tv_sec, moment.tv_sec) << path;
        EXPECT_EQ(ModificationTime(path).tv_nsec, moment.tv_nsec) << path;
    }
    EXPECT_TRUE(open.RemoveFile("a/b"));
    EXPECT_EQ(ListTree(temp.Path() + "/moved"), "");
}

TEST(OpenFolder, OnlyAFolderItselfOpens) {
    TempFolder temp;
    std::filesystem::create_directory(temp.Path() + "/folder");
    std::filesystem::create_directory_symlink(temp.Path() + "/folder", temp.Path() + "/link");
    testing_support::WriteFile(temp.Path() + "/file", "x");
    const auto root = temp.Item();
    // A ".." child is refused even though the path it names is a real folder.
    for (const auto& item : {root->Child("link"), root->Child("file"), root->Child("missing"),
                             root->Child("folder")->Child("..")})
        EXPECT_THROW(OpenFolder{*item}, framework::IOException) << item->NativePath();
}

// A link under an entry's name is dated itself and never written through.
TEST(OpenFolder, ALinkUnderAnEntryNameIsNeitherFollowedNorWrittenThrough) {
    TempFolder temp;
    testing_support::WriteFile(temp.Path() + "/target", "kept");
    const std::string link = temp.Path() + "/folder/f";
    std::filesystem::create_directory(temp.Path() + "/folder");
    std::filesystem::create_symlink(temp.Path() + "/target", link);
    const OpenFolder open{*temp.Item()->Child("folder")};
    const auto targetTime = ModificationTime(temp.Path() + "/target");

    // The entry name is already taken by the link, so creating a file there throws, and the target
    // keeps its text "kept", as read back below.
    EXPECT_THROW(open.CreateBinaryFile("f"), framework::IOException);
    EXPECT_TRUE(open.SetModificationTime("f", {1'000'000'000, 0}));
    EXPECT_EQ(ModificationTime(link).tv_sec, 1'000'000'000);
    EXPECT_EQ(ModificationTime(temp.Path() + "/target").tv_sec, targetTime.tv_sec);
    std::ifstream target(temp.Path() + "/target");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(target), {}), "kept");
}

}  // namespace
