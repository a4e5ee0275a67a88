/*
 * Implements the NSObject wrapper by sending `retain`, `release`, `alloc`, `init` and the other
 * messages through Message, so a Cocoa exception arrives as a C++ error. Most messages are sent to
 * the held object even when it is nil. Release, Retain and Description check for nil first.
 */
#include "wrappers/Cocoa/NSObject.h"

#include "wrappers/Cocoa/Message.h"
#include "wrappers/CoreFoundation/CFString.h"

namespace Cocoa {

NSObject::NSObject(id object, bool hasOwnership) : _id(object) {
    if (!hasOwnership) Retain();
}

// Balances the one retain the wrapper took or adopted in its constructor.
NSObject::~NSObject() { NSObject::Release(); }

id NSObject::Allocate(std::string_view className) {
    const CoreFoundation::CFString name(className);
    // An unknown class name gives nil from NSClassFromString, and a message to nil answers nil.
    return Message((id) NSClassFromString((CFStringRef) name.Reference()), "alloc");
}

id NSObject::Initialize(id object) { return Message(object, "init"); }

void NSObject::Autorelease() { Message(_id, "autorelease"); }

Class NSObject::ClassObjectID() const { return Message<Class>(_id, "class"); }

std::intptr_t NSObject::Compare(const NSObject* other) const {
    const auto self = reinterpret_cast<std::intptr_t>(_id);
    // other->Compare(nullptr) is nonzero exactly when the other wrapper holds an object. So an
    // empty wrapper counts like no wrapper. For example, pointers 0x1000 and 0x0F00 give 0x100.
    if (other != nullptr && other->Compare(nullptr) != 0)
        return self - reinterpret_cast<std::intptr_t>(other->_id);
    return self;
}

void NSObject::Release() {
    if (_id) Message<void>(_id, "release");
}

NSObject* NSObject::Retain() {
    if (!_id) return nullptr;
    // The answer of `retain` is discarded; the wrapper itself is returned.
    Message(_id, "retain");
    return this;
}

bool NSObject::RespondsToSelector(std::string_view selectorName) const {
    const CoreFoundation::CFString name(selectorName);
    return Message<BOOL>(
        _id, "respondsToSelector:", NSSelectorFromString((CFStringRef) name.Reference()));
}

std::string NSObject::Description() const {
    if (!_id) return {};
    // The description is not owned by the caller, so the string wrapper takes no ownership.
    return CoreFoundation::CFString((CFTypeRef) Message(_id, "description"), false).StringValue();
}

}  // namespace Cocoa
