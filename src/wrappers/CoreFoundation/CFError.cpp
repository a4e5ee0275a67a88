/*
 * Reads an error's code, description and domain, each with a neutral result when the wrapper holds
 * nothing.
 */
#include "wrappers/CoreFoundation/CFError.h"

#include "wrappers/CoreFoundation/CFText.h"

namespace CoreFoundation {

CFTypeID CFError::ClassTypeID() {
    static const CFTypeID typeID = CFErrorGetTypeID();
    return typeID;
}

CFIndex CFError::Code() const { return *this == nullptr ? 0 : CFErrorGetCode(ErrorReference()); }

std::string CFError::Description() const {
    if (*this == nullptr) return {};
    // The Copy function returns a retained string, so TakeText releases it; Domain's Get returns
    // none and only reads.
    return TakeText(CFErrorCopyDescription(ErrorReference()));
}

std::string CFError::Domain() const {
    return *this == nullptr ? std::string() : TextOf(CFErrorGetDomain(ErrorReference()));
}

}  // namespace CoreFoundation
