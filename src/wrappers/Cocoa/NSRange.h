#pragma once
// Cocoa.NSRange: a range of elements, two signed 32-bit fields, the location first. The
// platform's own range has pointer-sized fields; messages are sent with that one.

#include <cstdint>

namespace Cocoa {

struct NSRange {
    std::int32_t location = 0;
    std::int32_t length = 0;
};

inline NSRange NSMakeRange(std::int32_t location, std::int32_t length) {
    return {location, length};
}

}  // namespace Cocoa
