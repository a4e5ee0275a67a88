#pragma once
// Type identifiers (UTIs) and what goes with them: the four-character scrap type of a UTI
// and back, and the text encoding and file name extension of a flavor of that type.
//
// Lookups never fail: an unknown type gives 0, the empty string or no encoding. UTIs are
// compared ignoring letter case everywhere. The maps behind UTIToScrap and UTIFromScrap and
// the tag-class strings are made on first use and kept for the rest of the run; main
// thread only.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/framework/TextEncoding.h"

namespace UTI_Conversion {

// The built-in pairs, flattened: UTI, scrap type text, UTI, scrap type text, ...
// A new list on every call.
std::vector<std::string> staticUTIAndScrapValues();

// The scrap type of a UTI: from the built-in pairs, else what the system prefers (asked
// once per UTI, its answer kept, 0 included); 0 when there is none.
std::int32_t UTIToScrap(std::string_view uti);
// The UTI of a scrap type: from the built-in pairs, else what the system prefers (asked on
// every call). When the system has none either, the failure is logged and the code's raw
// text stands in for the UTI, so the result is never empty.
std::string UTIFromScrap(std::int32_t code);

// The system's preferred scrap type for a UTI; 0 when none.
std::int32_t DynamicUTIToScrapType(std::string_view uti);
// The system's preferred UTI for a scrap type; empty when none.
std::string DynamicScrapTypeToUTI(std::int32_t code);
// The text of a string constant that the system's Core Foundation bundle exports by name;
// empty when it exports none of that name.
std::string StringConstant(std::string_view name);

// The encoding of a flavor's text, or null when the type is not text. Only
// public.utf16-external-plain-text looks at the data: its byte order mark.
const framework::TextEncoding* EncodingForUTI(std::string_view uti, std::string_view data);
// The file name extension (without the full stop) for data of a type; empty when none.
std::string ExtensionForUTI(std::string_view uti);
// Whether the first type conforms to the second, as the system sees it.
bool UTIConformsTo(std::string_view uti, std::string_view conformsTo);

}  // namespace UTI_Conversion
