/*
 * Turns the answers of Cocoa messages into text, and turns a Cocoa exception that the guard in
 * Message caught into a thrown C++ error that keeps the exception object.
 */
#include "wrappers/Cocoa/Message.h"

#include <memory>
#include <string>

#include "platform/framework/RuntimeException.h"
#include "wrappers/CoreFoundation/CFString.h"

namespace Cocoa {
std::string TextOf(id string) {
    return CoreFoundation::CFString((CFTypeRef) string, false).StringValue();
}

void RaiseObjCError(id exception) {
    // The shared pointer takes over the guard's retain. If reading the name or reason throws
    // first, the exception object is still released.
    std::shared_ptr<void> object(exception,
                                 [](void* held) { objc_release(static_cast<id>(held)); });
    const std::string name = TextOf(objc_msgSend(exception, sel_registerName("name")));
    const std::string reason = TextOf(objc_msgSend(exception, sel_registerName("reason")));
    // With an empty reason the text is the name alone. Otherwise it is "name: reason".
    throw framework::ObjCException(reason.empty() ? name : name + ": " + reason, std::move(object));
}

}  // namespace Cocoa
