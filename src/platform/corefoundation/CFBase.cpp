/*
 * This is the runtime base shared by every object type: a registry mapping type ids to names under
 * a mutex, a fatal stop, and the generic object functions. The generic functions reach the object
 * behind a reference through CFRuntimeObjectOf. They hand type-specific work to its virtual Equal,
 * Hash and Describe. Retain counts are atomic, and the CFRelease that takes the count from 1
 * deletes the object.
 */
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/corefoundation/CFRuntime.h"
#include "platform/corefoundation/CFStringConvenience.h"

const CFAllocatorRef kCFAllocatorDefault = nullptr;

namespace {

struct TypeRegistry {
    std::mutex lock;
    std::vector<std::string> names;  // names[id - 1]; id 0 is no type
};

TypeRegistry& Registry() {
    static TypeRegistry registry;
    return registry;
}

std::string TypeName(CFTypeID typeID) {
    TypeRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    // An id of 0, or one never handed out, gives an empty name.
    if (typeID == 0 || typeID > registry.names.size()) return {};
    return registry.names[typeID - 1];
}

}  // namespace

CFTypeID CFRuntimeRegisterType(const char* name) {
    TypeRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    registry.names.emplace_back(name);
    // Ids count up from 1 in registration order, and registering a name twice gives two ids.
    return registry.names.size();
}

void CFRuntimeStop(const char* function, const char* problem) {
    std::fprintf(stderr, "Core Foundation: %s %s\n", function, problem);
    std::abort();
}

std::string CFRuntimeObject::Describe() const {
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
    return "<" + TypeName(mTypeID) + " " + address + ">";
}

CFTypeRef CFRetain(CFTypeRef cf) {
    CFRuntimeRequire(cf, "CFRetain");
    // Relaxed order is enough for an increment, because the caller already holds a reference.
    CFRuntimeObjectOf(cf)->mRetainCount.fetch_add(1, std::memory_order_relaxed);
    return cf;
}

void CFRelease(CFTypeRef cf) {
    CFRuntimeRequire(cf, "CFRelease");
    CFRuntimeObject* object = CFRuntimeObjectOf(cf);
    // Acquire-release order makes the writes of other owners visible to the thread that drops the
    // count from 1 and deletes the object.
    if (object->mRetainCount.fetch_sub(1, std::memory_order_acq_rel) == 1) delete object;
}

CFIndex CFGetRetainCount(CFTypeRef cf) {
    CFRuntimeRequire(cf, "CFGetRetainCount");
    return CFRuntimeObjectOf(cf)->mRetainCount.load(std::memory_order_relaxed);
}

CFTypeID CFGetTypeID(CFTypeRef cf) {
    CFRuntimeRequire(cf, "CFGetTypeID");
    return CFRuntimeObjectOf(cf)->TypeID();
}

Boolean CFEqual(CFTypeRef cf1, CFTypeRef cf2) {
    CFRuntimeRequire(cf1, "CFEqual");
    CFRuntimeRequire(cf2, "CFEqual");
    // A reference is equal to itself without calling Equal, and objects of different types are
    // never equal.
    if (cf1 == cf2) return true;
    const CFRuntimeObject* a = CFRuntimeObjectOf(cf1);
    const CFRuntimeObject* b = CFRuntimeObjectOf(cf2);
    return a->TypeID() == b->TypeID() && a->Equal(*b);
}

CFHashCode CFHash(CFTypeRef cf) {
    CFRuntimeRequire(cf, "CFHash");
    return CFRuntimeObjectOf(cf)->Hash();
}

CFStringRef CFCopyDescription(CFTypeRef cf) {
    CFRuntimeRequire(cf, "CFCopyDescription");
    return CFStringCreateWithUTF8(CFRuntimeObjectOf(cf)->Describe());
}

CFStringRef CFCopyTypeIDDescription(CFTypeID typeID) {
    const std::string name = TypeName(typeID);
    // An id with no registered name gives null.
    return name.empty() ? nullptr : CFStringCreateWithUTF8(name);
}

void CFShow(CFTypeRef obj) {
    const std::string text = obj ? CFRuntimeObjectOf(obj)->Describe() : "(null)";
    std::fwrite(text.data(), 1, text.size(), stderr);  // the text may hold NUL characters
    std::fputc('\n', stderr);
}
