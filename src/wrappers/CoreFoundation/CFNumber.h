#pragma once
// Number wrappers.

#include <cstdint>

#include "platform/corefoundation/CFNumber.h"
#include "wrappers/CoreFoundation/CFType.h"

namespace CoreFoundation {

class CFNumber : public CFType, public CFPropertyList {
public:
    CFNumber(CFTypeRef ref, bool hasOwnership) : CFType(ref, hasOwnership, ClassTypeID()) {}
    // A new number from a whole number (64-bit), a floating-point number (double) or a
    // Boolean (0 or 1); any other value raises TypeMismatchException.
    explicit CFNumber(const Variant& value);

    // Wrappers of the special values.
    static framework::Ref<CFNumber> NaN();
    static framework::Ref<CFNumber> NegativeInfinity();
    static framework::Ref<CFNumber> PositiveInfinity();

    static CFTypeID ClassTypeID();
    CFTypeID ClassID() const override { return ClassTypeID(); }
    Variant VariantValue() const override { return Value(); }
    CFTypeRef Reference() const noexcept override { return CFType::Reference(); }

    // Each gives 0 (false for the tests) when the wrapper holds nothing; a value that
    // the type cannot hold comes out cut or rounded, as Core Foundation converts it.
    double DoubleValue() const;
    std::int64_t Int64Value() const;
    std::int32_t IntegerValue() const;
    bool IsFloat() const;
    // True for not-a-number and the two infinities.
    bool SpecialValue() const;
    CFNumberType Type() const;
    // A double for a floating-point number, else a 64-bit whole number; nothing when the
    // wrapper holds nothing.
    Variant Value() const;

private:
    CFNumberRef NumberReference() const { return static_cast<CFNumberRef>(Reference()); }
};

}  // namespace CoreFoundation
