#pragma once
// The wrapper of error objects.

#include <string>

#include "platform/corefoundation/CFError.h"
#include "wrappers/CoreFoundation/CFType.h"

namespace CoreFoundation {

class CFError : public CFType {
public:
    CFError(CFTypeRef ref, bool hasOwnership) : CFType(ref, hasOwnership, ClassTypeID()) {}

    static CFTypeID ClassTypeID();
    CFTypeID ClassID() const override { return ClassTypeID(); }

    // 0, or empty text, when the wrapper holds nothing.
    CFIndex Code() const;
    // The error's own description (not the object's): what went wrong, for a person.
    std::string Description() const;
    std::string Domain() const;

private:
    CFErrorRef ErrorReference() const {
        return const_cast<CFErrorRef>(static_cast<const CFErrorObject*>(Reference()));
    }
};

}  // namespace CoreFoundation
