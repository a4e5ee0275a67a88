/*
 * Polls the stop request on a thread of its own every 10 ms, calling `heard` the first time a stop
 * is seen and `overdue` at each later look while it is overdue. The destructor sets `mEnding`
 * under the mutex, wakes the thread and joins it.
 */
#include "platform/framework/StopListener.h"

#include <chrono>

#include "platform/framework/ProcessSignals.h"

namespace framework {
namespace {

// Often enough that a stop is heard at once, as the user feels it.
constexpr std::chrono::milliseconds kLookEvery{10};

}  // namespace

StopListener::StopListener(std::function<void()> heard, std::function<void()> overdue)
    : mHeard(std::move(heard)), mOverdue(std::move(overdue)) {
    // The new thread inherits this blocked mask and keeps it for its whole life.
    const StopSignalsBlocked blocked;
    mThread = std::jthread([this] { Listen(); });
}

StopListener::~StopListener() {
    {
        const std::lock_guard lock(mMutex);
        mEnding = true;
    }
    mEnd.notify_one();
    mThread.join();
}

void StopListener::Listen() {
    bool heard = false;
    std::unique_lock lock(mMutex);
    while (!mEnd.wait_for(lock, kLookEvery, [this] { return mEnding; })) {
        if (!heard && StopRequested()) {
            heard = true;
            if (mHeard) mHeard();
        }
        if (heard && StopOverdue() && mOverdue) mOverdue();
    }
}

}  // namespace framework
