/*
 * Builds and reads Core Foundation arrays. New arrays are made either from wrappers' references or
 * from texts through temporary string wrappers. They use element callbacks looked up once from the
 * Core Foundation bundle, and the wrapper adopts each new array. Readers first check for an empty
 * wrapper: Count answers 0 and Value null, so the loops in VariantValue and StringValues do
 * nothing. CFMutableArray appends and sets through the same reference, cast back to the mutable
 * type.
 */
#include "wrappers/CoreFoundation/CFArray.h"

#include <deque>

#include "platform/corefoundation/CFBundle.h"
#include "wrappers/CoreFoundation/CFString.h"
#include "wrappers/CoreFoundation/CFText.h"

namespace CoreFoundation {

namespace {

CFArrayRef NewArray(const std::vector<const CFType*>& values) {
    std::vector<const void*> refs;
    refs.reserve(values.size());
    // Every pointer in the list must point to a wrapper. Its reference only has to live until
    // CFArrayCreate returns, since the callbacks retain each element.
    for (const CFType* value : values) refs.push_back(value->Reference());
    return CFArrayCreate(kCFAllocatorDefault, refs.data(), static_cast<CFIndex>(refs.size()),
                         CFArray::DefaultCallbacks());
}

CFArrayRef NewStringArray(const std::vector<std::string>& texts) {
    std::deque<CFString> strings;  // wrappers stay where they are made
    for (const std::string& text : texts) strings.emplace_back(text);
    std::vector<const CFType*> values;
    for (const CFString& string : strings) values.push_back(&string);
    // The temporary strings live until NewArray returns. After that only the array's own retains
    // keep them.
    return NewArray(values);
}

}  // namespace

// The created array comes with one retain, which the wrapper adopts.
CFArray::CFArray(const std::vector<const CFType*>& values) : CFArray(NewArray(values), true) {}

CFArray::CFArray(const std::vector<std::string>& texts) : CFArray(NewStringArray(texts), true) {}

CFTypeID CFArray::ClassTypeID() {
    static const CFTypeID typeID = CFArrayGetTypeID();
    return typeID;
}

const CFArrayCallBacks* CFArray::DefaultCallbacks() {
    // The lambda runs once, on the first call. Later calls return the kept pointer.
    static const CFArrayCallBacks* const callbacks = [] {
        CFBundleRef bundle =
            CFBundleGetBundleWithIdentifier(TemporaryString("com.apple.CoreFoundation"));
        const void* found =
            bundle ? CFBundleGetDataPointerForName(bundle, TemporaryString("kCFTypeArrayCallBacks"))
                   : nullptr;
        // The exported symbol is the callback structure itself, so its address is the pointer
        // wanted.
        return static_cast<const CFArrayCallBacks*>(found);
    }();
    return callbacks;
}

Variant CFArray::VariantValue() const {
    Variant::List values;
    const CFIndex count = Count();
    values.reserve(static_cast<std::size_t>(count));
    for (CFIndex i = 0; i < count; ++i)
        values.push_back(CFArrayExtension::CFValue(*this, i)->VariantValue());
    return values;
}

framework::Ref<CFArray> CFArray::Clone() const {
    // A wrapper that holds nothing gives a new wrapper that also holds nothing, not a null Ref.
    if (*this == nullptr) return framework::Ref<CFArray>::Make();
    return framework::Ref<CFArray>::Make(
        CFArrayCreateCopy(kCFAllocatorDefault, static_cast<CFArrayRef>(Reference())), true);
}

CFIndex CFArray::Count() const {
    return *this == nullptr ? 0 : CFArrayGetCount(static_cast<CFArrayRef>(Reference()));
}

CFTypeRef CFArray::Value(CFIndex index) const {
    if (*this == nullptr) return nullptr;
    // With a count of 3, indexes 0 to 2 are read and 3 raises.
    if (index < 0 || index >= Count()) {
        throw framework::OutOfBoundsException("Index " + std::to_string(index) +
                                              " is outside the array.");
    }
    return CFArrayGetValueAtIndex(static_cast<CFArrayRef>(Reference()), index);
}

std::vector<std::string> CFArray::StringValues() const {
    std::vector<std::string> texts;
    const CFIndex count = Count();
    texts.reserve(static_cast<std::size_t>(count));
    for (CFIndex i = 0; i < count; ++i) {
        // A string, as nearly every value of a flavor list is, is read without a wrapper.
        const CFTypeRef value = Value(i);
        // Strings are read directly. Any other value, or null, goes through the wrapper's
        // VariantValue and then its text.
        if (value && CFGetTypeID(value) == CFStringGetTypeID())
            texts.push_back(TextOf(static_cast<CFStringRef>(value)));
        else
            texts.push_back(CFArrayExtension::CFValue(*this, i)->VariantValue().StringValue());
    }
    return texts;
}

framework::MemoryBlock CFArray::GetValuesAsCArray(const std::vector<const CFType*>& values) {
    std::vector<CFTypeRef> refs;
    refs.reserve(values.size());
    for (const CFType* value : values) refs.push_back(value->Reference());
    // Three references give 24 bytes with 8-byte pointers. The references are copied but not
    // retained.
    return framework::MemoryBlock(refs.data(), refs.size() * sizeof(CFTypeRef));
}

CFMutableArray::CFMutableArray(CFIndex capacity)
    : CFArray(CFArrayCreateMutable(kCFAllocatorDefault, capacity, DefaultCallbacks()), true) {}

CFMutableArrayRef CFMutableArray::MutableReference() const {
    // The reference is stored as an immutable array. The cast recovers the mutable type that the
    // append and set calls need.
    return const_cast<CFMutableArrayRef>(static_cast<CFArrayRef>(Reference()));
}

void CFMutableArray::Append(const CFType& value) { AppendPtr(value.Reference()); }

void CFMutableArray::AppendPtr(CFTypeRef value) {
    // Appending to a wrapper that holds nothing does nothing.
    if (*this != nullptr) CFArrayAppendValue(MutableReference(), value);
}

void CFMutableArray::SetValue(CFIndex index, const CFType& value) {
    if (*this == nullptr) return;
    // The count itself is allowed: with 3 elements, index 3 appends and index 4 raises.
    if (index < 0 || index > Count()) {
        throw framework::OutOfBoundsException("Index " + std::to_string(index) +
                                              " is outside the array.");
    }
    CFArraySetValueAtIndex(MutableReference(), index, value.Reference());
}

framework::Ref<CFType> CFArrayExtension::CFValue(const CFArray& array, CFIndex index) {
    return CFType::NewObject(array.Value(index), false, 0);
}

}  // namespace CoreFoundation
