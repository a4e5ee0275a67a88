/*
 * Tests the OSType conversions between four-character text and signed 32-bit type codes. Text
 * becomes a code only when it decodes to exactly four characters, with a character outside
 * MacRoman stored as '?'. A code becomes text in one of two forms. The raw form keeps all four
 * bytes. The display form gives up on printable text and writes '$' plus eight hex digits when a
 * zero or control byte appears, and it gives an empty string for code 0. The raw form must read
 * back to the same code for every byte value.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/framework/OSTypeStrings.h"
#include "types/OSTypeUtilities.h"

namespace {

using OSTypeUtilities::OSType;
using namespace std::string_literals;

// Converts an unsigned literal to the signed code, so codes with the top bit set, such as
// 0xA9616263, become negative int32 values instead of being refused in the braced initializers.
constexpr std::int32_t Code(std::uint32_t bytes) { return static_cast<std::int32_t>(bytes); }

TEST(OSTypeUtilities, TextToCodeCountsCharactersNotBytes) {
    const struct {
        std::string text;
        std::int32_t code;
    } cases[] = {
        {"", 0},
        {"RTF", 0},
        {"TEXTS", 0},
        {"TEXT", Code(0x54455854)},
        {"RTF ", Code(0x52544620)},       // the blank is kept, nothing trimmed
        {"\u00A9abc", Code(0xA9616263)},  // five bytes, four characters
        {"\u00A9ab", 0},                  // four bytes, three characters
        {"\u00A9abcd", 0},
        {"\u00A4abc", Code(0x3F616263)},  // not in MacRoman: "?"
        {"\0\0\0\0"s, 0},
        {"TEX\x01", Code(0x54455801)},
    };
    // Streaming the text names the failing case in the gtest message.
    for (const auto& c : cases) EXPECT_EQ(OSType(c.text), c.code) << c.text;
}

// Every code is checked in both forms. This shows the display form switching to hexadecimal as
// soon as one byte is 0x00, 0x01 or 0x1F, wherever that byte sits.
TEST(OSTypeUtilities, RawAndDisplayForms) {
    const struct {
        std::int32_t code;
        std::string raw;
        std::string display;
    } cases[] = {
        {Code(0x54455854), "TEXT", "TEXT"},
        {Code(0x52544620), "RTF ", "RTF "},
        {0, "\0\0\0\0"s, ""},
        {1, "\0\0\0\x01"s, "$00000001"},
        {Code(0x54455801), "TEX\x01", "$54455801"},
        {Code(0x54455800), "TEX\0"s, "$54455800"},
        {Code(0x00455854), "\0EXT"s, "$00455854"},
        {Code(0xA9616263), "\u00A9abc", "\u00A9abc"},        // negative, yet characters
        {Code(0xFF00001F), "\u02C7\0\0\x1F"s, "$FF00001F"},  // unsigned in hexadecimal
        {Code(0x61627F63),
         "ab\x7F"
         "c",
         "ab\x7F"
         "c"},  // 127 counts as printable
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OSType(c.code, false), c.raw) << c.display;
        EXPECT_EQ(OSType(c.code, true), c.display) << c.display;
    }
}

// Puts each of the 256 byte values into each of the four positions of 'ABCD'. For example,
// position 1 with byte 0x00 gives 0x41420044. The raw text of that code must convert back to the
// same code, and ASSERT stops at the first code that does not.
TEST(OSTypeUtilities, RawFormGoesBackToTheSameCodeForEveryByte) {
    for (int position = 0; position < 4; ++position) {
        for (std::uint32_t byte = 0; byte < 256; ++byte) {
            const auto code =
                Code((0x41424344 & ~(0xFFu << (8 * position))) | (byte << (8 * position)));
            ASSERT_EQ(OSType(OSType(code, false)), code) << std::hex << code;
        }
    }
}

// The framework converter follows the same rules: three or five characters give 0, and the invalid
// UTF-8 byte 0xFF is read as '?', giving 0x3F616263.
TEST(OSTypeStrings, OtherLengthsAndInvalidUTF8) {
    EXPECT_EQ(framework::OSTypeFromStringMBS("abc"), 0);
    EXPECT_EQ(framework::OSTypeFromStringMBS("abcde"), 0);
    EXPECT_EQ(framework::OSTypeFromStringMBS("\xFF"
                                             "abc"),
              Code(0x3F616263));
}

}  // namespace
