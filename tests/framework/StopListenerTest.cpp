// A stop as long work sees it: heard at once by the listener's thread, overdue after a grace,
// and then the end of long text conversions.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/framework/ProcessSignals.h"
#include "platform/framework/RuntimeException.h"
#include "platform/framework/StopListener.h"
#include "platform/framework/TextEncoding.h"

namespace {

using namespace framework;

// Polls `condition` for up to ten seconds.
bool Eventually(const std::function<bool()>& condition) {
    // Returns false once the deadline passes with the condition still false, checking every 5 ms,
    // so a listener that never reacts fails an assertion instead of hanging the test.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(StopListenerTest, HearsAStopOnceAndSaysWhenItIsOverdueUntilItGoes) {
    std::atomic<int> heard{0}, overdue{0};
    {
        const StopOnSignal scope;
        const StopListener listener([&] { ++heard; }, [&] { ++overdue; });
        RequestStop();
        EXPECT_TRUE(StopRequested());
        ASSERT_TRUE(Eventually([&] { return heard > 0; }));
        // The overdue callback keeps being called while the stop is pending, so more than one call
        // shows that it repeats.
        ASSERT_TRUE(Eventually([&] { return overdue > 1; })) << "told again while it lasts";
        EXPECT_TRUE(StopOverdue());
    }
    // The scope and listener have ended: heard stays at exactly one, and overdue must not grow
    // during the next 50 ms.
    EXPECT_EQ(heard, 1);
    const int told = overdue;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(overdue, told) << "nothing after the listener has gone";
    EXPECT_FALSE(StopOverdue()) << "only while the scope lasts";
}

TEST(StopListenerTest, AnOverdueStopEndsALongTextConversionAndNoneAfterTheScope) {
    const std::string text(1 << 20, 'x');
    const TextEncoding& utf8 = TextEncoding::UTF8();
    const TextEncoding& utf16 = TextEncoding::UTF16LE();
    {
        const StopOnSignal scope;
        // The same text converts successfully in this scope before any stop, which shows that the
        // throw below comes from the overdue stop and not from the text.
        EXPECT_TRUE(ConvertEncoding(text, utf8, utf16)) << "no stop asked for";
        RequestStop();
        ASSERT_TRUE(Eventually([] { return StopOverdue(); }));
        EXPECT_THROW(ConvertEncoding(text, utf8, utf16), IOException);
    }
    EXPECT_TRUE(ConvertEncoding(text, utf8, utf16));
}

}  // namespace
