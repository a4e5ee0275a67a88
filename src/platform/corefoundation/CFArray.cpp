/*
 * Arrays are runtime objects holding a vector of raw pointers. Each value is retained once through
 * the element callbacks when it enters, and released once when it leaves or the array is
 * destroyed. Every creation path goes through NewArray, and copies reuse the source's callbacks as
 * first declared. Each public function checks its reference with Object, or with MutableObject for
 * changes. Indexes go through Index, which must be inside the array, or Position, which lies
 * between elements, so the count itself is allowed.
 */
#include "platform/corefoundation/CFArray.h"

#include <algorithm>
#include <vector>

#include "platform/corefoundation/CFCollection.h"

const CFArrayCallBacks kCFTypeArrayCallBacks = {0, CFCollectionRetain, CFCollectionRelease,
                                                CFCopyDescription, CFEqual};

struct CFArrayObject : CFRuntimeObject {
    // With null `given` both members keep their defaults; a copy of such an array then passes its
    // zero-initialized `declared` to this constructor, not a null pointer.
    CFArrayObject(const CFArrayCallBacks* given, bool isMutable)
        : CFRuntimeObject(CFArrayGetTypeID()), isMutable(isMutable) {
        if (given) {
            declared = *given;
            callBacks = {given->retain, given->release, given->copyDescription, given->equal};
        }
    }
    // Each stored value got one retain on entry, so each is released once here.
    ~CFArrayObject() override {
        for (const void* value : values) callBacks.Release(value);
    }

    // CFEqual calls this only after the type ids match, which is why the static_cast to
    // CFArrayObject holds. The arrays must have the same count, and the equal callback must accept
    // each pair at the same index, so order matters.
    bool Equal(const CFRuntimeObject& other) const override {
        const auto& that = static_cast<const CFArrayObject&>(other);
        if (values.size() != that.values.size()) return false;
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (!callBacks.Equal(values[i], that.values[i])) return false;
        }
        return true;
    }
    // The count alone: arrays equal under Equal always have equal counts, so they hash alike,
    // though all arrays of one size collide.
    CFHashCode Hash() const override { return values.size(); }
    // One line per element, with a comma after all but the last, wrapped in parentheses; values a
    // and b give the lines "a," and "b".
    std::string Describe() const override {
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < values.size(); ++i) {
            lines.push_back(callBacks.Describe(values[i]) + (i + 1 < values.size() ? "," : ""));
        }
        return CFCollectionDescription('(', lines, ')');
    }

    // Kept only so CopyOf can give the copy the same callbacks.
    CFArrayCallBacks declared{};  // as given, for copies
    CFElementCallBacks callBacks;
    std::vector<const void*> values;
    const bool isMutable;
};

namespace {

using cfruntime::MutableObject;
using cfruntime::Object;

// Stores what the retain callback returns for each value, in order; `values` is read only when
// `count` is above 0.
CFArrayObject* NewArray(const CFArrayCallBacks* callBacks, bool isMutable,
                        const void* const* values, std::size_t count) {
    auto* array = new CFArrayObject(callBacks, isMutable);
    array->values.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        array->values.push_back(array->callBacks.Retain(values[i]));
    }
    return array;
}

// The copy retains every element again, so source and copy each own a reference.
CFArrayObject* CopyOf(CFArrayRef theArray, bool isMutable, const char* function) {
    const CFArrayObject* source = Object(theArray, function);
    return NewArray(&source->declared, isMutable, source->values.data(), source->values.size());
}

// An index of an element: 0 <= idx < count.
std::size_t Index(CFIndex idx, std::size_t count, const char* function) {
    // The sign is tested before the cast, so a negative index cannot wrap into a large size_t that
    // passes the bound.
    CFRuntimeRequireRange(idx >= 0 && static_cast<std::size_t>(idx) < count, function);
    return static_cast<std::size_t>(idx);
}

// A position between elements: 0 <= idx <= count.
std::size_t Position(CFIndex idx, std::size_t count, const char* function) {
    CFRuntimeRequireRange(idx >= 0 && static_cast<std::size_t>(idx) <= count, function);
    return static_cast<std::size_t>(idx);
}

}  // namespace

CFTypeID CFArrayGetTypeID() {
    static const CFTypeID typeID = CFRuntimeRegisterType("CFArray");
    return typeID;
}

CFArrayRef CFArrayCreate(CFAllocatorRef, const void** values, CFIndex numValues,
                         const CFArrayCallBacks* callBacks) {
    // `values` may be null only for a count of 0 or less; a negative count makes an empty array.
    if (numValues > 0) CFRuntimeRequire(values, "CFArrayCreate");
    return NewArray(callBacks, false, values,
                    numValues > 0 ? static_cast<std::size_t>(numValues) : 0);
}

CFArrayRef CFArrayCreateCopy(CFAllocatorRef, CFArrayRef theArray) {
    return CopyOf(theArray, false, "CFArrayCreateCopy");
}

CFMutableArrayRef CFArrayCreateMutable(CFAllocatorRef, CFIndex, const CFArrayCallBacks* callBacks) {
    return NewArray(callBacks, true, nullptr, 0);
}

CFMutableArrayRef CFArrayCreateMutableCopy(CFAllocatorRef, CFIndex, CFArrayRef theArray) {
    return CopyOf(theArray, true, "CFArrayCreateMutableCopy");
}

CFIndex CFArrayGetCount(CFArrayRef theArray) {
    return static_cast<CFIndex>(Object(theArray, "CFArrayGetCount")->values.size());
}

const void* CFArrayGetValueAtIndex(CFArrayRef theArray, CFIndex idx) {
    const CFArrayObject* array = Object(theArray, "CFArrayGetValueAtIndex");
    return array->values[Index(idx, array->values.size(), "CFArrayGetValueAtIndex")];
}

void CFArrayGetValues(CFArrayRef theArray, CFRange range, const void** values) {
    const CFArrayObject* array = Object(theArray, "CFArrayGetValues");
    // An empty or negative range copies nothing and leaves `values` unchecked, so a null buffer is
    // accepted then.
    if (range.length <= 0) return;
    CFRuntimeRequire(values, "CFArrayGetValues");
    const std::size_t first = Position(range.location, array->values.size(), "CFArrayGetValues");
    // Both ends must be positions. With 3 elements, {1, 2} copies elements 1 and 2, but {2, 2}
    // ends at 4 and fails the check.
    const std::size_t end =
        Position(range.location + range.length, array->values.size(), "CFArrayGetValues");
    std::copy(array->values.begin() + static_cast<std::ptrdiff_t>(first),
              array->values.begin() + static_cast<std::ptrdiff_t>(end), values);
}

// A range of length 0 gives false without calling the equal callback.
Boolean CFArrayContainsValue(CFArrayRef theArray, CFRange range, const void* value) {
    const CFArrayObject* array = Object(theArray, "CFArrayContainsValue");
    const std::size_t first =
        Position(range.location, array->values.size(), "CFArrayContainsValue");
    const std::size_t end =
        Position(range.location + range.length, array->values.size(), "CFArrayContainsValue");
    for (std::size_t i = first; i < end; ++i) {
        if (array->callBacks.Equal(array->values[i], value)) return true;
    }
    return false;
}

void CFArrayAppendValue(CFMutableArrayRef theArray, const void* value) {
    CFArrayObject* array = MutableObject(theArray, "CFArrayAppendValue");
    array->values.push_back(array->callBacks.Retain(value));
}

void CFArrayInsertValueAtIndex(CFMutableArrayRef theArray, CFIndex idx, const void* value) {
    CFArrayObject* array = MutableObject(theArray, "CFArrayInsertValueAtIndex");
    const std::size_t at = Position(idx, array->values.size(), "CFArrayInsertValueAtIndex");
    array->values.insert(array->values.begin() + static_cast<std::ptrdiff_t>(at),
                         array->callBacks.Retain(value));
}

void CFArraySetValueAtIndex(CFMutableArrayRef theArray, CFIndex idx, const void* value) {
    CFArrayObject* array = MutableObject(theArray, "CFArraySetValueAtIndex");
    const std::size_t at = Position(idx, array->values.size(), "CFArraySetValueAtIndex");
    // The new value is retained before the old one is released, so setting an element to the value
    // it already holds never drops its last reference in between.
    const void* retained = array->callBacks.Retain(value);
    if (at == array->values.size()) {
        array->values.push_back(retained);
        return;
    }
    array->callBacks.Release(array->values[at]);
    array->values[at] = retained;
}

void CFArrayRemoveValueAtIndex(CFMutableArrayRef theArray, CFIndex idx) {
    CFArrayObject* array = MutableObject(theArray, "CFArrayRemoveValueAtIndex");
    const std::size_t at = Index(idx, array->values.size(), "CFArrayRemoveValueAtIndex");
    const void* removed = array->values[at];
    // The element leaves the vector before its release runs, so the array never holds a released
    // pointer.
    array->values.erase(array->values.begin() + static_cast<std::ptrdiff_t>(at));
    array->callBacks.Release(removed);
}

void CFArrayRemoveAllValues(CFMutableArrayRef theArray) {
    CFArrayObject* array = MutableObject(theArray, "CFArrayRemoveAllValues");
    std::vector<const void*> removed;
    // Swapping first leaves the array empty before any release callback runs.
    removed.swap(array->values);
    for (const void* value : removed) array->callBacks.Release(value);
}
