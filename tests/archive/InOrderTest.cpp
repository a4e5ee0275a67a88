#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "archive/InOrder.h"

using archive::ProduceInOrder;

namespace {

// Items take uneven times, so that workers finish them out of order.
void Uneven(std::size_t item) {
    std::this_thread::sleep_for(std::chrono::microseconds((item * 7) % 5 * 100));
}

TEST(ProduceInOrder, ResultsComeInOrderAndNeverMoreThanTheWindowWaits) {
    for (const unsigned workers : {0u, 1u, 3u}) {
        constexpr std::size_t kAhead = 4;
        std::atomic<int> waiting = 0, mostWaiting = 0;
        std::vector<std::size_t> consumed;
        ProduceInOrder<std::size_t>(
            200, workers, kAhead,
            [&](std::size_t item) {
                Uneven(item);
                const int now = ++waiting;
                for (int most = mostWaiting;
                     now > most && !mostWaiting.compare_exchange_weak(most, now);) {
                }
                return item;
            },
            [&](std::size_t&& item) {
                consumed.push_back(item);
                --waiting;
            });
        ASSERT_EQ(consumed.size(), 200u) << workers;
        for (std::size_t i = 0; i < consumed.size(); ++i) ASSERT_EQ(consumed[i], i) << workers;
        // The window frees an item's place as the calling thread takes it, so a worker may
        // finish one more while that item is being consumed: the window, and the item in hand.
        EXPECT_LE(mostWaiting, static_cast<int>(kAhead) + 1) << workers;
    }
}

TEST(ProduceInOrder, AFailureComesAtItsItemAndEndsTheWork) {
    std::vector<std::size_t> consumed;
    const auto produce = [](std::size_t item) {
        Uneven(item);
        if (item == 37) throw std::runtime_error("item 37");
        return item;
    };
    EXPECT_THROW(ProduceInOrder<std::size_t>(1000, 2, 8, produce,
                                             [&](std::size_t&& item) { consumed.push_back(item); }),
                 std::runtime_error);
    EXPECT_EQ(consumed.size(), 37u);  // every item before it, and none after

    std::atomic<std::size_t> produced = 0;
    EXPECT_THROW(ProduceInOrder<std::size_t>(
                     100000, 2, 8,
                     [&](std::size_t item) {
                         ++produced;
                         return item;
                     },
                     [](std::size_t&& item) {
                         if (item == 5) throw std::runtime_error("consumer");
                     }),
                 std::runtime_error);
    EXPECT_LE(produced, 5u + 8u + 2u);  // the workers stopped at the window's edge
}

}  // namespace
