/*
 * Wraps a Core Foundation reference that keeps one retain of its own. Construction checks the
 * run-time type, then adopts the caller's retain or takes one, and the destructor releases it.
 * Every query below first checks for null and gives 0, empty text or false instead of calling Core
 * Foundation with a null reference.
 */
#include "wrappers/CoreFoundation/CFType.h"

#include <cstdio>

#include "wrappers/CoreFoundation/CFText.h"

namespace CoreFoundation {

namespace {

// Upper-case hex of the pointer without leading zeros, so 0x1A2B gives "1A2B". The buffer holds
// two digits for each pointer byte, plus the terminator.
std::string Hex(CFTypeRef ref) {
    char text[2 * sizeof(void*) + 1];
    std::snprintf(text, sizeof text, "%llX",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(ref)));
    return text;
}

}  // namespace

CFType::CFType(CFTypeRef ref, bool hasOwnership, CFTypeID accepted) {
    VerifyType(ref, accepted);
    AdoptNoVerify(ref, hasOwnership);
}

CFType::~CFType() {
    if (mRef) CFRelease(mRef);
}

void CFType::VerifyType(CFTypeRef ref, CFTypeID accepted) {
    // Null passes whatever type is accepted, so every wrapper class may hold nothing.
    if (ref == nullptr) return;
    const CFTypeID actual = CFGetTypeID(ref);
    if (actual == accepted) return;
    throw framework::TypeMismatchException("CFTypeRef &h" + Hex(ref) + " has CFTypeID " +
                                           std::to_string(actual) + "; CFTypeID " +
                                           std::to_string(accepted) + " was expected.");
}

void CFType::AdoptNoVerify(CFTypeRef ref, bool hasOwnership) {
    // Without ownership the wrapper takes its own retain, so the destructor's single release is
    // balanced either way.
    if (!hasOwnership && ref) CFRetain(ref);
    mRef = ref;
}

framework::Ref<CFType> CFType::FromHandle(CFTypeRef handle) { return NewObject(handle, false, 0); }

CFIndex CFType::RefCount(CFTypeRef ref) { return ref ? CFGetRetainCount(ref) : 0; }

void CFType::Release(CFTypeRef ref) {
    if (ref) CFRelease(ref);
}

void CFType::Retain(CFTypeRef ref) {
    if (ref) CFRetain(ref);
}

std::string CFType::TypeDescription(CFTypeID typeID) {
    return typeID == 0 ? std::string() : TakeText(CFCopyTypeIDDescription(typeID));
}

bool CFType::Equals(const CFType* other) const {
    const CFTypeRef otherRef = other ? other->Reference() : nullptr;
    // Null on either side never reaches CFEqual: two nulls are equal, and one null is not.
    if (mRef == nullptr || otherRef == nullptr) return mRef == otherRef;
    return CFEqual(mRef, otherRef);
}

CFHashCode CFType::Hash() const { return mRef ? CFHash(mRef) : 0; }

std::intptr_t CFType::Compare(const CFType* other) const {
    if (other == nullptr) return mRef ? 1 : 0;
    // Orders by address: a negative result means this reference lies below the other's.
    return reinterpret_cast<std::intptr_t>(Reference()) -
           reinterpret_cast<std::intptr_t>(other->Reference());
}

CFIndex CFType::RefCount() const { return RefCount(mRef); }

void CFType::Release() { Release(mRef); }

void CFType::Retain() { Retain(mRef); }

void CFType::Show() const {
    if (mRef) CFShow(mRef);
}

CFTypeID CFType::TypeID() const { return mRef ? CFGetTypeID(mRef) : 0; }

std::string CFType::Description() const {
    return mRef ? TakeText(CFCopyDescription(mRef)) : std::string();
}

}  // namespace CoreFoundation
