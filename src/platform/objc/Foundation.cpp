// The root class NSObject and the classes of the Core Foundation objects that Cocoa uses
// as its own: NSString (CFString), NSArray (CFArray) and NSData (CFData).
//
// NSObject answers +alloc (through the receiver class's own allocator), +class, -init,
// -retain, -release, -autorelease, -retainCount, -class, -respondsToSelector: and
// -description (the object's Core Foundation description, autoreleased). Plain NSObject
// instances are objects of the type "NSObject". NSArray adds -count and
// -getObjects:range:, which raises NSRangeException for a range outside the array.

#include <string>

#include "platform/corefoundation/CFArray.h"
#include "platform/corefoundation/CFData.h"
#include "platform/corefoundation/CFRuntime.h"
#include "platform/corefoundation/CFString.h"
#include "platform/objc/ClassBuilding.h"
#include "platform/objc/Exception.h"

namespace objc_internal {
namespace {

struct PlainObject : CFRuntimeObject {
    PlainObject() : CFRuntimeObject(TypeID()) {}
    static CFTypeID TypeID() {
        static const CFTypeID typeID = CFRuntimeRegisterType("NSObject");
        return typeID;
    }
};

id NewPlainObject(Class) { return AsID(new PlainObject()); }

id Alloc(id self, SEL selector) {
    const Class cls = reinterpret_cast<Class>(self);
    const Allocator allocate = ClassAllocator(cls);
    if (allocate == nullptr) {
        Raise(NSInvalidArgumentException, MethodName(self, selector) + ": instances of " +
                                              class_getName(cls) + " are not made this way");
    }
    return allocate(cls);
}

Class ClassObjectItself(id self, SEL) { return reinterpret_cast<Class>(self); }
id Init(id self, SEL) { return self; }
id Retain(id self, SEL) { return objc_retain(self); }
void Release(id self, SEL) { objc_release(self); }
id Autorelease(id self, SEL) { return objc_autorelease(self); }
NSUInteger RetainCount(id self, SEL) { return static_cast<NSUInteger>(CFGetRetainCount(self)); }
Class ClassOfInstance(id self, SEL) { return object_getClass(self); }

BOOL RespondsToSelector(id self, SEL, SEL selector) {
    return class_respondsToSelector(object_getClass(self), selector);
}

id Description(id self, SEL) { return objc_autorelease(AsID(CFCopyDescription(self))); }

NSUInteger ArrayCount(id self, SEL) {
    return static_cast<NSUInteger>(CFArrayGetCount(AsCF<CFArrayRef>(self)));
}

void GetObjects(id self, SEL selector, id* objects, NSRange range) {
    const auto array = AsCF<CFArrayRef>(self);
    const auto count = static_cast<NSUInteger>(CFArrayGetCount(array));
    if (range.location > count || range.length > count - range.location) {
        Raise(NSRangeException, MethodName(self, selector) + ": range {" +
                                    std::to_string(range.location) + ", " +
                                    std::to_string(range.length) +
                                    "} extends beyond bounds [0 .. " + std::to_string(count) + "]");
    }
    CFArrayGetValues(
        array,
        CFRangeMake(static_cast<CFIndex>(range.location), static_cast<CFIndex>(range.length)),
        const_cast<const void**>(reinterpret_cast<void**>(objects)));
}

}  // namespace

void DefineFoundationClasses() {
    const Class root = DefineClass("NSObject", Nil, PlainObject::TypeID(), NewPlainObject);
    AddClassMethod(root, "alloc", Alloc);
    AddClassMethod(root, "class", ClassObjectItself);
    AddInstanceMethod(root, "init", Init);
    AddInstanceMethod(root, "retain", Retain);
    AddInstanceMethod(root, "release", Release);
    AddInstanceMethod(root, "autorelease", Autorelease);
    AddInstanceMethod(root, "retainCount", RetainCount);
    AddInstanceMethod(root, "class", ClassOfInstance);
    AddInstanceMethod(root, "respondsToSelector:", RespondsToSelector);
    AddInstanceMethod(root, "description", Description);

    DefineClass("NSString", root, CFStringGetTypeID());
    const Class array = DefineClass("NSArray", root, CFArrayGetTypeID());
    AddInstanceMethod(array, "count", ArrayCount);
    AddInstanceMethod(array, "getObjects:range:", GetObjects);
    DefineClass("NSData", root, CFDataGetTypeID());
}

}  // namespace objc_internal
