#pragma once
// The file-system work of an export, done on a thread of its own. The export's thread reads
// the store and makes each clipping's names and bytes (the clipboard round trip included);
// every operation that makes the tree (a folder, a file) is a step that it posts here, and
// the writing thread performs the steps one after another in the order they were posted.
// So the tree grows exactly as it would if the export's thread did each step itself, only
// later.
//
// What is done to a clipping once all of it is written, and makes nothing (setting its
// dates), is a finishing step: the export's thread does it itself, as soon as it learns that
// the writing thread has finished that clipping (TakeWrittenClippings, WaitForAll). That
// leaves the writing thread, which the export waits for, with less to do, and the tree is
// the same: nothing is made in a clipping's folder after its last step.
//
// The promise on failure: the first step that fails ends the work. No step after it runs,
// so nothing after the failed step is created, and its message is the export's message, as
// in a run on one thread. What a step raises is kept and raised again on the export's thread.
//
// Memory: the queue is short, and the steps in it hold their bytes shared, not copied. The
// export's thread waits for room (WaitForRoom) before it reads more bytes, so that queued
// work holds a small budget, or the one flavor larger than that.
//
// Stop signals never go to the writing thread: they reach the export's thread, which asks
// its observer whether to stop between clippings, as a run on one thread does. A stop that
// is overdue (framework::StopOverdue) abandons the clipping under way: the export's thread
// when it waits for room, the writing thread between the parts of a file it writes
// (WriteChildFile), which then fails.
//
// While a FileWork lives, it is the current work of the thread that made it: the writer's
// functions called on that thread post their steps to it (DoFileStep, DoFinishingStep).
// Without a current work they do each step at once, on the calling thread.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "writer/ChildFile.h"

namespace writer {

// One operation on the tree. False, with `msg` set, when it failed.
using FileStep = std::function<bool(std::string& msg)>;
// What is done to a written clipping; it cannot fail.
using FinishingStep = std::function<void()>;

class FileWork {
public:
    // `tree`: the folder that the steps write in.
    explicit FileWork(const framework::FolderItem& tree);
    // Stops the writing thread and joins it: steps that have not run by then are dropped.
    // Call WaitForAll first for the work to be done.
    ~FileWork();
    FileWork(const FileWork&) = delete;
    FileWork& operator=(const FileWork&) = delete;

    // The longest name the file system of the tree takes, asked once.
    std::size_t MaxNameBytes() const noexcept { return mMaxNameBytes; }
    // Whether `item` may be in the tree, links followed, and so depend on steps still queued:
    // also when its path does not resolve, as it may name an entry still to be made.
    bool MayBeInTree(const framework::FolderItem& item) const;

    // Queues `step`, which holds `heldBytes` of memory until it has run; waits while the queue
    // is full. Once a step has failed, `step` is dropped.
    void Post(FileStep step, std::uint64_t heldBytes = 0);
    // Keeps `step` for when the clipping being posted is written: it then runs on this thread,
    // after the finishing steps of the clippings before. It never runs for a clipping that
    // the work did not finish.
    void PostFinishing(FinishingStep step);
    // Marks the end of a clipping's steps: the clipping is written when the writing thread
    // gets here.
    void EndClipping();
    // Waits until the queued steps hold at most the memory budget, or the work failed. Called
    // before the walk reads more bytes, so it is where a clipping still being read when a stop
    // is overdue (framework::StopOverdue) is abandoned: it then raises IOException.
    void WaitForRoom();
    // Waits until every posted step has run, and does the finishing steps of the clippings
    // written. False when one failed: `msg` is then its message. Raises again what a step
    // raised.
    bool WaitForAll(std::string& msg);
    bool Failed() const;
    // The clippings finished since the last call, in order, each with the count of files
    // written when it was finished; their finishing steps are done when it returns.
    std::vector<WrittenFiles> TakeWrittenClippings();

private:
    struct Entry {
        FileStep step;  // none: the end of a clipping
        std::uint64_t heldBytes = 0;
    };

    // Waits on mFinished until `condition` holds, waking the writing thread first.
    template <class Condition>
    void WaitUntil(std::unique_lock<std::mutex>& lock, Condition condition);
    void Run();
    void Perform(Entry& entry);
    // The finishing steps of the clippings that the writing thread has finished.
    void Finish();

    const std::size_t mMaxNameBytes;
    const std::string mTree;  // the tree's folder, links resolved
    FileWork* const mOuterWork;

    mutable std::mutex mMutex;
    std::condition_variable mPosted;    // the writing thread waits for steps
    std::condition_variable mFinished;  // the posting thread waits for steps to be done
    std::deque<Entry> mQueue;
    std::size_t mPending = 0;  // posted and not yet finished, the running one included
    std::uint64_t mHeldBytes = 0;
    std::vector<WrittenFiles> mWritten;
    std::size_t mClippingsWritten = 0;
    bool mFailed = false;
    std::string mFailure;
    std::exception_ptr mRaised;
    bool mEnding = false;

    // The posting thread's alone: the finishing steps of each clipping posted and not yet
    // finished, in order, and of the one being posted.
    std::deque<std::vector<FinishingStep>> mFinishing;
    std::vector<FinishingStep> mFinishingOfClipping;
    std::size_t mClippingsFinished = 0;

    // Last, so that the thread ends before the state it uses goes.
    std::jthread mThread;
};

// Does `step` as a step of the current work: posted there, the result is false only when the
// work has already failed (its message then comes from FileWork::WaitForAll). Without a
// current work, does it at once and gives its result.
bool DoFileStep(FileStep step, std::string& msg, std::uint64_t heldBytes = 0);
// FileWork::PostFinishing to the current work; without one, does `step` at once.
void DoFinishingStep(FinishingStep step);
// FileWork::WaitForRoom of the current work; nothing without one.
void WaitForWriteRoom();
// Before looking at the item at `place` (nothing: no place): FileWork::WaitForAll of the
// current work when the item may be in its tree, so that it is seen as a run on one thread
// sees it. True without a current work.
bool SettleFileWorkFor(const framework::Ref<framework::FolderItem>& place, std::string& msg);
// The longest name that entries of `folder` can have: the current work's, else asked of the
// file system.
std::size_t NameLimit(const framework::FolderItem& folder);

}  // namespace writer
