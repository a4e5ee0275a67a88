/*
 * Finds the two Boolean constants as exported data symbols of the Carbon bundle and wraps them
 * without ownership. GetTrue and GetFalse each build one wrapper on first call and keep it for the
 * rest of the run.
 */
#include "wrappers/CoreFoundation/CFBoolean.h"

#include "platform/framework/NoDestructor.h"
#include "wrappers/CoreFoundation/CFBundle.h"

namespace CoreFoundation {

framework::Ref<CFBoolean> CFBoolean::Get(bool value) {
    // The symbol's address points at the constant's reference, so one dereference gives the
    // object.
    const auto* address = static_cast<const CFBooleanRef*>(
        Carbon::Bundle()->DataPointerNotRetained(value ? "kCFBooleanTrue" : "kCFBooleanFalse"));
    // Both a missing symbol and an empty stored reference give nothing.
    if (address == nullptr || *address == nullptr) return nullptr;
    return framework::Ref<CFBoolean>::Make(*address, false);
}

const framework::Ref<CFBoolean>& CFBoolean::GetTrue() {
    // Built on the first call and never destroyed. A missing constant is kept as nothing, and Get
    // is not retried.
    static const framework::NoDestructor<framework::Ref<CFBoolean>> shared(Get(true));
    return *shared;
}

const framework::Ref<CFBoolean>& CFBoolean::GetFalse() {
    static const framework::NoDestructor<framework::Ref<CFBoolean>> shared(Get(false));
    return *shared;
}

CFTypeID CFBoolean::ClassTypeID() {
    static const CFTypeID typeID = CFBooleanGetTypeID();
    return typeID;
}

bool CFBoolean::Value() const {
    // A wrapper that holds nothing reads as false without calling Core Foundation.
    return *this != nullptr && CFBooleanGetValue(static_cast<CFBooleanRef>(Reference()));
}

}  // namespace CoreFoundation
