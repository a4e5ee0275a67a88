/*
 * Builds immutable and mutable dictionaries whose key and value callbacks retain and compare Core
 * Foundation objects. Reads return 0, false or the fallback when the wrapper holds nothing. Keys,
 * Lookup and Value wrap each reference they return through NewObject without ownership, because
 * the Get functions give no retain. Value builds on Lookup, and VariantValue builds on Keys and
 * Value.
 */
#include "wrappers/CoreFoundation/CFDictionary.h"

#include <cassert>

namespace CoreFoundation {

namespace {

CFDictionaryRef NewDictionary(const std::vector<const CFType*>& keys,
                              const std::vector<const CFType*>& values) {
    // Only the assert checks the two lengths. Each list is read by index, so keys[i] pairs with
    // values[i].
    assert(keys.size() == values.size());
    std::vector<const void*> keyRefs, valueRefs;
    for (const CFType* key : keys) keyRefs.push_back(key->Reference());
    for (const CFType* value : values) valueRefs.push_back(value->Reference());
    // With the type callbacks, the new dictionary retains every key and value, so the caller's
    // wrappers may go away afterwards.
    return CFDictionaryCreate(kCFAllocatorDefault, keyRefs.data(), valueRefs.data(),
                              static_cast<CFIndex>(keyRefs.size()), &kCFTypeDictionaryKeyCallBacks,
                              &kCFTypeDictionaryValueCallBacks);
}

CFMutableDictionaryRef NewMutableDictionary() {
    return CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                     &kCFTypeDictionaryValueCallBacks);
}

}  // namespace

framework::Ref<CFDictionary> CFDictionary::CreateCopy(const CFDictionary& source) {
    const auto ref = static_cast<CFDictionaryRef>(source.Reference());
    // A source that holds nothing gives a wrapper that holds nothing, not an empty dictionary.
    return framework::Ref<CFDictionary>::Make(
        ref ? CFDictionaryCreateCopy(kCFAllocatorDefault, ref) : nullptr, true);
}

CFDictionary::CFDictionary(const std::vector<const CFType*>& keys,
                           const std::vector<const CFType*>& values)
    : CFDictionary(NewDictionary(keys, values), true) {}

CFTypeID CFDictionary::ClassTypeID() {
    static const CFTypeID typeID = CFDictionaryGetTypeID();
    return typeID;
}

Variant CFDictionary::VariantValue() const {
    Variant::List pairs;
    for (const framework::Ref<CFType>& key : Keys()) {
        // Each pair is a two-element list. For one key "a" holding 1, the result is [["a", 1]],
        // and it costs one lookup per key.
        pairs.push_back(Variant::List{key->VariantValue(), Value(*key)->VariantValue()});
    }
    return pairs;
}

CFIndex CFDictionary::Count() const {
    return *this == nullptr ? 0 : CFDictionaryGetCount(static_cast<CFDictionaryRef>(Reference()));
}

bool CFDictionary::HasKey(const CFType& key) const {
    return *this != nullptr &&
           CFDictionaryContainsKey(static_cast<CFDictionaryRef>(Reference()), key.Reference());
}

bool CFDictionary::HasValue(const CFType& value) const {
    return *this != nullptr &&
           CFDictionaryContainsValue(static_cast<CFDictionaryRef>(Reference()), value.Reference());
}

std::vector<framework::Ref<CFType>> CFDictionary::Keys() const {
    std::vector<const void*> keys(static_cast<std::size_t>(Count()));
    // An empty dictionary skips the call, so the system function never receives the buffer of an
    // empty vector.
    if (!keys.empty()) {
        CFDictionaryGetKeysAndValues(static_cast<CFDictionaryRef>(Reference()), keys.data(),
                                     nullptr);
    }
    std::vector<framework::Ref<CFType>> wrapped;
    // The keys come without a retain, so each wrapper is made without ownership and relies on the
    // dictionary keeping the key alive.
    for (const void* key : keys) wrapped.push_back(NewObject(key, false, 0));
    return wrapped;
}

framework::Ref<CFType> CFDictionary::Lookup(const CFType& key,
                                            framework::Ref<CFType> fallback) const {
    const void* value = nullptr;
    // Absence and a wrapper that holds nothing are handled alike, and both return the caller's
    // fallback as it is.
    if (*this == nullptr ||
        !CFDictionaryGetValueIfPresent(static_cast<CFDictionaryRef>(Reference()), key.Reference(),
                                       &value)) {
        return fallback;
    }
    return NewObject(value, false, 0);
}

framework::Ref<CFType> CFDictionary::Value(const CFType& key) const {
    // A null fallback lets an empty result mean the key is absent, and that is turned into the
    // exception.
    framework::Ref<CFType> value = Lookup(key, nullptr);
    if (!value) throw framework::KeyNotFoundException("The dictionary has no such key.");
    return value;
}

CFMutableDictionary::CFMutableDictionary() : CFDictionary(NewMutableDictionary(), true) {}

framework::Ref<CFMutableDictionary> CFMutableDictionary::CreateMutableCopy(
    const CFDictionary& source) {
    const auto ref = static_cast<CFDictionaryRef>(source.Reference());
    // A source that holds nothing gives a new empty mutable dictionary. Capacity 0 places no limit
    // on size.
    return framework::Ref<CFMutableDictionary>::Make(
        ref ? CFDictionaryCreateMutableCopy(kCFAllocatorDefault, 0, ref) : NewMutableDictionary(),
        true);
}

CFMutableDictionaryRef CFMutableDictionary::MutableReference() const {
    return const_cast<CFMutableDictionaryRef>(static_cast<CFDictionaryRef>(Reference()));
}

void CFMutableDictionary::Clear() {
    if (*this != nullptr) CFDictionaryRemoveAllValues(MutableReference());
}

void CFMutableDictionary::Remove(const CFType& key) {
    // A key wrapper that holds nothing is ignored, so no null key reaches the remove call.
    if (*this != nullptr && key != nullptr)
        CFDictionaryRemoveValue(MutableReference(), key.Reference());
}

void CFMutableDictionary::SetValue(const CFType& key, const CFType& value) {
    // Setting a key that is already present replaces its value, and the dictionary releases the
    // old one.
    if (*this != nullptr)
        CFDictionarySetValue(MutableReference(), key.Reference(), value.Reference());
}

}  // namespace CoreFoundation
