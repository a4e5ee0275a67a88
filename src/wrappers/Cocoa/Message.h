#pragma once
// The message guard of the module Cocoa: every message to a Cocoa object goes through
// Message, which registers the selector by name, sends it inside the Objective-C
// exception guard and turns a Cocoa exception into the runtime's Objective-C error
// (framework::ObjCException), which carries the exception object.

#include <string>
#include <type_traits>

#include "platform/objc/Exception.h"
#include "platform/objc/Runtime.h"
#include "wrappers/CoreFoundation/CFType.h"

namespace Cocoa {

// A Core Foundation object as a message argument: the same object is the Cocoa one.
inline id Arg(const CoreFoundation::CFType& object) { return (id) object.Reference(); }
// The text of a string that a message handed back; empty for nil. Raises
// TypeMismatchException for an object that is not a string.
std::string TextOf(id string);

// Raises the runtime's Objective-C error for a Cocoa exception, taking over the retain
// on the exception object that the guard handed out.
[[noreturn]] void RaiseObjCError(id exception);

// Sends the message; R and the arguments' types must be those of the method.
template <class R = id, class... Args>
R Message(id receiver, const char* selectorName, Args... args) {
    const SEL selector = sel_registerName(selectorName);
    if constexpr (std::is_void_v<R>) {
        const id exception =
            objc_exception_try([&] { objc_msgSend<void>(receiver, selector, args...); });
        if (exception) RaiseObjCError(exception);
    } else {
        R result{};
        const id exception =
            objc_exception_try([&] { result = objc_msgSend<R>(receiver, selector, args...); });
        if (exception) RaiseObjCError(exception);
        return result;
    }
}

}  // namespace Cocoa
