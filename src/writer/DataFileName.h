#pragma once
// The name of a flavor's data file in a clipping folder, for example
// "01 ('utf8', public.utf8-plain-text, UTF-8).txt": the flavor number (at least two digits),
// the scrap type's display form between apostrophes (empty for no scrap type), the UTI as
// the pasteboard listed it, the text encoding's Internet name when the flavor is text, and
// the extension.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/framework/TextEncoding.h"

namespace writer {

// `encoding` is null for a flavor that is not text.
std::string DataFileName(int flavorNumber, std::int32_t scrapType, std::string_view uti,
                         const framework::TextEncoding* encoding, std::string_view extension);

}  // namespace writer
