/*
 * Converts between framework memory blocks and Core Foundation byte buffers. A missing block, or a
 * wrapper that holds nothing, gives an empty result instead of an error. The mutable class edits
 * through MutableReference, and its edits do nothing when the wrapper holds nothing.
 */
#include "wrappers/CoreFoundation/CFData.h"

namespace CoreFoundation {

namespace {

CFDataRef NewData(const framework::MemoryBlock* block) {
    if (block == nullptr) return nullptr;
    // A negative size marks a block of unknown length, which is refused here instead of being
    // turned into data.
    if (block->Size() < 0) {
        throw framework::TypeMismatchException("A memory block of unknown size has no data.");
    }
    return CFDataCreateWithSharedBytes(block->Shared());
}

}  // namespace

CFData::CFData(const framework::MemoryBlock& block) : CFData(NewData(&block), true) {}

CFData::CFData(const framework::Ref<framework::MemoryBlock>& block)
    : CFData(NewData(block.Shared().get()), true) {}

CFTypeID CFData::ClassTypeID() {
    static const CFTypeID typeID = CFDataGetTypeID();
    return typeID;
}

framework::MemoryBlock CFData::Data() const {
    if (*this == nullptr) return {};
    return framework::MemoryBlock(CFDataCopySharedBytes(static_cast<CFDataRef>(Reference())));
}

CFMutableData::CFMutableData(CFIndex capacity)
    : CFData(CFDataCreateMutable(kCFAllocatorDefault, capacity), true) {}

// A wrapper that holds nothing gives a new empty mutable object, not an empty wrapper. The
// capacity 0 puts no limit on growth.
CFMutableData::CFMutableData(const CFData& data)
    : CFData(data == nullptr ? CFDataCreateMutable(kCFAllocatorDefault, 0)
                             : CFDataCreateMutableCopy(kCFAllocatorDefault, 0,
                                                       static_cast<CFDataRef>(data.Reference())),
             true) {}

// The stored reference is typed as immutable; the cast only gives the mutable functions the
// parameter type they take.
CFMutableDataRef CFMutableData::MutableReference() const {
    return const_cast<CFMutableDataRef>(static_cast<CFDataRef>(Reference()));
}

void CFMutableData::Append(const void* bytes, CFIndex length) {
    if (*this != nullptr) {
        CFDataAppendBytes(MutableReference(), static_cast<const UInt8*>(bytes), length);
    }
}

void CFMutableData::Append(std::string_view bytes) {
    Append(bytes.data(), static_cast<CFIndex>(bytes.size()));
}

// Replacing the range with no bytes removes it, and the range gets the same bounds check.
void CFMutableData::Delete(CFIndex location, CFIndex length) { Replace(location, length, {}); }

void CFMutableData::Replace(CFIndex location, CFIndex length, std::string_view bytes) {
    if (*this == nullptr) return;
    const CFIndex size = CFDataGetLength(MutableReference());
    // Comparing length with size - location, and not location + length with size, keeps the sum
    // from overflowing. With size 10, location 8 and length 3, 3 > 2, so it throws; location 10
    // with length 0 passes and inserts at the end.
    if (location < 0 || length < 0 || location > size || length > size - location) {
        throw framework::OutOfBoundsException("The range lies outside the data.");
    }
    CFDataReplaceBytes(MutableReference(), ::CFRangeMake(location, length),
                       reinterpret_cast<const UInt8*>(bytes.data()),
                       static_cast<CFIndex>(bytes.size()));
}

}  // namespace CoreFoundation
