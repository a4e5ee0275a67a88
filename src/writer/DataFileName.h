#pragma once
// The name of a flavor's data file in a clipping folder, for example
// "01 ('utf8', public.utf8-plain-text, UTF-8).txt": the flavor number (at least two digits),
// the scrap type's display form between apostrophes (empty for no scrap type), the UTI as
// the pasteboard listed it, the text encoding's Internet name when the flavor is text, and
// the extension. When the name would be longer than the file system takes, the UTI (the
// one piece that can come from the store) is cut at a character boundary so that it fits.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/framework/TextEncoding.h"

namespace writer {

// `encoding` is null for a flavor that is not text; `maxBytes` is the longest name the
// clipping folder's file system takes.
std::string DataFileName(int flavorNumber, std::int32_t scrapType, std::string_view uti,
                         const framework::TextEncoding* encoding, std::string_view extension,
                         std::size_t maxBytes);

// The pieces of a data file name, as they stand in the name.
struct DataFileNameParts {
    int flavorNumber = 0;
    std::string scrapType;  // the display form; empty for no scrap type
    std::string uti;        // as the name holds it (cut when the name was fitted)
    std::string encoding;   // the Internet name; empty for a flavor that is not text
    std::string extension;

    bool operator==(const DataFileNameParts&) const = default;
};

// The inverse of DataFileName: the pieces of a name it makes, or nothing for a name it
// cannot make ("properties.json", "alias record", a stray file). A UTI is the text between
// the scrap type and the last ")." of the name; a trailing ", " and the Internet name of
// one of the framework's encodings is the encoding suffix.
std::optional<DataFileNameParts> ParseDataFileName(std::string_view name);

}  // namespace writer
