/*
 * Boolean objects exist once per value: made during static initialization and never released. Each
 * hashes to 0 or 1 and describes itself as "true" or "false".
 */
#include "platform/corefoundation/CFBoolean.h"

#include "platform/corefoundation/CFRuntime.h"

struct CFBooleanObject : CFRuntimeObject {
    // The first construction registers the Boolean type.
    explicit CFBooleanObject(bool state) : CFRuntimeObject(CFBooleanGetTypeID()), value(state) {}
    CFHashCode Hash() const override { return value; }
    std::string Describe() const override { return value ? "true" : "false"; }
    const bool value;
};

// There is one object for each value, so identity is equality.
const CFBooleanRef kCFBooleanTrue = new CFBooleanObject(true);
const CFBooleanRef kCFBooleanFalse = new CFBooleanObject(false);

CFTypeID CFBooleanGetTypeID() {
    static const CFTypeID typeID = CFRuntimeRegisterType("CFBoolean");
    return typeID;
}

Boolean CFBooleanGetValue(CFBooleanRef boolean) {
    CFRuntimeRequire(boolean, "CFBooleanGetValue");
    return boolean->value;
}
