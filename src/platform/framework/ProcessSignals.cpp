#include "platform/framework/ProcessSignals.h"

#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>

#include "platform/framework/RuntimeException.h"

namespace framework {

namespace {

// A slot is free, being filled by its owner, or ready for the handler to use.
enum SlotState : int { kFree, kFilling, kReady };

struct Slot {
    std::atomic<int> state{kFree};
    std::atomic<unsigned long> order{0};
    char path[PATH_MAX] = {};
};

constexpr std::array kStopSignals{SIGINT, SIGTERM, SIGHUP};

std::array<Slot, 32> gSlots;
std::atomic<unsigned long> gRegistrations{0};
std::atomic<bool> gStopScope{false};
std::atomic<bool> gStopRequested{false};
// When the stop was requested, on the monotonic clock, in nanoseconds.
std::atomic<long long> gStopRequestedAt{0};

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free &&
              std::atomic<unsigned long>::is_always_lock_free &&
              std::atomic<long long>::is_always_lock_free);

// clock_gettime is safe in a signal handler.
long long MonotonicNanoseconds() noexcept {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// The first request inside a scope: false when one was made already.
bool MarkStopRequested() noexcept {
    gStopRequestedAt.store(MonotonicNanoseconds());
    return !gStopRequested.exchange(true);
}

// Latest registration first, so that files go before the folder that holds them.
void RemoveRegisteredPaths() {
    unsigned long below = ~0UL;
    for (;;) {
        Slot* latest = nullptr;
        for (auto& slot : gSlots) {
            if (slot.state.load() != kReady) continue;
            const unsigned long order = slot.order.load();
            if (order < below && (!latest || order > latest->order.load())) latest = &slot;
        }
        if (!latest) return;
        below = latest->order.load();
        if (unlink(latest->path) != 0) rmdir(latest->path);
    }
}

void OnStopSignal(int signalNumber) {
    if (gStopScope.load() && !gStopRequested.load() && MarkStopRequested()) return;
    RemoveRegisteredPaths();
    // The signal stays blocked until the handler returns; then its default action ends the
    // process, and the parent sees it end by that signal.
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}

}  // namespace

void InstallSignalHandling() {
    signal(SIGXFSZ, SIG_IGN);
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted reads and writes resume: a stop request must not turn into a failed write.
    action.sa_flags = SA_RESTART;
    for (int signalNumber : kStopSignals) sigaction(signalNumber, &action, nullptr);
}

bool StopRequested() noexcept { return gStopRequested.load(); }

void RequestStop() noexcept {
    if (!gStopRequested.load()) MarkStopRequested();
}

bool StopOverdue() noexcept {
    return gStopScope.load() && gStopRequested.load() &&
           MonotonicNanoseconds() - gStopRequestedAt.load() >= kStopGraceMilliseconds * 1000000LL;
}

StopOnSignal::StopOnSignal() noexcept {
    gStopRequested.store(false);
    gStopScope.store(true);
}

StopOnSignal::~StopOnSignal() { gStopScope.store(false); }

StopSignalsBlocked::StopSignalsBlocked() noexcept {
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    for (int signalNumber : kStopSignals) sigaddset(&stopSignals, signalNumber);
    pthread_sigmask(SIG_BLOCK, &stopSignals, &mBefore);
}

StopSignalsBlocked::~StopSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &mBefore, nullptr); }

RemovedOnSignal::RemovedOnSignal(const std::string& path) : mSlot(-1) {
    if (path.size() >= PATH_MAX) throw OutOfBoundsException("path too long to register");
    for (std::size_t i = 0; i < gSlots.size(); ++i) {
        int expected = kFree;
        if (!gSlots[i].state.compare_exchange_strong(expected, kFilling)) continue;
        std::memcpy(gSlots[i].path, path.c_str(), path.size() + 1);
        gSlots[i].order.store(++gRegistrations);
        gSlots[i].state.store(kReady);
        mSlot = static_cast<int>(i);
        return;
    }
    throw OutOfBoundsException("too many paths registered for removal");
}

RemovedOnSignal::~RemovedOnSignal() { gSlots[mSlot].state.store(kFree); }

}  // namespace framework
