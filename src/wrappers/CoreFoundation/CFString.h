#pragma once
// String wrappers.

#include <string>
#include <string_view>

#include "platform/corefoundation/CFString.h"
#include "wrappers/CoreFoundation/CFType.h"

namespace CoreFoundation {

class CFString : public CFType, public CFPropertyList {
public:
    CFString() = default;
    CFString(CFTypeRef ref, bool hasOwnership) : CFType(ref, hasOwnership, ClassTypeID()) {}
    // A new string holding the text.
    explicit CFString(std::string_view text);
    // Adopts the reference with a retain of its own (the caller keeps its reference).
    static framework::Ref<CFString> FromReference(CFStringRef ref);

    static CFTypeID ClassTypeID();
    CFTypeID ClassID() const override { return ClassTypeID(); }
    Variant VariantValue() const override { return StringValue(); }
    CFTypeRef Reference() const noexcept override { return CFType::Reference(); }

    // The reference with one extra retain, which the caller gives back; null when the
    // wrapper holds none.
    CFStringRef RetainedReference() const;
    // The text; empty when the wrapper holds none.
    std::string StringValue() const;
};

class CFMutableString : public CFString {
public:
    // A new empty mutable string.
    CFMutableString();
    CFMutableString(CFTypeRef ref, bool hasOwnership) : CFString(ref, hasOwnership) {}
    // A new mutable string holding the text.
    explicit CFMutableString(std::string_view text);

    void Append(std::string_view text);
    // Case mapping with the system locale.
    void ToLowercase();
    void ToUppercase();

private:
    CFMutableStringRef MutableReference() const;
};

// CFRetain when not null; returns the reference.
CFStringRef CFStringRetain(CFStringRef ref);

}  // namespace CoreFoundation
