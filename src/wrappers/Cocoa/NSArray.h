#pragma once
// Cocoa.NSArray: a Cocoa array, which is the Core Foundation array itself, so it keeps
// every operation of the array wrapper and adds the Cocoa way of reading the elements.

#include <string>
#include <vector>

#include "platform/framework/MemoryBlock.h"
#include "platform/objc/Runtime.h"
#include "wrappers/Cocoa/NSRange.h"
#include "wrappers/CoreFoundation/CFArray.h"

namespace Cocoa {

class NSArray : public CoreFoundation::CFArray {
public:
    NSArray() = default;
    // An array the caller does not own: checked to be an array and retained; nil gives a
    // wrapper that holds nothing.
    explicit NSArray(id object) : CoreFoundation::CFArray((CFTypeRef) object, false) {}

    // The elements as text, in array order; empty when the wrapper holds nothing. An
    // element that is not a string raises TypeMismatchException.
    explicit operator std::vector<std::string>() const;
    // The element references of the range, one pointer-sized slot each, as `getObjects:range:`
    // fills them in.
    framework::MemoryBlock ValuesArray(NSRange range) const;
};

}  // namespace Cocoa
