/*
 * Implements immutable numbers that normalize each C-type code to one of six fixed-size types,
 * storing whole numbers as long long and floating-point ones as double. FixedType does that
 * mapping for both creation and extraction. Read copies bytes in with memcpy, and Write and
 * WriteWhole copy them out while reporting whether the value survived exactly. Equality, hashing
 * and CFNumberCompare compare exactly when both sides are whole and go through double otherwise,
 * with NaN equal to NaN.
 */
#include "platform/corefoundation/CFNumber.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "platform/corefoundation/CFRuntime.h"

// A whole number is kept as a 64-bit integer, a floating-point one as a double; the type
// it reports is the fixed-size type of what it was made from.
struct CFNumberObject : CFRuntimeObject {
    // Only one of whole and real carries the value, chosen by fixedType; callers pass 0 for the
    // other.
    CFNumberObject(CFNumberType fixedType, long long whole, double real)
        : CFRuntimeObject(CFNumberGetTypeID()), type(fixedType), integer(whole), floating(real) {}

    bool IsFloat() const { return type == kCFNumberFloat32Type || type == kCFNumberFloat64Type; }
    double AsDouble() const { return IsFloat() ? floating : static_cast<double>(integer); }

    bool Equal(const CFRuntimeObject& other) const override {
        const auto& that = static_cast<const CFNumberObject&>(other);
        // Two whole numbers compare as 64-bit integers, so values above 2^53 that round to the
        // same double stay distinct; a mixed pair compares as doubles, so 3 equals 3.0.
        if (!IsFloat() && !that.IsFloat()) return integer == that.integer;
        return AsDouble() == that.AsDouble() ||
               (std::isnan(AsDouble()) && std::isnan(that.AsDouble()));
    }
    CFHashCode Hash() const override {
        const double value = AsDouble();
        // Truncating to an integer keeps the hash in step with Equal across kinds: 3 and 3.0 both
        // hash to 3, and 2.5 hashes to 2. NaN and the infinities hash to 0.
        return std::isfinite(value) ? static_cast<CFHashCode>(static_cast<long long>(value)) : 0;
    }
    std::string Describe() const override {
        if (!IsFloat()) return std::to_string(integer);
        const double value = floating;
        if (std::isnan(value)) return "nan";
        if (std::isinf(value)) return value > 0 ? "+infinity" : "-infinity";
        char text[32];
        // %.17g prints enough significant digits for the double to read back unchanged; for
        // example, 0.1 prints as 0.10000000000000001.
        std::snprintf(text, sizeof text, "%.17g", value);
        return text;
    }

    const CFNumberType type;
    const long long integer;
    const double floating;
};

// These shared constants are built at static initialization as 64-bit floats and never freed.
const CFNumberRef kCFNumberNaN =
    new CFNumberObject(kCFNumberFloat64Type, 0, std::numeric_limits<double>::quiet_NaN());
const CFNumberRef kCFNumberNegativeInfinity =
    new CFNumberObject(kCFNumberFloat64Type, 0, -std::numeric_limits<double>::infinity());
const CFNumberRef kCFNumberPositiveInfinity =
    new CFNumberObject(kCFNumberFloat64Type, 0, std::numeric_limits<double>::infinity());

namespace {

// The fixed-size type behind each C type of this machine (LP64), or 0 for no type.
CFNumberType FixedType(CFNumberType type) {
    // On this LP64 mapping, long, CFIndex and NSInteger become 64-bit integers and CGFloat becomes
    // a 64-bit float. Any other code, including 0, gives 0, which both callers treat as failure.
    switch (type) {
        case kCFNumberSInt8Type:
        case kCFNumberCharType: return kCFNumberSInt8Type;
        case kCFNumberSInt16Type:
        case kCFNumberShortType: return kCFNumberSInt16Type;
        case kCFNumberSInt32Type:
        case kCFNumberIntType: return kCFNumberSInt32Type;
        case kCFNumberSInt64Type:
        case kCFNumberLongType:
        case kCFNumberLongLongType:
        case kCFNumberCFIndexType:
        case kCFNumberNSIntegerType: return kCFNumberSInt64Type;
        case kCFNumberFloat32Type:
        case kCFNumberFloatType: return kCFNumberFloat32Type;
        case kCFNumberFloat64Type:
        case kCFNumberDoubleType:
        case kCFNumberCGFloatType: return kCFNumberFloat64Type;
        default: return 0;
    }
}

template <class T>
T Read(const void* valuePtr) {
    T value;
    // memcpy avoids placing alignment or aliasing demands on the caller's buffer.
    std::memcpy(&value, valuePtr, sizeof value);
    return value;
}

// Stores `value` as T; false when T cannot hold it exactly.
template <class T, class V>
bool Write(V value, void* valuePtr) {
    const T converted = static_cast<T>(value);
    std::memcpy(valuePtr, &converted, sizeof converted);
    // The converted value is always stored, even when false is returned. Loss is found by
    // converting back: 0.1 stored as float reads back as 0.100000001490116…, so the call returns
    // false.
    return static_cast<V>(converted) == value;
}

template <class T>
bool WriteWhole(const CFNumberObject* number, void* valuePtr) {
    // A whole source goes through Write, so 300 requested as int8_t stores the wrapped value 44
    // and returns false.
    if (!number->IsFloat()) return Write<T>(number->integer, valuePtr);
    const double value = number->floating;
    // The range is checked before the cast, because converting a non-finite or out-of-range double
    // to an integer is undefined. When it does not fit, 0 is stored.
    const bool fits = std::isfinite(value) &&
                      value >= static_cast<double>(std::numeric_limits<T>::min()) &&
                      value <= static_cast<double>(std::numeric_limits<T>::max());
    const T converted = fits ? static_cast<T>(value) : T{};
    std::memcpy(valuePtr, &converted, sizeof converted);
    // A fraction passes the range test but fails here: 2.5 into int32_t stores 2 and returns
    // false.
    return fits && static_cast<double>(converted) == value;
}

using cfruntime::Object;

}  // namespace

CFTypeID CFNumberGetTypeID() {
    static const CFTypeID typeID = CFRuntimeRegisterType("CFNumber");
    return typeID;
}

CFNumberRef CFNumberCreate(CFAllocatorRef, CFNumberType theType, const void* valuePtr) {
    CFRuntimeRequire(valuePtr, "CFNumberCreate");
    // The normalized type is what the object stores and what CFNumberGetType reports, so
    // kCFNumberIntType comes back as kCFNumberSInt32Type.
    const CFNumberType type = FixedType(theType);
    switch (type) {
        // Each case reads exactly the width of the normalized type and widens it into the object's
        // long long or double.
        case kCFNumberSInt8Type: return new CFNumberObject(type, Read<std::int8_t>(valuePtr), 0);
        case kCFNumberSInt16Type: return new CFNumberObject(type, Read<std::int16_t>(valuePtr), 0);
        case kCFNumberSInt32Type: return new CFNumberObject(type, Read<std::int32_t>(valuePtr), 0);
        case kCFNumberSInt64Type: return new CFNumberObject(type, Read<std::int64_t>(valuePtr), 0);
        case kCFNumberFloat32Type: return new CFNumberObject(type, 0, Read<float>(valuePtr));
        case kCFNumberFloat64Type: return new CFNumberObject(type, 0, Read<double>(valuePtr));
        // An unknown type code fails only after valuePtr has passed the null check.
        default: return nullptr;
    }
}

CFNumberType CFNumberGetType(CFNumberRef number) { return Object(number, "CFNumberGetType")->type; }

CFIndex CFNumberGetByteSize(CFNumberRef number) {
    // The stored type is always one of the six fixed types, so the default covers 64-bit integers
    // and 64-bit floats.
    switch (Object(number, "CFNumberGetByteSize")->type) {
        case kCFNumberSInt8Type: return 1;
        case kCFNumberSInt16Type: return 2;
        case kCFNumberSInt32Type:
        case kCFNumberFloat32Type: return 4;
        default: return 8;
    }
}

Boolean CFNumberIsFloatType(CFNumberRef number) {
    return Object(number, "CFNumberIsFloatType")->IsFloat();
}

Boolean CFNumberGetValue(CFNumberRef number, CFNumberType theType, void* valuePtr) {
    const CFNumberObject* object = Object(number, "CFNumberGetValue");
    CFRuntimeRequire(valuePtr, "CFNumberGetValue");
    switch (FixedType(theType)) {
        case kCFNumberSInt8Type: return WriteWhole<std::int8_t>(object, valuePtr);
        case kCFNumberSInt16Type: return WriteWhole<std::int16_t>(object, valuePtr);
        case kCFNumberSInt32Type: return WriteWhole<std::int32_t>(object, valuePtr);
        case kCFNumberSInt64Type: return WriteWhole<std::int64_t>(object, valuePtr);
        case kCFNumberFloat32Type: {
            const double value = object->AsDouble();
            // A NaN never compares equal to its own round trip, so the isnan test turns it into
            // success. A double too large for float becomes infinity and reports false, as does an
            // integer like 2^24+1 that float rounds.
            return Write<float>(value, valuePtr) || std::isnan(value);
        }
        case kCFNumberFloat64Type:
            return Write<double>(object->AsDouble(), valuePtr) || std::isnan(object->AsDouble());
        default: return false;
    }
}

// The context argument is ignored.
CFComparisonResult CFNumberCompare(CFNumberRef number, CFNumberRef otherNumber, void*) {
    const CFNumberObject* a = Object(number, "CFNumberCompare");
    const CFNumberObject* b = Object(otherNumber, "CFNumberCompare");
    if (!a->IsFloat() && !b->IsFloat()) {
        return a->integer < b->integer   ? kCFCompareLessThan
               : a->integer > b->integer ? kCFCompareGreaterThan
                                         : kCFCompareEqualTo;
    }
    // NaN sorts below every other value and equals itself.
    const double x = a->AsDouble(), y = b->AsDouble();
    if (std::isnan(x) || std::isnan(y)) {
        return std::isnan(x) && std::isnan(y) ? kCFCompareEqualTo
               : std::isnan(x)                ? kCFCompareLessThan
                                              : kCFCompareGreaterThan;
    }
    // Mixed kinds compare as doubles here, so an integer 2^53+1 compares equal to a float 2^53.
    return x < y ? kCFCompareLessThan : x > y ? kCFCompareGreaterThan : kCFCompareEqualTo;
}
