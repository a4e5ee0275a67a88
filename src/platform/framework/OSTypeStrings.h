#pragma once
// Four-character codes and their text, as the plug-in library of the framework converts
// them. A code's four bytes, most significant first, are four MacRoman characters; text is
// UTF-8 throughout, so the text of a code is those four characters converted to UTF-8.
//
// The two functions are inverse to each other on every code: each of the 256 MacRoman
// bytes, control bytes and NUL included, is a character of its own. Text to code reads
// characters, not bytes: a character that MacRoman cannot hold becomes "?" (0x3F), as in
// the system's other conversions to MacRoman, and so does every byte of an invalid UTF-8
// sequence. A text that does not come to exactly four characters gives 0.

#include <cstdint>
#include <string>
#include <string_view>

namespace framework {

// "TEXT" gives 0x54455854.
std::int32_t OSTypeFromStringMBS(std::string_view text);
// 0x54455854 gives "TEXT"; 0 gives four NUL characters.
std::string StringFromOSTypeMBS(std::int32_t code);

}  // namespace framework
