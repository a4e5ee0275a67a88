/*
 * Tests PastelloDB::DeleteFolder on real temporary trees: a missing target or a null item returns
 * 0, a whole tree goes including hidden files, a locked subfolder yields its error code with or
 * without continuing, links are removed without following them, and a plain file is deleted as is.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "store/PastelloDB.h"
#include "support/FolderLock.h"
#include "support/TempFolder.h"

using framework::FolderItem;
using framework::Ref;
using testing_support::FolderLock;
using testing_support::ListTree;
using testing_support::TempFolder;
using testing_support::WriteFile;

namespace {

class DeleteFolderTest : public ::testing::Test {
protected:
    // The child may not exist yet; several tests call this before creating it.
    Ref<FolderItem> Target() { return temp.Item()->Child("target"); }

    TempFolder temp;
    PastelloDB db;
};

TEST_F(DeleteFolderTest, RemovesAWholeTreeAndWhatIsAbsent) {
    // A missing folder and a null item both count as nothing to delete and return 0.
    EXPECT_EQ(db.DeleteFolder(Target(), true), 0);
    EXPECT_EQ(db.DeleteFolder(nullptr, true), 0);

    std::filesystem::create_directories(temp.Path() + "/target/empty");
    std::filesystem::create_directories(temp.Path() + "/target/deep/er/est");
    WriteFile(temp.Path() + "/target/deep/er/file", "x");
    WriteFile(temp.Path() + "/target/.hidden", "x");
    // With nothing failing, stopping on error changes nothing: the whole tree goes, and the empty
    // listing shows target itself is gone.
    EXPECT_EQ(db.DeleteFolder(Target(), false), 0);
    EXPECT_EQ(ListTree(temp.Path()), "");
}

TEST_F(DeleteFolderTest, AFolderThatCannotBeEmptiedReportsTheFirstCode) {
    struct Case {
        bool continueOnError;
        std::string left;
    };
    const Case cases[] = {
        // Everything else goes; the folder stays because something inside it stayed.
        {true, "locked/\nlocked/b\n"},
        // Files go first (a and z), then the subfolders in order: locked fails, sub stays.
        {false, "locked/\nlocked/b\nsub/\nsub/c\n"},
    };
    for (const auto& c : cases) {
        TempFolder target;
        for (const char* folder : {"locked", "sub"})
            std::filesystem::create_directory(target.Path() + "/" + folder);
        for (const char* file : {"a", "locked/b", "sub/c", "z"})
            WriteFile(target.Path() + "/" + file, "x");
        // The lock keeps b from being deleted; its code is what DeleteFolder must return.
        FolderLock lock(target.Path() + "/locked");
        if (!lock.Locked()) GTEST_SKIP() << "cannot lock a folder here";
        EXPECT_EQ(db.DeleteFolder(target.Item(), c.continueOnError), lock.Error());
        // The flag is streamed so a failure shows which case it was.
        EXPECT_EQ(ListTree(target.Path()), c.left) << c.continueOnError;
    }
}

TEST_F(DeleteFolderTest, LinksAreRemovedAsEntriesWithoutTouchingWhatTheyPointTo) {
    TempFolder elsewhere;
    WriteFile(elsewhere.Path() + "/keep", "x");
    std::filesystem::create_directory(temp.Path() + "/target");
    // One link inside the target and one standing as a target by itself.
    ASSERT_EQ(::symlink(elsewhere.Path().c_str(), (temp.Path() + "/target/link").c_str()), 0);
    ASSERT_EQ(::symlink(elsewhere.Path().c_str(), (temp.Path() + "/direct").c_str()), 0);

    EXPECT_EQ(db.DeleteFolder(Target(), true), 0);
    EXPECT_EQ(db.DeleteFolder(temp.Item()->Child("direct"), true), 0);
    EXPECT_EQ(ListTree(temp.Path()), "");
    // The linked folder and its file are untouched.
    EXPECT_EQ(ListTree(elsewhere.Path()), "keep\n");
}

TEST_F(DeleteFolderTest, APlainFileComesDownToItsOwnDeletion) {
    WriteFile(temp.Path() + "/target", "x");
    // A file where the folder is expected is deleted and reports 0.
    EXPECT_EQ(db.DeleteFolder(Target(), true), 0);
    EXPECT_EQ(ListTree(temp.Path()), "");
}

}  // namespace
