#pragma once
// Data wrappers: byte buffers to and from memory blocks.

#include <string_view>

#include "platform/corefoundation/CFData.h"
#include "platform/framework/MemoryBlock.h"
#include "wrappers/CoreFoundation/CFType.h"

namespace CoreFoundation {

class CFData : public CFType, public CFPropertyList {
public:
    CFData() = default;
    CFData(CFTypeRef ref, bool hasOwnership) : CFType(ref, hasOwnership, ClassTypeID()) {}
    // A new immutable data object with the block's bytes. A block of unknown size raises
    // TypeMismatchException. The object shares the block's bytes, which never change, so it
    // reads exactly as one with a copy would.
    explicit CFData(const framework::MemoryBlock& block);
    // The same; with no block the wrapper holds nothing.
    explicit CFData(const framework::Ref<framework::MemoryBlock>& block);

    static CFTypeID ClassTypeID();
    CFTypeID ClassID() const override { return ClassTypeID(); }
    Variant VariantValue() const override { return Data(); }
    CFTypeRef Reference() const noexcept override { return CFType::Reference(); }

    // A new block with the bytes; size 0 when the wrapper holds nothing. The block shares
    // the bytes of immutable data and holds a copy of mutable data's, which may change.
    framework::MemoryBlock Data() const;
};

class CFMutableData : public CFData {
public:
    CFMutableData(CFTypeRef ref, bool hasOwnership) : CFData(ref, hasOwnership) {}
    // A new empty mutable data object; capacity is a hint.
    explicit CFMutableData(CFIndex capacity = 0);
    // A new mutable copy of a data object's bytes.
    explicit CFMutableData(const CFData& data);

    void Append(const void* bytes, CFIndex length);
    void Append(std::string_view bytes);
    void Delete(CFIndex location, CFIndex length);
    void Replace(CFIndex location, CFIndex length, std::string_view bytes);

private:
    CFMutableDataRef MutableReference() const;
};

}  // namespace CoreFoundation
