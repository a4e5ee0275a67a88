#pragma once
// Hears a stop (ProcessSignals.h) while long work is busy elsewhere: a thread of its own
// looks every few milliseconds, so that the user is told at once that the work is stopping,
// and whatever cannot look for itself (an SQLite statement that runs long) is ended once the
// stop is overdue. The work itself still decides where it stops; this only tells.
//
// The callbacks run on the listener's thread, never after the listener has gone; they must
// be safe to call from another thread than the work's. `heard` runs once; `overdue` runs at
// every look once the stop is overdue, so that work started after it (another statement) is
// ended too. The thread never takes stop signals (it starts with them blocked).

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace framework {

class StopListener {
public:
    // `heard`: a stop was requested; `overdue`: it has waited kStopGraceMilliseconds.
    StopListener(std::function<void()> heard, std::function<void()> overdue);
    ~StopListener();
    StopListener(const StopListener&) = delete;
    StopListener& operator=(const StopListener&) = delete;

private:
    void Listen();

    std::function<void()> mHeard;
    std::function<void()> mOverdue;
    std::mutex mMutex;
    std::condition_variable mEnd;
    bool mEnding = false;
    // Last, so that the thread ends before what it uses goes.
    std::jthread mThread;
};

}  // namespace framework
