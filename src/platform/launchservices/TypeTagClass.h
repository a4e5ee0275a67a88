#pragma once
// The classes of tags that type identifiers carry, and how tags of each class compare.
//
// A tag class is named by its string constant (the text that kUTTagClassOSType and its
// siblings hold). Four classes have exported constants; the URL scheme class has none and is
// known here only by its text, "public.url-scheme". A class name this table does not know,
// the empty one included, names no class: lookups with it find nothing.
//
// OSTypes and Cocoa pasteboard type names are exact texts and compare byte for byte;
// filename extensions, MIME types and URL schemes ignore the case of letters, as file
// systems and the Internet do.

#include <optional>
#include <string_view>

namespace launchservices {

// The numbers are the keys that dynamic identifiers write for each class.
enum class TagClass {
    FilenameExtension = 1,
    OSType = 2,
    MIMEType = 3,
    NSPboardType = 4,
    URLScheme = 5
};

std::optional<TagClass> TagClassNamed(std::string_view className);
bool TagsEqual(TagClass tagClass, std::string_view a, std::string_view b) noexcept;

}  // namespace launchservices
