/*
 * Dates are CFDateObject, which wraps an absolute time in seconds since the 2001 reference date.
 * The 1970 offset converts between that scale and Unix time, both when reading the system clock
 * and when describing a date in UTC.
 */
#include "platform/corefoundation/CFDate.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "platform/corefoundation/CFRuntime.h"

const CFTimeInterval kCFAbsoluteTimeIntervalSince1970 = 978307200.0;
const CFTimeInterval kCFAbsoluteTimeIntervalSince1904 = 3061152000.0;

struct CFDateObject : CFRuntimeObject {
    explicit CFDateObject(CFAbsoluteTime at) : CFRuntimeObject(CFDateGetTypeID()), time(at) {}

    bool Equal(const CFRuntimeObject& other) const override {
        return time == static_cast<const CFDateObject&>(other).time;
    }
    // Truncates toward zero to whole seconds, so equal times hash alike.
    CFHashCode Hash() const override {
        return static_cast<CFHashCode>(static_cast<long long>(time));
    }
    std::string Describe() const override {
        // Shifts to Unix seconds and floors, so a time of 0.5 becomes the Unix second of
        // 2001-01-01 00:00:00 and prints with +0000.
        const auto seconds =
            static_cast<std::time_t>(std::floor(time + kCFAbsoluteTimeIntervalSince1970));
        std::tm parts{};
        ::gmtime_r(&seconds, &parts);
        char text[40];
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S +0000", &parts);
        return text;
    }

    const CFAbsoluteTime time;
};

CFAbsoluteTime CFAbsoluteTimeGetCurrent() {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    // Unix-epoch seconds from the system clock, shifted back by the 1970 offset onto the 2001
    // scale.
    return std::chrono::duration<double>(sinceEpoch).count() - kCFAbsoluteTimeIntervalSince1970;
}

CFTypeID CFDateGetTypeID() {
    static const CFTypeID typeID = CFRuntimeRegisterType("CFDate");
    return typeID;
}

CFDateRef CFDateCreate(CFAllocatorRef, CFAbsoluteTime at) { return new CFDateObject(at); }

CFAbsoluteTime CFDateGetAbsoluteTime(CFDateRef theDate) {
    CFRuntimeRequire(theDate, "CFDateGetAbsoluteTime");
    return theDate->time;
}

// The context argument is unused.
CFComparisonResult CFDateCompare(CFDateRef theDate, CFDateRef otherDate, void*) {
    const CFAbsoluteTime a = CFDateGetAbsoluteTime(theDate);
    const CFAbsoluteTime b = CFDateGetAbsoluteTime(otherDate);
    return a < b ? kCFCompareLessThan : a > b ? kCFCompareGreaterThan : kCFCompareEqualTo;
}
