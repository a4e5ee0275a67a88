/*
 * Converts between four-character codes and UTF-8 text by way of MacRoman, one byte per character,
 * packed most significant first.
 */
#include "platform/framework/OSTypeStrings.h"

#include "platform/framework/TextEncoding.h"

namespace framework {

std::int32_t OSTypeFromStringMBS(std::string_view text) {
    const auto bytes =
        ConvertEncoding(SanitizeUTF8(text), TextEncoding::UTF8(), TextEncoding::MacRoman(), '?');
    // Anything but exactly four MacRoman bytes, a failed conversion included, gives 0.
    if (!bytes || bytes->size() != 4) return 0;
    std::uint32_t code = 0;
    // Packs bytes high to low: "TEXT" is 0x54, 0x45, 0x58, 0x54, giving 0x54455854.
    for (const char byte : *bytes) code = (code << 8) | static_cast<unsigned char>(byte);
    return static_cast<std::int32_t>(code);
}

std::string StringFromOSTypeMBS(std::int32_t code) {
    const auto value = static_cast<std::uint32_t>(code);
    const char bytes[4] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 8), static_cast<char>(value)};
    // Every MacRoman byte is a character, so this conversion always succeeds.
    return ConvertEncoding(std::string_view(bytes, 4), TextEncoding::MacRoman(),
                           TextEncoding::UTF8())
        .value();
}

}  // namespace framework
