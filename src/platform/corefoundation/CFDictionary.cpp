/*
 * Dictionaries are CFDictionaryObject, a vector of key and value pairs in insertion order that is
 * searched linearly, comparing hashes first and then equality. The callback structs given at
 * creation are kept as declared, for copies, and are converted into CFElementCallBacks that
 * retain, release, compare, hash and describe. Set retains on entry, and removal, clearing and
 * destruction release through the same callbacks, so the dictionary owns whatever its retain
 * callback took.
 */
#include "platform/corefoundation/CFDictionary.h"

#include <utility>
#include <vector>

#include "platform/corefoundation/CFCollection.h"

// Core Foundation object callbacks: CFRetain and CFRelease through the collection wrappers, plus
// CFCopyDescription, CFEqual and CFHash; values carry no hash.
const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks = {
    0, CFCollectionRetain, CFCollectionRelease, CFCopyDescription, CFEqual, CFHash};
const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks = {
    0, CFCollectionRetain, CFCollectionRelease, CFCopyDescription, CFEqual};

struct CFDictionaryObject : CFRuntimeObject {
    CFDictionaryObject(const CFDictionaryKeyCallBacks* keys,
                       const CFDictionaryValueCallBacks* values, bool isMutable)
        : CFRuntimeObject(CFDictionaryGetTypeID()), isMutable(isMutable) {
        // A null callbacks pointer leaves every CFElementCallBacks function null, so keys or
        // values are kept unretained and are compared and hashed by address.
        if (keys) {
            declaredKeys = *keys;
            keyCallBacks = {keys->retain, keys->release, keys->copyDescription, keys->equal,
                            keys->hash};
        }
        if (values) {
            declaredValues = *values;
            valueCallBacks = {values->retain, values->release, values->copyDescription,
                              values->equal};
        }
    }
    ~CFDictionaryObject() override { Clear(); }

    // Order does not matter: the counts must match, and each key must be found in the other
    // dictionary with a value equal under this dictionary's value callbacks.
    bool Equal(const CFRuntimeObject& other) const override {
        const auto& that = static_cast<const CFDictionaryObject&>(other);
        if (pairs.size() != that.pairs.size()) return false;
        for (const auto& [key, value] : pairs) {
            const auto found = that.Find(key);
            if (found == that.pairs.end() || !valueCallBacks.Equal(value, found->second)) {
                return false;
            }
        }
        return true;
    }
    // Only the count, which equal dictionaries always share because Equal requires the same size.
    CFHashCode Hash() const override { return pairs.size(); }
    std::string Describe() const override {
        std::vector<std::string> lines;
        for (const auto& [key, value] : pairs) {
            lines.push_back(keyCallBacks.Describe(key) + " = " + valueCallBacks.Describe(value) +
                            ";");
        }
        return CFCollectionDescription('{', lines, '}');
    }

    using Pairs = std::vector<std::pair<const void*, const void*>>;

    // Linear search; the hash comparison skips the equality callback whenever the hashes differ.
    Pairs::const_iterator Find(const void* key) const {
        const CFHashCode hash = keyCallBacks.Hash(key);
        for (auto it = pairs.begin(); it != pairs.end(); ++it) {
            if (keyCallBacks.Hash(it->first) == hash && keyCallBacks.Equal(it->first, key)) {
                return it;
            }
        }
        return pairs.end();
    }

    // The new value is retained before the old one is released, so setting the value already
    // stored cannot free it in between. An existing key keeps its stored key object, and the
    // passed key is not retained.
    void Set(const void* key, const void* value) {
        const void* newValue = valueCallBacks.Retain(value);
        const auto found = Find(key);
        if (found == pairs.end()) {
            pairs.emplace_back(keyCallBacks.Retain(key), newValue);
            return;
        }
        // Turns the const iterator into an index to reach a writable pair.
        auto& pair = pairs[static_cast<std::size_t>(found - pairs.begin())];
        const void* oldValue = std::exchange(pair.second, newValue);
        valueCallBacks.Release(oldValue);
    }

    // Swapping the pairs out first leaves the dictionary empty while the release callbacks run.
    void Clear() {
        Pairs removed;
        removed.swap(pairs);
        for (const auto& [key, value] : removed) {
            keyCallBacks.Release(key);
            valueCallBacks.Release(value);
        }
    }

    // Zeroed when null was given, so a copy built from them also gets null callbacks.
    CFDictionaryKeyCallBacks declaredKeys{};  // as given, for copies
    CFDictionaryValueCallBacks declaredValues{};
    CFElementCallBacks keyCallBacks;
    CFElementCallBacks valueCallBacks;
    Pairs pairs;  // in the order the keys were added
    const bool isMutable;
};

namespace {

using cfruntime::MutableObject;
using cfruntime::Object;

// Each pair goes through Set on the copy, so it is retained again by the copy's own callbacks.
CFDictionaryObject* CopyOf(CFDictionaryRef theDict, bool isMutable, const char* function) {
    const CFDictionaryObject* source = Object(theDict, function);
    auto* copy = new CFDictionaryObject(&source->declaredKeys, &source->declaredValues, isMutable);
    for (const auto& [key, value] : source->pairs) copy->Set(key, value);
    return copy;
}

}  // namespace

CFTypeID CFDictionaryGetTypeID() {
    static const CFTypeID typeID = CFRuntimeRegisterType("CFDictionary");
    return typeID;
}

CFDictionaryRef CFDictionaryCreate(CFAllocatorRef, const void** keys, const void** values,
                                   CFIndex numValues, const CFDictionaryKeyCallBacks* keyCallBacks,
                                   const CFDictionaryValueCallBacks* valueCallBacks) {
    // The arrays are checked only for a positive count; zero or a negative count gives an empty
    // dictionary.
    if (numValues > 0) {
        CFRuntimeRequire(keys, "CFDictionaryCreate");
        CFRuntimeRequire(values, "CFDictionaryCreate");
    }
    auto* dictionary = new CFDictionaryObject(keyCallBacks, valueCallBacks, false);
    for (CFIndex i = 0; i < numValues; ++i) dictionary->Set(keys[i], values[i]);
    return dictionary;
}

CFDictionaryRef CFDictionaryCreateCopy(CFAllocatorRef, CFDictionaryRef theDict) {
    return CopyOf(theDict, false, "CFDictionaryCreateCopy");
}

CFMutableDictionaryRef CFDictionaryCreateMutable(CFAllocatorRef, CFIndex,
                                                 const CFDictionaryKeyCallBacks* keyCallBacks,
                                                 const CFDictionaryValueCallBacks* valueCallBacks) {
    // The capacity is ignored.
    return new CFDictionaryObject(keyCallBacks, valueCallBacks, true);
}

CFMutableDictionaryRef CFDictionaryCreateMutableCopy(CFAllocatorRef, CFIndex,
                                                     CFDictionaryRef theDict) {
    return CopyOf(theDict, true, "CFDictionaryCreateMutableCopy");
}

CFIndex CFDictionaryGetCount(CFDictionaryRef theDict) {
    return static_cast<CFIndex>(Object(theDict, "CFDictionaryGetCount")->pairs.size());
}

Boolean CFDictionaryContainsKey(CFDictionaryRef theDict, const void* key) {
    const CFDictionaryObject* dictionary = Object(theDict, "CFDictionaryContainsKey");
    return dictionary->Find(key) != dictionary->pairs.end();
}

Boolean CFDictionaryContainsValue(CFDictionaryRef theDict, const void* value) {
    const CFDictionaryObject* dictionary = Object(theDict, "CFDictionaryContainsValue");
    for (const auto& pair : dictionary->pairs) {
        if (dictionary->valueCallBacks.Equal(pair.second, value)) return true;
    }
    return false;
}

// A stored null value and an absent key both give null; CFDictionaryGetValueIfPresent tells them
// apart.
const void* CFDictionaryGetValue(CFDictionaryRef theDict, const void* key) {
    const void* value = nullptr;
    CFDictionaryGetValueIfPresent(theDict, key, &value);
    return value;
}

Boolean CFDictionaryGetValueIfPresent(CFDictionaryRef theDict, const void* key,
                                      const void** value) {
    const CFDictionaryObject* dictionary = Object(theDict, "CFDictionaryGetValueIfPresent");
    const auto found = dictionary->Find(key);
    if (found == dictionary->pairs.end()) return false;
    // The out parameter may be null when only presence matters.
    if (value) *value = found->second;
    return true;
}

// Each non-null buffer must hold at least CFDictionaryGetCount entries.
void CFDictionaryGetKeysAndValues(CFDictionaryRef theDict, const void** keys, const void** values) {
    const CFDictionaryObject* dictionary = Object(theDict, "CFDictionaryGetKeysAndValues");
    for (const auto& [key, value] : dictionary->pairs) {
        if (keys) *keys++ = key;
        if (values) *values++ = value;
    }
}

void CFDictionarySetValue(CFMutableDictionaryRef theDict, const void* key, const void* value) {
    MutableObject(theDict, "CFDictionarySetValue")->Set(key, value);
}

void CFDictionaryRemoveValue(CFMutableDictionaryRef theDict, const void* key) {
    CFDictionaryObject* dictionary = MutableObject(theDict, "CFDictionaryRemoveValue");
    const auto found = dictionary->Find(key);
    if (found == dictionary->pairs.end()) return;
    // The pair is copied before erase invalidates the iterator, and it is released only after it
    // is gone from the vector.
    const auto removed = *found;
    dictionary->pairs.erase(found);
    dictionary->keyCallBacks.Release(removed.first);
    dictionary->valueCallBacks.Release(removed.second);
}

void CFDictionaryRemoveAllValues(CFMutableDictionaryRef theDict) {
    MutableObject(theDict, "CFDictionaryRemoveAllValues")->Clear();
}
