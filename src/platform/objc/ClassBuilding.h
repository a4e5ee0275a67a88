#pragma once
// How the platform defines its Cocoa classes on the runtime (Runtime.h). Not for the
// system: it only finds classes by name and sends messages.

#include <string>
#include <typeindex>

#include "platform/objc/Runtime.h"

namespace objc_internal {

// The same object as an Objective-C and as a Core Foundation reference.
inline id AsID(CFTypeRef ref) { return static_cast<id>(const_cast<void*>(ref)); }
template <class Ref>
Ref AsCF(id object) {
    return static_cast<Ref>(static_cast<const void*>(object));
}

// Makes a new instance of a class for +alloc, with one retain for the caller.
using Allocator = id (*)(Class cls);

// Defines a class and its metaclass and registers it by name. Instances of the class are
// the Core Foundation objects of type `instanceType` (0: the class has none of its own).
// `allocate` serves +alloc for this class alone; without it, +alloc is refused.
Class DefineClass(const char* name, Class superclass, CFTypeID instanceType,
                  Allocator allocate = nullptr);
// The class's own allocator; null when it has none.
Allocator ClassAllocator(Class cls);

void AddMethod(Class cls, const char* selector, IMP method, std::type_index type);

template <class R, class... Args>
void AddInstanceMethod(Class cls, const char* selector, R (*method)(id, SEL, Args...)) {
    AddMethod(cls, selector, reinterpret_cast<IMP>(method), typeid(method));
}
template <class R, class... Args>
void AddClassMethod(Class cls, const char* selector, R (*method)(id, SEL, Args...)) {
    AddMethod(object_getClass(reinterpret_cast<id>(cls)), selector, reinterpret_cast<IMP>(method),
              typeid(method));
}

// "-[NSPasteboard types]" for an instance, "+[NSPasteboard pasteboardWithName:]" for a
// class: how exception reasons name a method.
std::string MethodName(id receiver, SEL selector);

// Raises NSInvalidArgumentException, naming the method, when the argument is an object
// of another Core Foundation type than `type`. Nil passes.
void RequireArgumentType(id receiver, SEL selector, id argument, CFTypeID type);

// Defines every class this runtime provides, when the first class is looked up. The list
// lives in BuiltInClasses.cpp, so that the runtime core names no class of its own.
void DefineBuiltInClasses();

// Each file that defines classes gives one function for them.
void DefineFoundationClasses();  // NSObject, NSString, NSArray, NSData
void DefineExceptionClass();
void DefinePasteboardClass();
void DefinePasteboardItemClass();

}  // namespace objc_internal
