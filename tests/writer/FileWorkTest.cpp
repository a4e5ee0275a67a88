#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <numeric>
#include <thread>
#include <vector>

#include "WriterFixture.h"
#include "platform/framework/RuntimeException.h"
#include "writer/FileWork.h"

using writer::FileWork;

namespace {

constexpr std::size_t kNameLimit = 255;

}  // namespace

// More steps than the queue holds, so that posting also waits for room.
TEST(FileWork, RunsStepsInOrderAndNoneAfterTheFirstFailure) {
    std::vector<int> ran;  // the writing thread's until WaitForAll returns
    FileWork work(kNameLimit);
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

TEST(FileWork, WhatAStepRaisesIsRaisedAgainOnThePostingThread) {
    FileWork work(kNameLimit);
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
TEST(FileWork, ReportsEachClippingWithTheFilesWrittenByItsEnd) {
    testing_support::TempFolder folder;
    FileWork work(kNameLimit);
    std::string msg;
    ASSERT_TRUE(writer::WriteChildFileStep(*folder.Item(), "a", framework::MemoryBlock("12345"),
                                           "Failed a", msg));
    work.EndClipping();
    ASSERT_TRUE(writer::WriteChildFileStep(*folder.Item(), "b", framework::MemoryBlock("xy"),
                                           "Failed b", msg));
    ASSERT_TRUE(writer::WriteChildFileStep(*folder.Item(), "c", framework::MemoryBlock(""),
                                           "Failed c", msg));
    work.EndClipping();
    ASSERT_TRUE(work.WaitForAll(msg));
    const auto clippings = work.TakeWrittenClippings();
    ASSERT_EQ(clippings.size(), 2u);
    EXPECT_EQ(clippings[1].files - clippings[0].files, 2u);
    EXPECT_EQ(clippings[1].bytes - clippings[0].bytes, 2u);
    EXPECT_TRUE(work.TakeWrittenClippings().empty());
    EXPECT_EQ(writertest::ReadFile(folder.Path() + "/a"), "12345");
}

TEST(FileWork, AFailedWriteGivesItsMessageAndLaterStepsAreRefused) {
    testing_support::TempFolder folder;
    const auto gone = folder.Item()->Child("gone");
    FileWork work(kNameLimit);
    std::string msg;
    writer::WriteChildFileStep(*gone, "01", framework::MemoryBlock("x"), "Failed to write 01", msg);
    ASSERT_FALSE(work.WaitForAll(msg));
    EXPECT_EQ(msg, "Failed to write 01");
    EXPECT_FALSE(writer::WriteChildFileStep(*folder.Item(), "02", framework::MemoryBlock("y"),
                                            "Failed to write 02", msg));
    EXPECT_EQ(testing_support::ListTree(folder.Path()), "");
}

TEST(FileWork, WaitsForRoomUntilQueuedBytesFitTheBudget) {
    FileWork work(kNameLimit);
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
TEST(FileWork, StopSignalsStayWithThePostingThread) {
    FileWork work(kNameLimit);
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
