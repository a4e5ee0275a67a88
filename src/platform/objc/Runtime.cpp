/*
 * Implements the runtime declared in Runtime.h: classes and metaclasses are Core Foundation
 * objects kept in a registry that is never destroyed, selectors are interned names, and each
 * thread has a stack of autorelease pools. An instance's class is found through its Core
 * Foundation type id, a class object's through its isa; FindMethod then walks superclass links.
 * Registry() defines the built-in classes on first use, and DefineClass and AddMethod fill it
 * during that pass. LookUpMethod checks both the selector and the function type a message was sent
 * with before objc_msgSend calls the method.
 */
#include "platform/objc/Runtime.h"

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/corefoundation/CFRuntime.h"
#include "platform/corefoundation/CFStringConvenience.h"
#include "platform/framework/NoDestructor.h"
#include "platform/objc/ClassBuilding.h"
#include "platform/objc/Exception.h"

// sel_registerName makes one per name and never frees it, so selectors compare by pointer.
struct objc_selector {
    std::string name;
};

// Class objects and metaclasses share this type; a metaclass holds the class methods, and its
// superclass is the superclass's metaclass, or the root class itself for the root metaclass.
struct objc_class : CFRuntimeObject {
    struct Method {
        IMP imp;
        // The exact function type the method was registered with; LookUpMethod compares it with
        // the sender's type.
        std::type_index type;
    };

    objc_class(std::string className, Class super);
    std::string Describe() const override { return name; }

    const std::string name;
    const Class superclass;
    Class isa = nullptr;  // the metaclass; for a metaclass, the root metaclass
    // Core Foundation type of this class's instances; zero maps no type to the class.
    CFTypeID instanceType = 0;
    // Used by +alloc of exactly this class; null makes +alloc raise.
    objc_internal::Allocator allocate = nullptr;
    // Methods defined on this class only; inherited ones are found by FindMethod.
    std::unordered_map<SEL, Method> methods;
};

namespace {

CFTypeID ClassTypeID() {
    static const CFTypeID typeID = CFRuntimeRegisterType("Class");
    return typeID;
}

struct ClassRegistry {
    std::map<std::string, Class, std::less<>> byName;
    // emplace keeps the first class registered for a type id.
    std::unordered_map<CFTypeID, Class> byInstanceType;
    // Set by each definition with no superclass; object_getClass answers it for Core Foundation
    // types without a class of their own.
    Class root = nullptr;
};

// The registry as it stands, built-in classes or not; DefineClass fills it.
ClassRegistry& RawRegistry() {
    // Never destroyed: classes live for the whole process, and objects may still be sent
    // messages while static objects are torn down.
    static framework::NoDestructor<ClassRegistry> registry;
    return *registry;
}

// The registry with the built-in classes defined.
ClassRegistry& Registry() {
    static bool defined = false;
    if (!defined) {
        defined = true;  // set first: the definitions look classes up themselves
        objc_internal::DefineBuiltInClasses();
    }
    return RawRegistry();
}

CFRuntimeObject* RuntimeObject(id object) { return CFRuntimeObjectOf(object); }

// The class that a class object is.
Class ClassOf(id object) { return static_cast<Class>(RuntimeObject(object)); }

// For a metaclass the chain passes through superclass metaclasses to the root class, so class
// objects reach the root's instance methods.
const objc_class::Method* FindMethod(Class cls, SEL selector) {
    for (; cls != nullptr; cls = cls->superclass) {
        const auto found = cls->methods.find(selector);
        if (found != cls->methods.end()) return &found->second;
    }
    return nullptr;
}

std::string Address(const void* pointer) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", pointer);
    return text;
}

// The autorelease pools of this thread, innermost last. The outermost one is drained
// when the thread ends.
struct AutoreleasePools {
    // Starts with the thread's own pool at depth 0; pushed pools get depths 1, 2 and so on.
    std::vector<std::vector<id>> pools{1};
    ~AutoreleasePools() { Drain(0); }
    // Releases what the pool at `depth` and every pool inside it hold, and closes them.
    void Drain(std::size_t depth) {
        while (pools.size() > depth) {
            // Releasing may autorelease more into the same pool, so it is emptied first
            // and closed only once it stays empty.
            std::vector<id> objects;
            objects.swap(pools.back());
            // With pools [A, B, C] and depth 1: C's objects are released, C is closed once found
            // empty, then B likewise; A stays.
            if (objects.empty()) pools.pop_back();
            for (id object : objects) objc_release(object);
        }
    }
};

AutoreleasePools& Pools() {
    // thread_local, so each thread has its own pools, drained when the thread ends.
    thread_local AutoreleasePools pools;
    return pools;
}

}  // namespace

objc_class::objc_class(std::string className, Class super)
    : CFRuntimeObject(ClassTypeID()), name(std::move(className)), superclass(super) {}

SEL sel_registerName(const char* name) {
    static std::mutex lock;
    static std::map<std::string, std::unique_ptr<objc_selector>, std::less<>> selectors;
    std::lock_guard<std::mutex> guard(lock);
    // The transparent comparator lets a string_view find the entry without building a std::string.
    auto found = selectors.find(std::string_view(name));
    if (found == selectors.end()) {
        // The key copies the name, so the caller's buffer need not outlive the call; the selector
        // pointer stays valid as the map grows because unique_ptr contents do not move.
        found = selectors.emplace(name, std::make_unique<objc_selector>(objc_selector{name})).first;
    }
    return found->second.get();
}

const char* sel_getName(SEL selector) { return selector->name.c_str(); }

SEL NSSelectorFromString(CFStringRef name) {
    return name ? sel_registerName(CFStringToUTF8(name).c_str()) : nullptr;
}

Class objc_getClass(const char* name) {
    const ClassRegistry& registry = Registry();
    const auto found = registry.byName.find(std::string_view(name));
    return found == registry.byName.end() ? Nil : found->second;
}

Class NSClassFromString(CFStringRef name) {
    return name ? objc_getClass(CFStringToUTF8(name).c_str()) : Nil;
}

Class object_getClass(id object) {
    if (object == nullptr) return Nil;
    const CFTypeID type = RuntimeObject(object)->TypeID();
    // A class object answers its metaclass; any other object is looked up by type id, falling back
    // to the root class.
    if (type == ClassTypeID()) return ClassOf(object)->isa;
    const ClassRegistry& registry = Registry();
    const auto found = registry.byInstanceType.find(type);
    return found == registry.byInstanceType.end() ? registry.root : found->second;
}

const char* class_getName(Class cls) { return cls ? cls->name.c_str() : "nil"; }

Class class_getSuperclass(Class cls) { return cls ? cls->superclass : Nil; }

BOOL class_respondsToSelector(Class cls, SEL selector) {
    return cls && selector && FindMethod(cls, selector) ? YES : NO;
}

id objc_retain(id object) {
    if (object) CFRetain(object);
    return object;
}

void objc_release(id object) {
    if (object) CFRelease(object);
}

id objc_autorelease(id object) {
    if (object == nullptr) return object;
    AutoreleasePools& pools = Pools();
    // Drain(0) keeps looping while any pool exists, so an object autoreleased during that drain is
    // still released.
    if (pools.pools.empty()) pools.pools.emplace_back();  // while the thread's pools drain
    pools.pools.back().push_back(object);
    return object;
}

void* objc_autoreleasePoolPush() {
    AutoreleasePools& pools = Pools();
    pools.pools.emplace_back();
    // The depth is the token, e.g. the first push on a thread gives 1, since depth 0 is the
    // thread's own pool.
    return reinterpret_cast<void*>(pools.pools.size() - 1);
}

void objc_autoreleasePoolPop(void* pool) {
    const auto depth = reinterpret_cast<std::size_t>(pool);
    if (depth >= 1) Pools().Drain(depth);  // the thread's own pool is never popped
}

namespace objc_internal {

// The selector is checked before the type, so an unknown selector reports as unrecognized, naming
// class or instance and its address.
IMP LookUpMethod(id receiver, SEL selector, std::type_index type) {
    const objc_class::Method* method = FindMethod(object_getClass(receiver), selector);
    if (method == nullptr) {
        Raise(NSInvalidArgumentException,
              MethodName(receiver, selector) + ": unrecognized selector sent to " +
                  (RuntimeObject(receiver)->TypeID() == ClassTypeID() ? "class " : "instance ") +
                  Address(receiver));
    }
    // The function type R (*)(id, SEL, Args...) must match exactly, e.g. sending an int where the
    // method takes NSInteger raises instead of calling.
    if (method->type != type) {
        Raise(NSInvalidArgumentException,
              MethodName(receiver, selector) +
                  ": sent with other argument or result types than it takes");
    }
    return method->imp;
}

std::string MethodName(id receiver, SEL selector) {
    // A class object is named by its own class with '+', e.g. "+[NSObject alloc]"; an instance by
    // its class with '-'.
    const bool toClass = RuntimeObject(receiver)->TypeID() == ClassTypeID();
    const Class cls = toClass ? ClassOf(receiver) : object_getClass(receiver);
    return std::string(toClass ? "+[" : "-[") + cls->name + " " + sel_getName(selector) + "]";
}

// Builds a class and its metaclass together; every metaclass's isa is the root's metaclass. A root
// must be defined before any other class, since registry.root is read here. A second class of the
// same name leaves the name mapped to the first.
Class DefineClass(const char* name, Class superclass, CFTypeID instanceType, Allocator allocate) {
    ClassRegistry& registry = RawRegistry();
    const Class cls = new objc_class(name, superclass);
    const Class meta = new objc_class(name, superclass ? superclass->isa : cls);
    if (!superclass) registry.root = cls;
    cls->isa = meta;
    // For a root, registry.root is cls and cls->isa was just set, so its metaclass's isa is
    // itself.
    meta->isa = registry.root->isa;
    cls->instanceType = instanceType;
    cls->allocate = allocate;
    registry.byName.emplace(name, cls);
    if (instanceType != 0) registry.byInstanceType.emplace(instanceType, cls);
    return cls;
}

Allocator ClassAllocator(Class cls) { return cls->allocate; }

void AddMethod(Class cls, const char* selector, IMP method, std::type_index type) {
    // Defining a selector again on the same class replaces the earlier method.
    cls->methods.insert_or_assign(sel_registerName(selector), objc_class::Method{method, type});
}

}  // namespace objc_internal
