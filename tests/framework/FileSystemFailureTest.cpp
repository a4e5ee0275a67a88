/*
 * Exercises the process-wide record of the first file-system failure. A failing FolderItem
 * operation or stream write stores its path and errno, later failures leave it unchanged, and
 * ClearFileSystemFailure empties it. Each test clears it first because the record outlives a test.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/framework/FileSystemFailure.h"
#include "platform/framework/FolderItem.h"
#include "platform/framework/RuntimeException.h"
#include "platform/framework/Streams.h"
#include "support/TempFolder.h"

namespace {

using framework::FolderItem;

TEST(FileSystemFailure, TheFirstFailedOperationIsKeptWithItsPathAndReasonUntilCleared) {
    testing_support::TempFolder folder;
    framework::ClearFileSystemFailure();
    FolderItem(folder.Path()).Child("made")->CreateAsFolder();
    EXPECT_FALSE(framework::FirstFileSystemFailure()) << "a success records nothing";

    // Creating "inner" fails with ENOENT because its parent "missing" was never made, and this is
    // the failure the record must keep.
    const auto missing = FolderItem(folder.Path()).Child("missing")->Child("inner");
    missing->CreateAsFolder();
    FolderItem(folder.Path()).Child("gone")->Delete();  // fails after it: not kept
    const auto first = framework::FirstFileSystemFailure();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->path, missing->NativePath());
    // Description joins the native path and the strerror text of the stored code with ": ".
    EXPECT_EQ(first->Description(), missing->NativePath() + ": " + std::strerror(ENOENT));

    framework::ClearFileSystemFailure();
    EXPECT_FALSE(framework::FirstFileSystemFailure());
}

TEST(FileSystemFailure, AFailedWriteToAFileIsRecorded) {
    framework::ClearFileSystemFailure();
    // Every write to /dev/full fails with "No space left on device", as on a full disk.
    const auto stream = FolderItem("/dev/full").CreateBinaryFile();
    EXPECT_THROW(stream->Write("bytes"), framework::IOException);
    const auto failure = framework::FirstFileSystemFailure();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->path, "/dev/full");
    EXPECT_EQ(failure->error, ENOSPC);
    framework::ClearFileSystemFailure();
}

}  // namespace
