#pragma once
// Project names made into legal file names.

#include <string>
#include <string_view>

namespace store {

// `name` made into a legal file name: at most 255 UTF-16 code units, a leading "." made a
// bullet, ":" made a ratio sign and "/" a hyphen.
std::string MakeFileNameLegal(std::string_view name);

}  // namespace store
