#pragma once
// Cocoa exceptions: NSException objects with a name and a reason. Raising one throws the
// object through C++ code (objc_exception_throw); the exception guard catches it and
// hands the object to the caller. A Cocoa exception is not a C++ runtime error of the
// framework: code that does not guard a message lets it pass on, as an uncaught Cocoa
// exception would end the program.
//
// The class NSException answers +exceptionWithName:reason:userInfo: (userInfo may be nil
// and is not kept), -name, -reason and -raise; its description is its reason.

#include <string>
#include <utility>

#include "platform/objc/Runtime.h"

// The names of the exceptions that the platform raises.
extern const CFStringRef NSInvalidArgumentException;  // an argument the method refuses
extern const CFStringRef NSRangeException;            // an index or range outside an object

// Raises the exception object (retained for as long as it travels).
[[noreturn]] void objc_exception_throw(id exception);

namespace objc_internal {

// What objc_exception_throw throws: one retain on the exception object.
class ThrownException {
public:
    explicit ThrownException(id exception) : mObject(objc_retain(exception)) {}
    ThrownException(const ThrownException& other) : mObject(objc_retain(other.mObject)) {}
    ThrownException& operator=(const ThrownException&) = delete;
    ~ThrownException() { objc_release(mObject); }
    id Object() const noexcept { return mObject; }

private:
    id mObject;
};

// Raises a new NSException with the name and reason.
[[noreturn]] void Raise(CFStringRef name, const std::string& reason);

}  // namespace objc_internal

// The exception guard: what objc_exception_try_enter, objc_exception_extract and
// objc_exception_try_exit do together. Runs `body`; when a Cocoa exception is raised in
// it, control comes back here and the exception object is returned, with one retain that
// the caller gives back. Nil when the body finished. Other C++ exceptions pass on.
template <class Body>
id objc_exception_try(Body&& body) {
    try {
        std::forward<Body>(body)();
        return nullptr;
    } catch (const objc_internal::ThrownException& thrown) {
        return objc_retain(thrown.Object());
    }
}
