#pragma once
// Work on many items whose results are used in item order, as the index uses its clippings:
// `produce` runs on `workers` threads of its own and on the calling thread, `consume` on the
// calling thread, one item after another. While its next result is not ready, the calling
// thread produces a later item instead of waiting, so that `workers` may be one less than
// the processors (and none at all on one).
//
// At most `ahead` results are made and not yet consumed, so memory stays bounded by that
// many results whatever the count. What `produce` raises is raised again on the calling
// thread when its item's turn comes; what `consume` raises ends the work the same way. In
// both cases the workers finish the item in hand and stop. Stop signals stay blocked in the
// workers (framework::StopSignalsBlocked), so they reach the calling thread as before.

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/framework/ProcessSignals.h"

namespace archive {

template <class Result>
void ProduceInOrder(std::size_t count, unsigned workers, std::size_t ahead,
                    const std::function<Result(std::size_t)>& produce,
                    const std::function<void(Result&&)>& consume) {
    struct Slot {
        std::optional<Result> result;
        std::exception_ptr error;
    };
    std::mutex mutex;
    std::condition_variable room;   // workers wait here for the window to move on
    std::condition_variable ready;  // the calling thread waits here for its next result
    std::vector<Slot> slots(ahead);
    std::size_t claimed = 0, consumed = 0, waitingWorkers = 0;
    bool consumerWaiting = false, stopping = false;

    const auto claimable = [&] {
        return !stopping && claimed < count && claimed < consumed + ahead;
    };
    // Produces the next item unclaimed, with the lock held on entry and on return.
    const auto produceNext = [&](std::unique_lock<std::mutex>& lock) {
        const std::size_t item = claimed++;
        lock.unlock();
        Slot slot;
        try {
            slot.result.emplace(produce(item));
        } catch (...) {
            slot.error = std::current_exception();
        }
        lock.lock();
        slots[item % ahead] = std::move(slot);
        return item;
    };
    // Each wake-up costs a system call or two; the window lets workers run well ahead, so
    // they are woken only once it is half empty, and the calling thread only for its item.
    const auto work = [&] {
        std::unique_lock lock(mutex);
        for (;;) {
            while (!stopping && claimed < count && !claimable()) {
                ++waitingWorkers;
                room.wait(lock);
                --waitingWorkers;
            }
            if (!claimable()) return;
            if (produceNext(lock) == consumed && consumerWaiting) ready.notify_one();
        }
    };
    // Joins the workers on every way out, after telling them to stop.
    struct Workers {
        std::vector<std::thread> threads;
        std::function<void()> stop;
        ~Workers() {
            stop();
            for (auto& thread : threads) thread.join();
        }
    } pool{{}, [&] {
               const std::lock_guard lock(mutex);
               stopping = true;
               room.notify_all();
           }};
    {
        const framework::StopSignalsBlocked blocked;
        for (unsigned i = 0; i < workers; ++i) pool.threads.emplace_back(work);
    }
    while (consumed < count) {
        Slot slot;
        {
            std::unique_lock lock(mutex);
            Slot& mine = slots[consumed % ahead];
            while (!mine.result && !mine.error) {
                if (claimable()) {
                    produceNext(lock);
                    continue;
                }
                consumerWaiting = true;
                ready.wait(lock);
                consumerWaiting = false;
            }
            slot = std::move(mine);
            mine = Slot{};
            ++consumed;
            if (waitingWorkers && claimed - consumed <= ahead / 2) room.notify_all();
        }
        if (slot.error) std::rethrow_exception(slot.error);
        consume(std::move(*slot.result));
    }
}

}  // namespace archive
