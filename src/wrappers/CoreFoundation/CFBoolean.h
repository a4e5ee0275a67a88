#pragma once
// Boolean wrappers around the two exported Boolean constants.

#include "platform/corefoundation/CFBoolean.h"
#include "wrappers/CoreFoundation/CFType.h"

namespace CoreFoundation {

class CFBoolean : public CFType, public CFPropertyList {
public:
    CFBoolean(CFTypeRef ref, bool hasOwnership) : CFType(ref, hasOwnership, ClassTypeID()) {}

    // A new wrapper, without ownership, around the constant "kCFBooleanTrue" or
    // "kCFBooleanFalse" of the bundle "com.apple.Carbon"; nothing when it is missing.
    static framework::Ref<CFBoolean> Get(bool value);
    // Get, done once and kept.
    static const framework::Ref<CFBoolean>& GetTrue();
    static const framework::Ref<CFBoolean>& GetFalse();

    static CFTypeID ClassTypeID();
    CFTypeID ClassID() const override { return ClassTypeID(); }
    Variant VariantValue() const override { return Value(); }
    CFTypeRef Reference() const noexcept override { return CFType::Reference(); }

    // False when the wrapper holds nothing.
    bool Value() const;
    explicit operator bool() const { return Value(); }
};

}  // namespace CoreFoundation
