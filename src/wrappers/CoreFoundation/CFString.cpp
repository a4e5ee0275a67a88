/*
 * Wraps immutable and mutable strings. Text goes in through NewStringReference, which repairs
 * invalid UTF-8, and comes out through TextOf. The mutable edits do nothing when the wrapper holds
 * nothing, and case mapping uses the system locale.
 */
#include "wrappers/CoreFoundation/CFString.h"

#include "wrappers/CoreFoundation/CFText.h"

namespace CoreFoundation {

CFString::CFString(std::string_view text) : CFString(NewStringReference(text), true) {}

framework::Ref<CFString> CFString::FromReference(CFStringRef ref) {
    // The added retain becomes the wrapper's own, so the caller keeps and later releases its own
    // reference; null passes through and gives an empty wrapper.
    return framework::Ref<CFString>::Make(CFStringRetain(ref), true);
}

CFTypeID CFString::ClassTypeID() {
    static const CFTypeID typeID = CFStringGetTypeID();
    return typeID;
}

CFStringRef CFString::RetainedReference() const {
    return CFStringRetain(static_cast<CFStringRef>(Reference()));
}

std::string CFString::StringValue() const {
    // The extra retain keeps the string alive while TextOf reads it, and it is released right
    // after.
    CFStringRef ref = RetainedReference();
    std::string text = TextOf(ref);
    if (ref) CFRelease(ref);
    return text;
}

CFStringRef CFStringRetain(CFStringRef ref) {
    if (ref) CFRetain(ref);
    return ref;
}

CFMutableString::CFMutableString()
    : CFString(CFStringCreateMutable(kCFAllocatorDefault, 0), true) {}

CFMutableString::CFMutableString(std::string_view text) : CFMutableString() { Append(text); }

CFMutableStringRef CFMutableString::MutableReference() const {
    return const_cast<CFMutableStringRef>(static_cast<CFStringRef>(Reference()));
}

void CFMutableString::Append(std::string_view text) {
    if (*this == nullptr) return;
    // The text becomes a temporary string first, which also repairs invalid UTF-8. It is released
    // when the method returns, after the append has used it.
    CFString appended(text);
    CFStringAppend(MutableReference(), static_cast<CFStringRef>(appended.Reference()));
}

void CFMutableString::ToLowercase() {
    if (*this != nullptr) CFStringLowercase(MutableReference(), CFLocaleGetSystem());
}

void CFMutableString::ToUppercase() {
    if (*this != nullptr) CFStringUppercase(MutableReference(), CFLocaleGetSystem());
}

}  // namespace CoreFoundation
