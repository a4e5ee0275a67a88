#include "writer/FileWork.h"

#include <stdlib.h>

#include <memory>
#include <optional>
#include <utility>

#include "platform/framework/NameLimit.h"
#include "platform/framework/ProcessSignals.h"
#include "platform/framework/RuntimeException.h"

namespace writer {
namespace {

// Enough steps for the writing thread to find work queued while the export's thread makes
// the next clippings; few enough that a failure wastes little of that thread's work.
constexpr std::size_t kMaxQueuedSteps = 64;
// What queued work may hold before the export's thread reads more bytes: far more than the
// usual clipping, far less than a large flavor, so that about one large flavor is in memory
// at a time.
constexpr std::uint64_t kHeldBytesBudget = 16 * 1024 * 1024;

thread_local FileWork* tCurrentWork = nullptr;

// The path with every link resolved; empty when it does not resolve.
std::string ResolvedPath(const std::string& path) {
    const std::unique_ptr<char, void (*)(void*)> resolved(::realpath(path.c_str(), nullptr),
                                                          ::free);
    return resolved ? std::string(resolved.get()) : std::string();
}

}  // namespace

FileWork::FileWork(const framework::FolderItem& tree)
    : mMaxNameBytes(framework::MaxNameBytes(tree)),
      mTree(ResolvedPath(tree.NativePath())),
      mOuterWork(tCurrentWork) {
    const framework::StopSignalsBlocked blocked;
    mThread = std::jthread([this] { Run(); });
    tCurrentWork = this;
}

FileWork::~FileWork() {
    tCurrentWork = mOuterWork;
    {
        const std::lock_guard lock(mMutex);
        mEnding = true;
    }
    mPosted.notify_one();
    mThread.join();
}

bool FileWork::MayBeInTree(const framework::FolderItem& item) const {
    const std::string path = ResolvedPath(item.NativePath());
    if (path.empty() || mTree.empty() || mTree == "/") return true;
    return path.starts_with(mTree) && (path.size() == mTree.size() || path[mTree.size()] == '/');
}

void FileWork::Post(FileStep step, std::uint64_t heldBytes) {
    std::unique_lock lock(mMutex);
    // A full queue drains to half before more comes, so that the threads meet once per
    // many steps, not once per step.
    if (mQueue.size() >= kMaxQueuedSteps)
        WaitUntil(lock, [&] { return mFailed || mQueue.size() <= kMaxQueuedSteps / 2; });
    if (mFailed) return;
    const bool endsClipping = !step;
    mQueue.push_back({std::move(step), heldBytes});
    ++mPending;
    mHeldBytes += heldBytes;
    lock.unlock();
    // The writing thread is woken once a clipping is queued (or when this thread is about
    // to wait for it), rather than for each step.
    if (endsClipping) mPosted.notify_one();
}

void FileWork::PostFinishing(FinishingStep step) {
    mFinishingOfClipping.push_back(std::move(step));
}

void FileWork::EndClipping() {
    mFinishing.push_back(std::exchange(mFinishingOfClipping, {}));
    Post(nullptr);
}

void FileWork::Finish() {
    std::size_t written = 0;
    {
        const std::lock_guard lock(mMutex);
        written = mClippingsWritten;
    }
    while (mClippingsFinished < written) {
        const std::vector<FinishingStep> steps = std::move(mFinishing.front());
        mFinishing.pop_front();
        ++mClippingsFinished;
        for (const FinishingStep& step : steps) step();
    }
}

void FileWork::WaitForRoom() {
    {
        std::unique_lock lock(mMutex);
        WaitUntil(lock, [&] { return mFailed || mHeldBytes <= kHeldBytesBudget; });
    }
    if (framework::StopOverdue()) throw framework::IOException("The export was stopped");
}

bool FileWork::WaitForAll(std::string& msg) {
    {
        std::unique_lock lock(mMutex);
        WaitUntil(lock, [&] { return mFailed || mPending == 0; });
    }
    Finish();
    const std::lock_guard lock(mMutex);
    if (mRaised) std::rethrow_exception(mRaised);
    if (mFailed) msg = mFailure;
    return !mFailed;
}

bool FileWork::Failed() const {
    const std::lock_guard lock(mMutex);
    return mFailed;
}

std::vector<WrittenFiles> FileWork::TakeWrittenClippings() {
    std::vector<WrittenFiles> written;
    {
        const std::lock_guard lock(mMutex);
        written = std::exchange(mWritten, {});
    }
    Finish();
    return written;
}

template <class Condition>
void FileWork::WaitUntil(std::unique_lock<std::mutex>& lock, Condition condition) {
    if (condition()) return;
    mPosted.notify_one();  // what is queued may not have woken the writing thread yet
    mFinished.wait(lock, condition);
}

void FileWork::Run() {
    for (;;) {
        Entry entry;
        bool halfEmpty = false;
        {
            std::unique_lock lock(mMutex);
            mPosted.wait(lock, [&] { return mEnding || !mQueue.empty(); });
            if (mEnding || mFailed) return;
            entry = std::move(mQueue.front());
            mQueue.pop_front();
            halfEmpty = mQueue.size() == kMaxQueuedSteps / 2;
        }
        if (halfEmpty) mFinished.notify_one();
        Perform(entry);
    }
}

void FileWork::Perform(Entry& entry) {
    std::string failure;
    std::exception_ptr raised;
    bool done = true;
    std::optional<WrittenFiles> clippingWritten;
    if (entry.step) {
        try {
            done = entry.step(failure);
        } catch (...) {
            done = false;
            raised = std::current_exception();
        }
        entry.step = nullptr;  // lets go of the bytes before they count as freed
    } else {
        clippingWritten = ChildFilesWritten();
    }
    bool wake = false;
    {
        const std::lock_guard lock(mMutex);
        const bool overBudget = mHeldBytes > kHeldBytesBudget;
        --mPending;
        mHeldBytes -= entry.heldBytes;
        if (clippingWritten) {
            mWritten.push_back(*clippingWritten);
            ++mClippingsWritten;
        }
        if (!done) {
            mFailed = true;
            mFailure = std::move(failure);
            mRaised = raised;
            mQueue.clear();
            mPending = 0;
            mHeldBytes = 0;
        }
        // Only what the posting thread may wait for wakes it.
        wake = mFailed || mPending == 0 || (overBudget && mHeldBytes <= kHeldBytesBudget);
    }
    if (wake) mFinished.notify_one();
}

bool DoFileStep(FileStep step, std::string& msg, std::uint64_t heldBytes) {
    if (!tCurrentWork) return step(msg);
    tCurrentWork->Post(std::move(step), heldBytes);
    return !tCurrentWork->Failed();
}

void DoFinishingStep(FinishingStep step) {
    if (tCurrentWork)
        tCurrentWork->PostFinishing(std::move(step));
    else
        step();
}

void WaitForWriteRoom() {
    if (tCurrentWork) tCurrentWork->WaitForRoom();
}

bool SettleFileWorkFor(const framework::Ref<framework::FolderItem>& place, std::string& msg) {
    if (!tCurrentWork || !place || !tCurrentWork->MayBeInTree(*place)) return true;
    return tCurrentWork->WaitForAll(msg);
}

std::size_t NameLimit(const framework::FolderItem& folder) {
    return tCurrentWork ? tCurrentWork->MaxNameBytes() : framework::MaxNameBytes(folder);
}

}  // namespace writer
