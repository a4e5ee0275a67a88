#pragma once
// Cocoa.NSObject: a wrapper of one Cocoa object. It owns one retain on the object it
// holds: made from an object the caller does not own, it sends `retain`; it sends
// `release` when it goes. Every message goes through the guard of Message.h.
//
// Retain and Release send one extra `retain` or `release`, to be balanced by the caller;
// Autorelease hands one to the autorelease pool. A wrapper that holds no object equals
// nothing (== nullptr) and counts as missing; messages it sends go to nil and answer
// nil, 0 or false.
//
// Objects are pointer-sized here: Compare works on the whole pointers.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/objc/Runtime.h"

namespace Cocoa {

class NSObject {
public:
    // Holds nothing.
    NSObject() = default;
    // Takes over the caller's retain when hasOwnership is true, takes its own otherwise.
    NSObject(id object, bool hasOwnership);
    virtual ~NSObject();
    NSObject(const NSObject&) = delete;
    NSObject& operator=(const NSObject&) = delete;

    // `alloc` to the class of that name: a new, uninitialised object owned by the caller.
    static id Allocate(std::string_view className);
    // `init` to the object: the initialised object.
    static id Initialize(id object);

    virtual void Autorelease();
    // The object's class; nil when the wrapper holds nothing.
    virtual Class ClassObjectID() const;
    // With another wrapper that holds an object: this object minus the other, as whole
    // pointers. Otherwise this object as a number, so 0 exactly when it holds none.
    virtual std::intptr_t Compare(const NSObject* other) const;
    explicit operator id() const noexcept { return _id; }
    virtual void Release();
    // This wrapper, or null when it holds nothing.
    virtual NSObject* Retain();
    virtual bool RespondsToSelector(std::string_view selectorName) const;

    bool operator==(std::nullptr_t) const noexcept { return _id == nullptr; }
    id Id() const noexcept { return _id; }
    // The object's description; empty when the wrapper holds nothing.
    std::string Description() const;

protected:
    id _id = nullptr;
};

}  // namespace Cocoa
