/*
 * Tests that a FolderItem child name maps to exactly one directory entry, that listing and
 * deleting treat a symbolic link as an entry of its own, and that a failed operation leaves its
 * errno in LastErrorCode.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/framework/FolderItem.h"
#include "platform/framework/Streams.h"
#include "support/TempFolder.h"

using framework::FolderItem;
using framework::Ref;
using testing_support::ListTree;
using testing_support::TempFolder;

namespace {

TEST(FolderItemTest, ChildIsAlwaysOneComponent) {
    TempFolder temp;
    auto root = temp.Item();
    struct Case {
        std::string name;
        std::string storedAs;  // empty: cannot be created
    };
    // A slash inside a name is stored as a colon, so "a/b" and "/" each become one entry. ".",
    // "..", the empty name and a name with an embedded NUL cannot be stored and fail with EINVAL,
    // while "..x" is an ordinary name.
    const Case cases[] = {
        {"a/b", "a:b"},
        {"/", ":"},
        {"..x", "..x"},
        {".", ""},
        {"..", ""},
        {"", ""},
        {std::string("a\0b", 3), ""},
    };
    for (const auto& c : cases) {
        auto child = root->Child(c.name);
        child->CreateAsFolder();
        if (c.storedAs.empty()) {
            EXPECT_EQ(child->LastErrorCode(), EINVAL) << c.name;
            EXPECT_FALSE(child->Exists()) << c.name;
            // Nothing below an item that cannot exist can be made either.
            auto below = child->Child("x");
            below->CreateAsFolder();
            EXPECT_EQ(below->LastErrorCode(), EINVAL) << c.name;
        } else {
            EXPECT_EQ(child->LastErrorCode(), 0) << c.name;
            EXPECT_TRUE(child->IsFolder()) << c.name;
            EXPECT_EQ(child->Name(), c.storedAs);
        }
    }
    // The expected text lists only the three folders that could be made, each with a trailing
    // slash, in byte order.
    EXPECT_EQ(ListTree(temp.Path()), "..x/\n:/\na:b/\n");
    EXPECT_FALSE(Ref<FolderItem>::Make(temp.Path() + std::string("/\0", 2))->Exists());
}

TEST(FolderItemTest, ListingAndDeletingNeverFollowLinks) {
    TempFolder temp, elsewhere;
    testing_support::WriteFile(elsewhere.Path() + "/keep", "x");
    const std::string link = temp.Path() + "/link";
    ASSERT_EQ(::symlink(elsewhere.Path().c_str(), link.c_str()), 0);
    testing_support::WriteFile(temp.Path() + "/b-file", "x");

    auto linkItem = Ref<FolderItem>::Make(link);
    EXPECT_TRUE(linkItem->Exists());
    EXPECT_FALSE(linkItem->IsFolder());
    // The link points at a folder but is not one itself, so it counts no children and nothing
    // behind it is listed.
    EXPECT_EQ(linkItem->Count(), 0);

    auto root = temp.Item();
    ASSERT_EQ(root->Count(), 2);
    EXPECT_EQ(root->Item(1)->Name(), "b-file");
    EXPECT_EQ(root->Item(2)->Name(), "link");
    // Item is 1-based, so index 0 and index Count()+1 give a nil reference instead of an item.
    EXPECT_TRUE(root->Item(0).IsNil());
    EXPECT_TRUE(root->Item(3).IsNil());

    linkItem->Delete();
    EXPECT_EQ(linkItem->LastErrorCode(), 0);
    EXPECT_FALSE(linkItem->Exists());
    // Deleting the link removed only the link, and the file in the folder it pointed at remains.
    EXPECT_EQ(ListTree(elsewhere.Path()), "keep\n");
}

TEST(FolderItemTest, DeleteReportsTheErrorCode) {
    TempFolder temp;
    auto folder = temp.Item()->Child("full");
    folder->CreateAsFolder();
    folder->Child("file")->CreateBinaryFile()->Write("x");
    folder->Delete();
    EXPECT_EQ(folder->LastErrorCode(), ENOTEMPTY);
    auto missing = temp.Item()->Child("missing");
    missing->Delete();
    EXPECT_EQ(missing->LastErrorCode(), ENOENT);
}

}  // namespace
