#include "types/OSTypeUtilities.h"

#include <algorithm>
#include <cstdio>

#include "platform/framework/OSTypeStrings.h"

namespace OSTypeUtilities {
namespace {

// A UTF-8 continuation byte belongs to the character before it.
std::size_t CharacterCount(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

std::string HexadecimalForm(std::int32_t code) {
    char text[16];
    std::snprintf(text, sizeof text, "$%08X", static_cast<unsigned>(code));
    return text;
}

}  // namespace

std::int32_t OSType(std::string_view text) {
    if (CharacterCount(text) != 4) return 0;
    return framework::OSTypeFromStringMBS(text);
}

std::string OSType(std::int32_t code, bool display) {
    if (display && code == 0) return {};
    std::string raw = framework::StringFromOSTypeMBS(code);
    if (!display) return raw;
    // In UTF-8 a byte below 0x20 is always a control character of its own.
    const bool hasControlByte = std::any_of(
        raw.begin(), raw.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    return hasControlByte ? HexadecimalForm(code) : raw;
}

}  // namespace OSTypeUtilities
