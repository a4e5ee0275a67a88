#pragma once
// The object model behind every Core Foundation reference, for the parts of the platform
// that add types of their own (pasteboards, Objective-C objects, ...). A new type derives
// from CFRuntimeObject, takes a type id from CFRuntimeRegisterType once, and hands out
// pointers to its objects as references; CFRetain, CFRelease, CFEqual, CFHash,
// CFCopyDescription and the rest then work on them. The system never includes this.

#include <atomic>
#include <string>

#include "platform/corefoundation/CFBase.h"

struct CFRuntimeObject {
    explicit CFRuntimeObject(CFTypeID typeID) : mTypeID(typeID) {}
    virtual ~CFRuntimeObject() = default;
    CFRuntimeObject(const CFRuntimeObject&) = delete;
    CFRuntimeObject& operator=(const CFRuntimeObject&) = delete;

    CFTypeID TypeID() const noexcept { return mTypeID; }

    // Asked only with another object of the same type id.
    virtual bool Equal(const CFRuntimeObject& other) const { return this == &other; }
    virtual CFHashCode Hash() const { return reinterpret_cast<CFHashCode>(this); }
    // The text of CFCopyDescription, as UTF-8.
    virtual std::string Describe() const;

    std::atomic<CFIndex> mRetainCount{1};

private:
    const CFTypeID mTypeID;
};

// A new type id named `name` (for CFCopyTypeIDDescription). Call once per type.
CFTypeID CFRuntimeRegisterType(const char* name);

// The object behind a reference. Every reference of this platform points at a
// CFRuntimeObject (single inheritance keeps the addresses equal).
inline CFRuntimeObject* CFRuntimeObjectOf(CFTypeRef ref) {
    return static_cast<CFRuntimeObject*>(const_cast<void*>(ref));
}

// Stops the program with a message naming the function and the problem. Used where the
// documentation gives a call no meaning: a null reference that must not be null, a change
// to an immutable object, an index outside a collection.
[[noreturn]] void CFRuntimeStop(const char* function, const char* problem);

inline void CFRuntimeRequire(const void* ref, const char* function) {
    if (ref == nullptr) CFRuntimeStop(function, "was given a null reference");
}
inline void CFRuntimeRequireMutable(bool isMutable, const char* function) {
    if (!isMutable) CFRuntimeStop(function, "was given an immutable object");
}
// The object behind a reference that a function of its type was given, checked as every
// such function checks it: null stops the program, and so does an immutable object given
// to a function that changes it (the object's own `isMutable`). `function` names the caller
// in the message. A type's functions take these in with `using cfruntime::Object;`.
namespace cfruntime {
template <class T>
const T* Object(const T* ref, const char* function) {
    CFRuntimeRequire(ref, function);
    return ref;
}
template <class T>
T* MutableObject(T* ref, const char* function) {
    CFRuntimeRequire(ref, function);
    CFRuntimeRequireMutable(ref->isMutable, function);
    return ref;
}
}  // namespace cfruntime
inline void CFRuntimeRequireRange(bool inRange, const char* function) {
    if (!inRange) CFRuntimeStop(function, "was given an index outside the object");
}
// A range that lies inside an object of `count` elements.
inline void CFRuntimeRequireRange(CFRange range, CFIndex count, const char* function) {
    CFRuntimeRequireRange(
        range.location >= 0 && range.length >= 0 && range.location + range.length <= count,
        function);
}
