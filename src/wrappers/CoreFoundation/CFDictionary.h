#pragma once
// Dictionary wrappers. Keys and values are Core Foundation objects, retained by the
// dictionary and compared with CFEqual.

#include <vector>

#include "platform/corefoundation/CFDictionary.h"
#include "wrappers/CoreFoundation/CFType.h"

namespace CoreFoundation {

class CFDictionary : public CFType, public CFPropertyList {
public:
    CFDictionary() = default;
    CFDictionary(CFTypeRef ref, bool hasOwnership) : CFType(ref, hasOwnership, ClassTypeID()) {}
    // A new dictionary of keys[i] -> values[i]; the lists have the same length.
    CFDictionary(const std::vector<const CFType*>& keys, const std::vector<const CFType*>& values);

    // A new immutable copy (holding nothing for a dictionary that holds nothing).
    static framework::Ref<CFDictionary> CreateCopy(const CFDictionary& source);

    static CFTypeID ClassTypeID();
    CFTypeID ClassID() const override { return ClassTypeID(); }
    // A list of two-element lists, key value and value value, in the dictionary's order.
    Variant VariantValue() const override;
    CFTypeRef Reference() const noexcept override { return CFType::Reference(); }

    // 0 when the wrapper holds nothing.
    CFIndex Count() const;
    bool HasKey(const CFType& key) const;
    bool HasValue(const CFType& value) const;
    // The keys, each wrapped by its type, in the dictionary's order.
    std::vector<framework::Ref<CFType>> Keys() const;
    // The value under the key wrapped by its type, or `fallback` when absent.
    framework::Ref<CFType> Lookup(const CFType& key, framework::Ref<CFType> fallback) const;
    // The value under the key; raises KeyNotFoundException when absent.
    framework::Ref<CFType> Value(const CFType& key) const;
};

class CFMutableDictionary : public CFDictionary {
public:
    CFMutableDictionary(CFTypeRef ref, bool hasOwnership) : CFDictionary(ref, hasOwnership) {}
    // A new empty mutable dictionary.
    CFMutableDictionary();
    // A new mutable copy (empty for a dictionary that holds nothing).
    static framework::Ref<CFMutableDictionary> CreateMutableCopy(const CFDictionary& source);

    void Clear();
    void Remove(const CFType& key);
    void SetValue(const CFType& key, const CFType& value);

private:
    CFMutableDictionaryRef MutableReference() const;
};

}  // namespace CoreFoundation
