/*
 * Gives the shared null object, wrapped without ownership because it is a constant.
 */
#include "wrappers/CoreFoundation/CFNull.h"

namespace CoreFoundation {

framework::Ref<CFNull> CFNull::NewCFNullRef() {
    return framework::Ref<CFNull>::Make(kCFNull, false);
}

::CFNullRef CFNull::CFNullRef() { return kCFNull; }

CFTypeID CFNull::ClassTypeID() {
    static const CFTypeID typeID = CFNullGetTypeID();
    return typeID;
}

}  // namespace CoreFoundation
