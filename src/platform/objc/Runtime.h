#pragma once
// The Objective-C runtime of this platform, in plain C++: objects, classes found by name,
// selectors registered by name, and message sending by selector with typed arguments and
// results. Cocoa's own classes are defined on it through ClassBuilding.h, each in a file of
// its own; BuiltInClasses.cpp lists them.
//
// Rules of this implementation:
// - Objects. Every object is a Core Foundation object (CFRuntime.h): retain and release
//   are CFRetain and CFRelease, and NSString, NSArray and NSData are the very CFString,
//   CFArray and CFData objects, so a reference of one kind may be cast to the other
//   (`(id) cfString`, `(CFStringRef) object`). An object's class is found by its Core
//   Foundation type id; a Core Foundation type without a class of its own answers as
//   NSObject.
// - Classes are objects too: a message to a class object runs its class methods, found
//   through the metaclass chain, which ends in the root class's instance methods (so a
//   class answers `retain`, `description`, `respondsToSelector:` ...). Classes are built
//   in and made on first use; they are never freed.
// - Message sending: objc_msgSend<R>(receiver, selector, arguments...) calls the method
//   that the receiver's class (or a superclass) has for the selector. The result type R
//   and the arguments' types must be exactly those the method was defined with, as a cast
//   of objc_msgSend to the method's function type must be on the Mac; cast the arguments
//   where needed. A message to nil sends nothing and answers R() (nil, 0, NO). A selector
//   the receiver does not answer, or types that do not match, raise the Cocoa exception
//   NSInvalidArgumentException.
// - Objects that a message hands back without "alloc", "new", "copy" or "init" in its name
//   are not owned by the caller: either something else keeps them (a pasteboard object is
//   kept by its name) or they are autoreleased. Autoreleased objects are released when the
//   innermost autorelease pool is popped; without a pool pushed, when the thread ends.
// - Cocoa exceptions (Exception.h) are not C++ runtime errors: they pass through C++ code
//   until the exception guard catches them.
// - Main thread only, like the rest of Cocoa here; only selector registration is locked.

#include <cstddef>
#include <typeindex>

#include "platform/corefoundation/CFBase.h"

typedef struct objc_object* id;
typedef struct objc_class* Class;
typedef const struct objc_selector* SEL;
typedef void (*IMP)();
typedef signed char BOOL;
typedef long NSInteger;
typedef unsigned long NSUInteger;

#define YES ((BOOL) 1)
#define NO ((BOOL) 0)
#define Nil ((Class) nullptr)

struct NSRange {
    NSUInteger location;
    NSUInteger length;
};
inline NSRange NSMakeRange(NSUInteger location, NSUInteger length) {
    return NSRange{location, length};
}

// The one selector of that name; the same pointer for every call with the same name.
SEL sel_registerName(const char* name);
const char* sel_getName(SEL selector);
// The same from an NSString (a CFString); null for a null string.
SEL NSSelectorFromString(CFStringRef name);

// The class of that name; Nil when there is none.
Class objc_getClass(const char* name);
Class NSClassFromString(CFStringRef name);
// The receiver's class; for a class object its metaclass; Nil for nil.
Class object_getClass(id object);
const char* class_getName(Class cls);
Class class_getSuperclass(Class cls);
// Whether instances of the class answer the selector.
BOOL class_respondsToSelector(Class cls, SEL selector);

id objc_retain(id object);
void objc_release(id object);
// Hands the object to the innermost autorelease pool; returns it. Nil is ignored.
id objc_autorelease(id object);
// Opens a pool; popping it releases what was autoreleased since, and pops the pools
// pushed after it that are still open.
void* objc_autoreleasePoolPush();
void objc_autoreleasePoolPop(void* pool);

namespace objc_internal {

// The method for the selector, checked to have the given function type; raises
// NSInvalidArgumentException when there is none or its type differs.
IMP LookUpMethod(id receiver, SEL selector, std::type_index type);

}  // namespace objc_internal

template <class R = id, class... Args>
R objc_msgSend(id receiver, SEL selector, Args... args) {
    using Method = R (*)(id, SEL, Args...);
    if (receiver == nullptr) return R();
    const IMP method = objc_internal::LookUpMethod(receiver, selector, typeid(Method));
    return reinterpret_cast<Method>(method)(receiver, selector, args...);
}
