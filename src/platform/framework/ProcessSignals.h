#pragma once
// How the process meets the signals that a user, a shell or the system sends it. main sets
// this up once, before anything else runs.
//
// - SIGXFSZ is ignored for the whole run. A write past the file-size limit (ulimit -f) then
//   fails as a write, with EFBIG, and takes the same failure path as a full disk, instead of
//   the signal ending the process in the middle of a file.
// - SIGINT, SIGTERM and SIGHUP ask the program to stop. While a StopOnSignal scope is alive,
//   the first of them only sets the stop request, which long work polls at points where
//   stopping leaves nothing half done; a second one ends the process at once. Outside such a
//   scope the first one ends the process at once. The time of the request is kept: a stop
//   is overdue once it has waited kStopGraceMilliseconds (StopOverdue), and StopListener
//   (StopListener.h) tells a thread of its own at once and again when it is overdue.
// - Ending at once first removes every path registered with RemovedOnSignal, then lets the
//   signal take its default action, so that the parent sees the process end by the signal, as
//   it would have without this set-up. Temporary files therefore never outlive a stop.
//
// The handler only touches lock-free atomics and calls unlink, rmdir, signal and raise, which
// are safe in a signal handler. Registrations are kept in a fixed table for the same reason.

#include <signal.h>

#include <string>

namespace framework {

// Installs the handlers. Call once, from main, before any thread starts.
void InstallSignalHandling();

// True once a stop was asked for inside a StopOnSignal scope; the next scope clears it.
bool StopRequested() noexcept;
// Asks to stop as a first stop signal does inside a scope: for a way of the user interface
// (a Cancel button), so that a stop is one thing whatever asked for it.
void RequestStop() noexcept;

// How long work may take, after a stop was asked for, to reach a point where it ends with
// nothing half done; what is still under way then is abandoned.
inline constexpr int kStopGraceMilliseconds = 500;
// True once a stop has been requested for kStopGraceMilliseconds, while the StopOnSignal scope
// lasts: work that polls it between parts of a long operation gives up, and undoes what it
// had begun.
bool StopOverdue() noexcept;

// Marks the time during which a stop signal only asks to stop. Scopes do not nest.
class StopOnSignal {
public:
    StopOnSignal() noexcept;
    ~StopOnSignal();
    StopOnSignal(const StopOnSignal&) = delete;
    StopOnSignal& operator=(const StopOnSignal&) = delete;
};

// Blocks SIGINT, SIGTERM and SIGHUP on the calling thread while it lives. A thread started
// meanwhile keeps them blocked for its whole life (it inherits the mask), so that a stop signal
// always reaches a thread that polls StopRequested, never a worker.
class StopSignalsBlocked {
public:
    StopSignalsBlocked() noexcept;
    ~StopSignalsBlocked();
    StopSignalsBlocked(const StopSignalsBlocked&) = delete;
    StopSignalsBlocked& operator=(const StopSignalsBlocked&) = delete;

private:
    sigset_t mBefore;
};

// A file or an empty-by-then folder that a signal ending the process removes. Paths are
// removed in the reverse order of their registration, so register a folder before the files
// that go into it. The registration ends with the object; removing the path itself in the
// ordinary way stays the owner's job. Holds at most a few dozen paths at a time; one more
// raises OutOfBoundsException.
class RemovedOnSignal {
public:
    explicit RemovedOnSignal(const std::string& path);
    ~RemovedOnSignal();
    RemovedOnSignal(const RemovedOnSignal&) = delete;
    RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;

private:
    int mSlot;
};

}  // namespace framework
