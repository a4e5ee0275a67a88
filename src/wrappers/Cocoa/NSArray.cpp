/*
 * Reads a Cocoa array's elements. It asks the array to copy its element references into a
 * zero-filled byte buffer with `getObjects:range:`, then converts each pointer-sized slot into
 * text.
 */
#include "wrappers/Cocoa/NSArray.h"

#include <cstring>

#include "platform/framework/RuntimeException.h"
#include "wrappers/Cocoa/Message.h"
#include "wrappers/CoreFoundation/CFString.h"

namespace Cocoa {

NSArray::operator std::vector<std::string>() const {
    // Narrowed to 32 bits to fit the wrapper's NSRange fields.
    const auto count = static_cast<std::int32_t>(Count());
    const framework::MemoryBlock slots = ValuesArray(NSMakeRange(0, count));
    std::vector<std::string> texts;
    for (std::int32_t index = 0; index < count; ++index) {
        CFTypeRef element = nullptr;
        // Slot n starts at byte n times the pointer size, so with 8-byte pointers element 2 is at
        // byte 16. It is copied out rather than read through a cast pointer.
        std::memcpy(&element, slots.Bytes().data() + index * sizeof element, sizeof element);
        // The reference is not owned by this code, so the string wrapper is made without
        // ownership.
        texts.push_back(CoreFoundation::CFString(element, false).StringValue());
    }
    return texts;
}

framework::MemoryBlock NSArray::ValuesArray(NSRange range) const {
    // Checked before the fields become unsigned, where -1 would turn into a huge count.
    if (range.location < 0 || range.length < 0)
        throw framework::OutOfBoundsException("NSRange with a negative field");
    // One zeroed slot per element: a length of 3 with 8-byte pointers gives 24 bytes.
    std::string slots(static_cast<std::size_t>(range.length) * sizeof(id), '\0');
    const ::NSRange platformRange = ::NSMakeRange(static_cast<NSUInteger>(range.location),
                                                  static_cast<NSUInteger>(range.length));
    Message<void>((id) Reference(), "getObjects:range:", reinterpret_cast<id*>(slots.data()),
                  platformRange);
    return framework::MemoryBlock(std::move(slots));
}

}  // namespace Cocoa
