/*
 * Creates dates at a given absolute time, or now, and reads them back. A wrapper that holds
 * nothing reads as 0, so ToDate then gives the reference date.
 */
#include "wrappers/CoreFoundation/CFDate.h"

#include <cmath>

namespace CoreFoundation {

CFDate::CFDate() : CFDate(CurrentAbsoluteTime()) {}

CFDate::CFDate(CFAbsoluteTime seconds) : CFDate(CFDateCreate(kCFAllocatorDefault, seconds), true) {}

CFAbsoluteTime CFDate::CurrentAbsoluteTime() { return CFAbsoluteTimeGetCurrent(); }

CFTypeID CFDate::ClassTypeID() {
    static const CFTypeID typeID = CFDateGetTypeID();
    return typeID;
}

CFAbsoluteTime CFDate::AbsoluteTime() const {
    return *this == nullptr ? 0 : CFDateGetAbsoluteTime(static_cast<CFDateRef>(Reference()));
}

framework::Date CFDate::ToDate() const {
    // floor rounds down before 1970 too: -978307201.5 plus the interval is -1.5, which becomes -2,
    // where a plain cast would give -1.
    return framework::Date(
        static_cast<std::time_t>(std::floor(AbsoluteTime() + kCFAbsoluteTimeIntervalSince1970)));
}

}  // namespace CoreFoundation
