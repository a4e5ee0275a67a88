#pragma once
// Date wrappers: absolute times, seconds since 2001-01-01 00:00:00 UTC.

#include "platform/corefoundation/CFDate.h"
#include "platform/framework/Date.h"
#include "wrappers/CoreFoundation/CFType.h"

namespace CoreFoundation {

class CFDate : public CFType, public CFPropertyList {
public:
    CFDate(CFTypeRef ref, bool hasOwnership) : CFType(ref, hasOwnership, ClassTypeID()) {}
    // A new date for now.
    CFDate();
    // A new date at the absolute time.
    explicit CFDate(CFAbsoluteTime seconds);

    static CFAbsoluteTime CurrentAbsoluteTime();
    // Seconds from 1904-01-01 00:00:00 UTC to the reference date.
    static constexpr CFTimeInterval AbsoluteTimeIntervalSince1904 = 3061152000.0;

    static CFTypeID ClassTypeID();
    CFTypeID ClassID() const override { return ClassTypeID(); }
    CFTypeRef Reference() const noexcept override { return CFType::Reference(); }

    // 0 when the wrapper holds nothing.
    CFAbsoluteTime AbsoluteTime() const;
    // The framework's date for the same moment, to the whole second below.
    framework::Date ToDate() const;
};

}  // namespace CoreFoundation
