// The factory that picks a wrapper class by the reference's run-time type.

#include "wrappers/CoreFoundation/CFArray.h"
#include "wrappers/CoreFoundation/CFBoolean.h"
#include "wrappers/CoreFoundation/CFBundle.h"
#include "wrappers/CoreFoundation/CFData.h"
#include "wrappers/CoreFoundation/CFDate.h"
#include "wrappers/CoreFoundation/CFDictionary.h"
#include "wrappers/CoreFoundation/CFNull.h"
#include "wrappers/CoreFoundation/CFNumber.h"
#include "wrappers/CoreFoundation/CFString.h"
#include "wrappers/CoreFoundation/CFURL.h"

namespace CoreFoundation {

framework::Ref<CFType> CFType::NewObject(CFTypeRef ref, bool hasOwnership, int mutability) {
    using framework::Ref;
    if (ref == nullptr) return Ref<CFType>::Make();
    const CFTypeID type = CFGetTypeID(ref);
    // Arrays become mutable for any mutability but 0; data, dictionaries and strings only
    // for mutable leaves (2).
    const bool mutableLeaves = mutability == 2;
    if (type == CFArray::ClassTypeID()) {
        if (mutability != 0) return Ref<CFMutableArray>::Make(ref, hasOwnership);
        return Ref<CFArray>::Make(ref, hasOwnership);
    }
    if (type == CFBoolean::ClassTypeID()) {
        // The shared wrappers hold their own retain; one the caller handed over is given
        // back rather than lost.
        if (hasOwnership) CFRelease(ref);
        const Ref<CFBoolean>& yes = CFBoolean::GetTrue();
        if (yes && ref == yes->Reference()) return yes;
        return CFBoolean::GetFalse();
    }
    if (type == CFBundle::ClassTypeID()) return Ref<CFBundle>::Make(ref, hasOwnership);
    if (type == CFData::ClassTypeID()) {
        if (mutableLeaves) return Ref<CFMutableData>::Make(ref, hasOwnership);
        return Ref<CFData>::Make(ref, hasOwnership);
    }
    if (type == CFDate::ClassTypeID()) return Ref<CFDate>::Make(ref, hasOwnership);
    if (type == CFDictionary::ClassTypeID()) {
        if (mutableLeaves) return Ref<CFMutableDictionary>::Make(ref, hasOwnership);
        return Ref<CFDictionary>::Make(ref, hasOwnership);
    }
    if (type == CFNumber::ClassTypeID()) return Ref<CFNumber>::Make(ref, hasOwnership);
    if (type == CFString::ClassTypeID()) {
        if (mutableLeaves) return Ref<CFMutableString>::Make(ref, hasOwnership);
        return Ref<CFString>::Make(ref, hasOwnership);
    }
    if (type == CFURL::ClassTypeID()) return Ref<CFURL>::Make(ref, hasOwnership);
    if (type == CFNull::ClassTypeID()) return Ref<CFNull>::Make(ref, hasOwnership);
    return Ref<CFType>(std::shared_ptr<CFType>(new CFType(ref, hasOwnership, NoVerify{})));
}

}  // namespace CoreFoundation
