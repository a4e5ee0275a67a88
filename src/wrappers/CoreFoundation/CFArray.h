#pragma once
// Array wrappers. Every array made here retains its elements through the callbacks that
// the bundle "com.apple.CoreFoundation" exports.

#include <string>
#include <vector>

#include "platform/corefoundation/CFArray.h"
#include "platform/framework/MemoryBlock.h"
#include "wrappers/CoreFoundation/CFType.h"

namespace CoreFoundation {

class CFArray : public CFType, public CFPropertyList {
public:
    CFArray() = default;
    CFArray(CFTypeRef ref, bool hasOwnership) : CFType(ref, hasOwnership, ClassTypeID()) {}
    // A new array of the wrappers' references (an empty list gives an empty array).
    explicit CFArray(const std::vector<const CFType*>& values);
    // A new array of new strings, one per text.
    explicit CFArray(const std::vector<std::string>& texts);

    static CFTypeID ClassTypeID();
    CFTypeID ClassID() const override { return ClassTypeID(); }
    // The elements' values, in order.
    Variant VariantValue() const override;
    CFTypeRef Reference() const noexcept override { return CFType::Reference(); }

    // A new immutable copy; a wrapper holding nothing for one that holds nothing.
    framework::Ref<CFArray> Clone() const;
    // 0 when the wrapper holds nothing.
    CFIndex Count() const;
    // The element at a 0-based index, not retained; null when the wrapper holds nothing.
    // Raises OutOfBoundsException for an index outside the array.
    CFTypeRef Value(CFIndex index) const;
    // Each element's value as text, in order; empty when the wrapper holds nothing.
    std::vector<std::string> StringValues() const;

    // The references of the wrappers, one pointer-sized slot each.
    static framework::MemoryBlock GetValuesAsCArray(const std::vector<const CFType*>& values);
    // The exported "kCFTypeArrayCallBacks", looked up once; null when not exported.
    static const CFArrayCallBacks* DefaultCallbacks();
};

class CFMutableArray : public CFArray {
public:
    CFMutableArray(CFTypeRef ref, bool hasOwnership) : CFArray(ref, hasOwnership) {}
    // A new empty mutable array; capacity is a hint.
    explicit CFMutableArray(CFIndex capacity = 0);

    void Append(const CFType& value);
    void AppendPtr(CFTypeRef value);
    // Sets the element at a 0-based index; the index equal to the count appends.
    void SetValue(CFIndex index, const CFType& value);

private:
    CFMutableArrayRef MutableReference() const;
};

namespace CFArrayExtension {
// The element at the index, wrapped by its type without ownership, immutable.
framework::Ref<CFType> CFValue(const CFArray& array, CFIndex index);
}  // namespace CFArrayExtension

}  // namespace CoreFoundation
