/*
 * Defines the NSException class and the helpers that raise Cocoa exceptions from C++ code. An
 * exception is a Core Foundation runtime object holding a retained name and an optional retained
 * reason. Raise builds one from a UTF-8 reason and throws it wrapped in ThrownException, which
 * holds a retain while it travels. -raise and objc_exception_throw throw an existing object the
 * same way.
 */
#include "platform/objc/Exception.h"

#include "platform/corefoundation/CFRuntime.h"
#include "platform/corefoundation/CFStringConvenience.h"
#include "platform/objc/ClassBuilding.h"

const CFStringRef NSInvalidArgumentException = CFStringCreateWithUTF8("NSInvalidArgumentException");
const CFStringRef NSRangeException = CFStringCreateWithUTF8("NSRangeException");

namespace objc_internal {
namespace {

struct ExceptionObject : CFRuntimeObject {
    ExceptionObject(CFStringRef exceptionName, CFStringRef exceptionReason)
        : CFRuntimeObject(TypeID()),
          name(static_cast<CFStringRef>(CFRetain(exceptionName))),
          reason(exceptionReason ? static_cast<CFStringRef>(CFRetain(exceptionReason)) : nullptr) {}
    ~ExceptionObject() override {
        CFRelease(name);
        if (reason) CFRelease(reason);
    }
    std::string Describe() const override { return CFStringToUTF8(reason); }

    static CFTypeID TypeID() {
        // Registered on first call; DefineExceptionClass maps this type id to NSException, so
        // object_getClass finds the class from these objects.
        static const CFTypeID typeID = CFRuntimeRegisterType("NSException");
        return typeID;
    }

    const CFStringRef name;
    const CFStringRef reason;  // may be null
};

ExceptionObject& Exception(id self) {
    return *static_cast<ExceptionObject*>(CFRuntimeObjectOf(self));
}

id ExceptionWithName(id self, SEL selector, id name, id reason, id) {
    // A nil reason is allowed and kept as null, so -reason then answers nil; the userInfo argument
    // is ignored.
    if (name == nullptr)
        Raise(NSInvalidArgumentException, MethodName(self, selector) + ": nil name");
    return objc_autorelease(
        AsID(new ExceptionObject(AsCF<CFStringRef>(name), AsCF<CFStringRef>(reason))));
}

id Name(id self, SEL) { return AsID(Exception(self).name); }
id Reason(id self, SEL) { return AsID(Exception(self).reason); }
void RaiseSelf(id self, SEL) { objc_exception_throw(self); }

}  // namespace

void Raise(CFStringRef name, const std::string& reason) {
    const CFStringRef text = CFStringCreateWithUTF8(reason);
    const id exception = AsID(new ExceptionObject(name, text));
    // The exception has retained the reason, so releasing the string here balances its creation
    // without freeing it.
    CFRelease(text);
    const ThrownException thrown(exception);
    // Gives back the reference the object was made with, so only the thrown value's retain keeps
    // it alive until the guard retains it for the caller.
    objc_release(exception);
    throw thrown;
}

void RequireArgumentType(id receiver, SEL selector, id argument, CFTypeID type) {
    // Nil passes; only a non-nil object of another type raises, e.g. "-[NSPasteboard
    // writeObjects:]: an argument is of the wrong class (NSString)".
    if (argument != nullptr && CFGetTypeID(argument) != type) {
        Raise(NSInvalidArgumentException, MethodName(receiver, selector) +
                                              ": an argument is of the wrong class (" +
                                              class_getName(object_getClass(argument)) + ")");
    }
}

void DefineExceptionClass() {
    const Class cls =
        DefineClass("NSException", objc_getClass("NSObject"), ExceptionObject::TypeID());
    AddClassMethod(cls, "exceptionWithName:reason:userInfo:", ExceptionWithName);
    AddInstanceMethod(cls, "name", Name);
    AddInstanceMethod(cls, "reason", Reason);
    AddInstanceMethod(cls, "raise", RaiseSelf);
}

}  // namespace objc_internal

void objc_exception_throw(id exception) {
    // A nil exception would look like none at all to the guard.
    if (exception == nullptr)
        objc_internal::Raise(NSInvalidArgumentException, "objc_exception_throw: nil exception");
    throw objc_internal::ThrownException(exception);
}
