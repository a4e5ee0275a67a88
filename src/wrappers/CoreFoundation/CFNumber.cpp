/*
 * Makes numbers from variants and reads them back in several widths. NewNumber stores doubles as
 * 64-bit floats and whole numbers and Booleans as 64-bit integers. Value follows the stored kind,
 * so a number round-trips to the variant type it came from, except a Boolean, which comes back as
 * 0 or 1. The special constants are wrapped without ownership.
 */
#include "wrappers/CoreFoundation/CFNumber.h"

#include <cmath>

namespace CoreFoundation {

namespace {

CFNumberRef NewNumber(const Variant& value) {
    // The check for double comes first, so a double variant is never stored as a whole number.
    if (value.Holds<double>()) {
        return CFNumberCreate(kCFAllocatorDefault, kCFNumberFloat64Type, &value.Get<double>());
    }
    std::int64_t whole = 0;
    if (value.Holds<std::int64_t>()) {
        whole = value.Get<std::int64_t>();
    } else if (value.Holds<bool>()) {
        // A Boolean becomes the integer 1 or 0, so true and false read back as whole numbers, not
        // as Booleans.
        whole = value.Get<bool>() ? 1 : 0;
    } else {
        throw framework::TypeMismatchException("A number is made from a number or a Boolean.");
    }
    return CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt64Type, &whole);
}

framework::Ref<CFNumber> Constant(CFNumberRef number) {
    // The special values are shared constants, so the wrapper takes no ownership and releases
    // none.
    return framework::Ref<CFNumber>::Make(number, false);
}

}  // namespace

CFNumber::CFNumber(const Variant& value) : CFNumber(NewNumber(value), true) {}

framework::Ref<CFNumber> CFNumber::NaN() { return Constant(kCFNumberNaN); }
framework::Ref<CFNumber> CFNumber::NegativeInfinity() {
    return Constant(kCFNumberNegativeInfinity);
}
framework::Ref<CFNumber> CFNumber::PositiveInfinity() {
    return Constant(kCFNumberPositiveInfinity);
}

CFTypeID CFNumber::ClassTypeID() {
    static const CFTypeID typeID = CFNumberGetTypeID();
    return typeID;
}

double CFNumber::DoubleValue() const {
    double value = 0;
    if (*this != nullptr) CFNumberGetValue(NumberReference(), kCFNumberFloat64Type, &value);
    return value;
}

std::int64_t CFNumber::Int64Value() const {
    std::int64_t value = 0;
    if (*this != nullptr) CFNumberGetValue(NumberReference(), kCFNumberSInt64Type, &value);
    return value;
}

std::int32_t CFNumber::IntegerValue() const {
    std::int32_t value = 0;
    if (*this != nullptr) CFNumberGetValue(NumberReference(), kCFNumberSInt32Type, &value);
    return value;
}

bool CFNumber::IsFloat() const {
    return *this != nullptr && CFNumberIsFloatType(NumberReference());
}

// IsFloat is tested first, so integer numbers are never converted just to test them; for NaN or
// ±infinity, isfinite is false.
bool CFNumber::SpecialValue() const { return IsFloat() && !std::isfinite(DoubleValue()); }

CFNumberType CFNumber::Type() const {
    return *this == nullptr ? 0 : CFNumberGetType(NumberReference());
}

Variant CFNumber::Value() const {
    if (*this == nullptr) return {};
    // A float gives a double even when it holds a whole value, such as 2.0; only integer types
    // give an int64.
    if (IsFloat()) return DoubleValue();
    return Int64Value();
}

}  // namespace CoreFoundation
