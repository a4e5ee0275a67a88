#pragma once
// Dynamic type identifiers: the identifiers the system makes up for tags that no declared
// type claims. Such an identifier carries its whole description in itself:
//
//   "dyn.a" + base 32 of the UTF-8 payload "?" key=value[:key=value...]
//
// Base 32 uses the alphabet "abcdefghkmnpqrstuvwxyz0123456789", five bits a character, most
// significant bit first, the last group filled up with zero bits, no padding. Key 0 is a
// type conformed to, keys 1 to 5 are tags (the numbers of TagClass). The ten most common
// conformance targets are written as one character, 6 public.data to F public.folder; any
// other target is written as its identifier. A ":", "=" or "\" inside a value is written with
// a "\" before it. Conformance pairs come first, then the tags, each in the order given.
//
// Decoding ignores the letter case of the identifier (identifiers are case-insensitive and
// the alphabet has no capitals). Text that is not a well-formed dynamic identifier (not base
// 32, an unknown key, a pair without "=", an unescaped "=" in a value, a "\" at the end)
// decodes to nothing and is then an ordinary undeclared identifier.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/launchservices/TypeTagClass.h"

namespace launchservices {

struct DynamicType {
    std::vector<std::string> conformsTo;
    std::vector<std::pair<TagClass, std::string>> tags;

    bool operator==(const DynamicType&) const = default;
};

std::string EncodeDynamicIdentifier(const DynamicType& type);
std::optional<DynamicType> DecodeDynamicIdentifier(std::string_view identifier);

}  // namespace launchservices
