/*
 * Checks that Date::SQLDateTime renders a stored second count as local wall-clock time,
 * zero-padded, with the time zone switched by changing TZ so the same two instants print
 * differently.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "platform/framework/Date.h"

namespace {

// Sets the process's time zone for the length of a test.
class TimeZone {
public:
    explicit TimeZone(const char* zone) {
        // Copies the previous value into a string before setenv changes TZ, so the destructor can
        // put it back, or unset TZ when it was not set.
        if (const char* old = std::getenv("TZ")) mOld = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~TimeZone() {
        if (mOld)
            ::setenv("TZ", mOld->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::optional<std::string> mOld;
};

TEST(Date, SQLDateTimeIsLocalTimeZeroFilled) {
    {
        const TimeZone utc("UTC0");
        EXPECT_EQ(framework::Date(1275401007).SQLDateTime(), "2010-06-01 14:03:27");
        EXPECT_EQ(framework::Date(981173106).SQLDateTime(), "2001-02-03 04:05:06");
    }
    const TimeZone west("XST10");  // ten hours behind UTC, no summer time
    // Ten hours behind UTC, 14:03:27 becomes 04:03:27 on the same day, but 04:05:06 becomes
    // 18:05:06 on the previous day, so the date rolls back as well.
    EXPECT_EQ(framework::Date(1275401007).SQLDateTime(), "2010-06-01 04:03:27");
    EXPECT_EQ(framework::Date(981173106).SQLDateTime(), "2001-02-02 18:05:06");
}

}  // namespace
