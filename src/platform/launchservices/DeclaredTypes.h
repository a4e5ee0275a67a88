#pragma once
// The system's built-in type declarations: each declared type identifier with the types it
// conforms to directly and its tags of each class, the preferred tag of a class first.
//
// The table covers the types the system itself names and the ones a clipboard commonly
// carries. Only these Cocoa pasteboard type names are declared: NSStringPboardType,
// NSRTFPboardType, NSRTFDPboardType, NSTIFFPboardType and the "Apple PDF", "Apple PICT" and
// "Apple HTML pasteboard type"; every other name (NSFilenamesPboardType, "Apple URL
// pasteboard type", ...) belongs to no type and so gets a dynamic identifier. No type claims
// the OSTypes 'styl' and 'urld'. "com.apple.rjpeg" and "com.apple.atx" are plain data, not
// images. public.aiff-audio prefers the OSType 'snd ' (classic sound data) to 'AIFF'. No
// declared type carries URL scheme tags. A type conforms only to types declared before it.

#include <string_view>
#include <vector>

#include "platform/launchservices/TypeTagClass.h"

namespace launchservices {

struct DeclaredType {
    std::string_view identifier;
    std::vector<std::string_view> conformsTo;
    std::vector<std::string_view> osTypes;
    std::vector<std::string_view> pboardTypes;
    std::vector<std::string_view> extensions;
    std::vector<std::string_view> mimeTypes;

    const std::vector<std::string_view>& TagsOfClass(TagClass tagClass) const;
};

// All declarations, in the order in which tag lookups try them.
const std::vector<DeclaredType>& DeclaredTypes();

// The declaration of an identifier, letter case ignored; null when it is not declared.
const DeclaredType* FindDeclaredType(std::string_view identifier);

}  // namespace launchservices
