#pragma once
// Wrappers of Core Foundation references. A wrapper owns exactly one retain on the
// reference it holds and gives it back when it goes: constructed with hasOwnership true
// it adopts the caller's retain, with false it takes its own. Construction checks the
// reference's run-time type against the class's type id and raises TypeMismatchException
// on a mismatch. A wrapper that holds no reference equals nothing (== nullptr) and counts
// as missing.
//
// References are pointer-sized here: comparisons and handles use the whole pointer.

#include <cstdint>
#include <string>

#include "platform/corefoundation/CFBase.h"
#include "platform/framework/Ref.h"
#include "wrappers/CoreFoundation/Variant.h"

namespace CoreFoundation {

class CFType {
public:
    // Holds nothing.
    CFType() = default;
    // The checked construction. A plain CFType accepts no type id, so it takes only null;
    // NewObject wraps references of other types.
    CFType(CFTypeRef ref, bool hasOwnership) : CFType(ref, hasOwnership, 0) {}
    virtual ~CFType();
    CFType(const CFType&) = delete;
    CFType& operator=(const CFType&) = delete;

    // A new wrapper of the class that the reference's type calls for; mutability 0 is
    // immutable, 1 mutable containers, 2 mutable containers and leaves. Booleans give the
    // shared wrappers; null gives a wrapper that holds nothing.
    static framework::Ref<CFType> NewObject(CFTypeRef ref, bool hasOwnership, int mutability);
    // NewObject without ownership, immutable. The handle is the whole reference.
    static framework::Ref<CFType> FromHandle(CFTypeRef handle);
    // On a bare reference; each does nothing for null (RefCount gives 0).
    static CFIndex RefCount(CFTypeRef ref);
    static void Release(CFTypeRef ref);
    static void Retain(CFTypeRef ref);
    // The name of a type id; empty for 0.
    static std::string TypeDescription(CFTypeID typeID);

    // CFEqual of the two references; with no other wrapper (or one holding nothing), true
    // exactly when this one holds nothing too.
    bool Equals(const CFType* other) const;
    CFHashCode Hash() const;
    [[deprecated("compare the wrapper with nullptr")]] bool IsNULL() const {
        return mRef == nullptr;
    }
    // This reference minus the other's, as whole pointers; with no other wrapper, 1 when
    // this one holds a reference and 0 when it does not.
    std::intptr_t Compare(const CFType* other) const;
    bool operator==(std::nullptr_t) const noexcept { return mRef == nullptr; }
    explicit operator CFTypeRef() const noexcept { return mRef; }
    CFIndex RefCount() const;
    CFTypeRef Reference() const noexcept { return mRef; }
    void Release();
    void Retain();
    void Show() const;
    CFTypeID TypeID() const;
    // The reference's description; empty when it holds none.
    std::string Description() const;

    // The type id that the class accepts (0: none).
    virtual CFTypeID ClassID() const { return 0; }
    // The wrapper's value; nothing when the class has none.
    virtual Variant VariantValue() const { return {}; }

protected:
    // Checks the reference against `accepted`, then adopts it.
    CFType(CFTypeRef ref, bool hasOwnership, CFTypeID accepted);

private:
    struct NoVerify {};
    CFType(CFTypeRef ref, bool hasOwnership, NoVerify) { AdoptNoVerify(ref, hasOwnership); }
    static void VerifyType(CFTypeRef ref, CFTypeID accepted);
    void AdoptNoVerify(CFTypeRef ref, bool hasOwnership);

    CFTypeRef mRef = nullptr;
};

// Objects that are property lists: the reference is the list.
class CFPropertyList {
public:
    virtual ~CFPropertyList() = default;
    virtual CFTypeRef Reference() const noexcept = 0;
};

// Two signed 32-bit fields, the location first.
struct CFRange {
    std::int32_t location = 0;
    std::int32_t length = 0;
};
inline CFRange CFRangeMake(std::int32_t location, std::int32_t length) {
    return {location, length};
}

}  // namespace CoreFoundation
