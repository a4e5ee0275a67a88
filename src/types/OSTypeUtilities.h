#pragma once
// Four-character codes (scrap types) and their text. A code is a 32-bit value passed as a
// signed integer; its four bytes, most significant first, are four MacRoman characters,
// and 0 stands for no code. Text is UTF-8: the text of a code is its four characters
// converted from MacRoman (how text maps back, characters outside MacRoman included, is
// said in platform/framework/OSTypeStrings.h).

#include <cstdint>
#include <string>
#include <string_view>

namespace OSTypeUtilities {

// The code of a text of exactly four characters (not bytes), blanks included ("RTF " is
// 'RTF '); 0 for any other length. The text is neither trimmed nor filled up.
std::int32_t OSType(std::string_view text);

// The text of a code. The raw form is the four characters whatever they are (0 gives four
// NUL characters); it stands for the code itself as a tag or identifier. The display form,
// for people to read, is the raw form unless a byte is a control byte (below 0x20): then it
// is "$" and the eight upper-case hexadecimal digits of the code. 0 displays as "".
std::string OSType(std::int32_t code, bool display);

}  // namespace OSTypeUtilities
