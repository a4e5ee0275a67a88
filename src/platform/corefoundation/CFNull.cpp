/*
 * Defines the single null object, created at static initialization; every instance hashes to 0 and
 * describes itself as "<null>".
 */
#include "platform/corefoundation/CFNull.h"

#include "platform/corefoundation/CFRuntime.h"

struct CFNullObject : CFRuntimeObject {
    CFNullObject() : CFRuntimeObject(CFNullGetTypeID()) {}
    CFHashCode Hash() const override { return 0; }
    std::string Describe() const override { return "<null>"; }
};

const CFNullRef kCFNull = new CFNullObject();

CFTypeID CFNullGetTypeID() {
    static const CFTypeID typeID = CFRuntimeRegisterType("CFNull");
    return typeID;
}
