#pragma once
// The wrapper of the null object.

#include "platform/corefoundation/CFNull.h"
#include "wrappers/CoreFoundation/CFType.h"

namespace CoreFoundation {

class CFNull : public CFType {
public:
    CFNull(CFTypeRef ref, bool hasOwnership) : CFType(ref, hasOwnership, ClassTypeID()) {}

    // A new wrapper around the null object.
    static framework::Ref<CFNull> NewCFNullRef();
    // The null object itself.
    static ::CFNullRef CFNullRef();

    static CFTypeID ClassTypeID();
    CFTypeID ClassID() const override { return ClassTypeID(); }
};

}  // namespace CoreFoundation
