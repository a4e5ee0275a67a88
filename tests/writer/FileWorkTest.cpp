#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <numeric>
#include <thread>
#include <vector>

#include "WriterFixture.h"
#include "platform/framework/RuntimeException.h"
#include "writer/FileWork.h"

using writer::FileWork;

namespace {

class FileWorkTest : public ::testing::Test {
protected:
    testing_support::TempFolder tree;
    FileWork work{*tree.Item()};
};

}  // namespace

// More steps than the queue holds, so that posting also waits for room.
TEST_F(FileWorkTest, RunsStepsInOrderAndNoneAfterTheFirstFailure) {
    std::vector<int> ran;  // the writing thread's until WaitForAll returns
    for (int number = 1; number <= 500; ++number)
        work.Post([&ran, number](std::string& msg) {
            ran.push_back(number);
            if (number != 300) return true;
            msg = "step 300 failed";
            return false;
        });
    std::string msg = "Unknown error";
    EXPECT_FALSE(work.WaitForAll(msg));
    EXPECT_EQ(msg, "step 300 failed");
    EXPECT_TRUE(work.Failed());
    std::vector<int> expected(300);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(ran, expected);
}

TEST_F(FileWorkTest, WhatAStepRaisesIsRaisedAgainOnThePostingThread) {
    std::atomic<bool> laterStepRan = false;
    work.Post([](std::string&) -> bool { throw framework::IOException("disk gone"); });
    work.Post([&](std::string&) { return laterStepRan = true; });
    std::string msg;
    EXPECT_THROW(work.WaitForAll(msg), framework::IOException);
    // Asked again, as the export asks once more on its way out.
    EXPECT_THROW(work.WaitForAll(msg), framework::IOException);
    EXPECT_FALSE(laterStepRan);
}

// The writer's functions post to the work of their thread; a clipping counts when the writing
// thread reaches its end, with the files written by then.
TEST_F(FileWorkTest, ReportsEachClippingWithTheFilesWrittenByItsEnd) {
    std::string msg;
    ASSERT_TRUE(writer::WriteChildFileStep(writer::ClippingFolder(*tree.Item()), "a",
                                           framework::MemoryBlock("12345"), "Failed a", msg));
    work.EndClipping();
    ASSERT_TRUE(writer::WriteChildFileStep(writer::ClippingFolder(*tree.Item()), "b",
                                           framework::MemoryBlock("xy"), "Failed b", msg));
    ASSERT_TRUE(writer::WriteChildFileStep(writer::ClippingFolder(*tree.Item()), "c",
                                           framework::MemoryBlock(""), "Failed c", msg));
    work.EndClipping();
    ASSERT_TRUE(work.WaitForAll(msg));
    const auto clippings = work.TakeWrittenClippings();
    ASSERT_EQ(clippings.size(), 2u);
    EXPECT_EQ(clippings[1].files - clippings[0].files, 2u);
    EXPECT_EQ(clippings[1].bytes - clippings[0].bytes, 2u);
    EXPECT_TRUE(work.TakeWrittenClippings().empty());
    EXPECT_EQ(writertest::ReadFile(tree.Path() + "/a"), "12345");
}

TEST_F(FileWorkTest, AFailedWriteGivesItsMessageAndLaterStepsAreRefused) {
    const auto gone = tree.Item()->Child("gone");
    std::string msg;
    writer::WriteChildFileStep(writer::ClippingFolder(*gone), "01", framework::MemoryBlock("x"),
                               "Failed to write 01", msg);
    ASSERT_FALSE(work.WaitForAll(msg));
    EXPECT_EQ(msg, "Failed to write 01");
    EXPECT_FALSE(writer::WriteChildFileStep(writer::ClippingFolder(*tree.Item()), "02",
                                            framework::MemoryBlock("y"), "Failed to write 02",
                                            msg));
    EXPECT_EQ(testing_support::ListTree(tree.Path()), "");
}

// A clipping's finishing steps run on the posting thread once the writing thread has done
// the clipping; never for a clipping whose steps failed, nor for one not yet ended.
TEST_F(FileWorkTest, FinishingStepsFollowTheClippingsThatWereWritten) {
    std::vector<std::string> finished;  // the posting thread's alone
    const auto finish = [&](std::string name) {
        work.PostFinishing([&finished, name, poster = std::this_thread::get_id()] {
            EXPECT_EQ(std::this_thread::get_id(), poster);
            finished.push_back(name);
        });
    };
    work.Post([](std::string&) { return true; });
    finish("first");
    finish("first, again");
    work.EndClipping();
    work.Post([](std::string& msg) {
        msg = "second failed";
        return false;
    });
    finish("second");
    work.EndClipping();
    finish("third, not ended");

    std::string msg;
    EXPECT_FALSE(work.WaitForAll(msg));
    EXPECT_EQ(msg, "second failed");
    EXPECT_EQ(finished, (std::vector<std::string>{"first", "first, again"}));
    EXPECT_EQ(work.TakeWrittenClippings().size(), 1u);
    EXPECT_EQ(finished.size(), 2u);
}

TEST_F(FileWorkTest, WaitsForRoomUntilQueuedBytesFitTheBudget) {
    std::atomic<bool> written = false;
    work.Post(
        [&](std::string&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            return written = true;
        },
        64 * 1024 * 1024);
    work.WaitForRoom();
    EXPECT_TRUE(written);
}

// A stop signal must reach the thread that asks whether to stop, never the writing thread.
TEST_F(FileWorkTest, StopSignalsStayWithThePostingThread) {
    sigset_t writing;
    work.Post([&](std::string&) { return pthread_sigmask(SIG_BLOCK, nullptr, &writing) == 0; });
    std::string msg;
    ASSERT_TRUE(work.WaitForAll(msg));
    sigset_t posting;
    pthread_sigmask(SIG_BLOCK, nullptr, &posting);
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        EXPECT_TRUE(sigismember(&writing, signalNumber)) << signalNumber;
        EXPECT_FALSE(sigismember(&posting, signalNumber)) << signalNumber;
    }
}

// Items that may depend on queued steps are waited for; others need not be.
TEST_F(FileWorkTest, KnowsWhatMayBeInItsTree) {
    testing_support::TempFolder outside;
    std::filesystem::create_directory(tree.Path() + "/made");
    std::filesystem::create_directory(outside.Path() + "/other");
    std::filesystem::create_directory_symlink(tree.Path() + "/made", outside.Path() + "/link");
    const struct {
        std::string path;
        bool inTree;
    } cases[] = {
        {tree.Path(), true},
        {tree.Path() + "/made", true},
        {tree.Path() + "/still to be made", true},
        {outside.Path() + "/link", true},
        {outside.Path() + "/not there", true},
        {outside.Path() + "/other", false},
        {tree.Path() + "/made/../..", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(work.MayBeInTree(framework::FolderItem(c.path)), c.inTree) << c.path;

    // A name that merely begins like the tree's is another folder.
    const FileWork otherWork(framework::FolderItem(outside.Path() + "/other"));
    std::filesystem::create_directory(outside.Path() + "/other2");
    EXPECT_FALSE(otherWork.MayBeInTree(framework::FolderItem(outside.Path() + "/other2")));
}
