#pragma once
// Cocoa pasteboard type names ("NSStringPboardType", "Apple URL pasteboard type", ...) and
// UTIs, translated by the type-identifier service or by the pasteboard server itself.
//
// The server's translation goes through a private pasteboard of this program's own,
// opened once by Initialize through its Cocoa and its Carbon view and kept until
// ReleaseTranslationPasteboard. Each translation clears it and leaves only its own
// marker on it. Errors of the pasteboards (a view that cannot be opened, a list that
// cannot be read) pass out as the runtime's errors; a marker that is refused gives an
// empty result. When Cocoa has no pasteboard to give for the name, the translation stops
// with the nil-object error. Main thread only.

#include <string>
#include <string_view>

namespace UTI_Conversion {

// The private translation pasteboard: never the name of one that other programs use, since
// every translation clears it.
inline constexpr const char* kConversionPasteboardName = "local.clipping-converter.type-conversion";

// Opens both views of the private pasteboard, unless the Cocoa view is open already.
void Initialize();
// The UTI that the type-identifier service prefers for a Cocoa type name; empty for none.
std::string UTIFromNSPboardType(std::string_view name);
// The first flavor type that the Carbon view shows after the name was written through the
// Cocoa view; empty when the write was refused or no flavor appeared.
std::string UTIFromNSPboardTypeViaPasteboard(std::string_view name);
// The first name in the Cocoa view's type list, after the UTI was written through the
// Carbon view, that does not begin with a letter that upper-casing changes, else the
// list's first name; empty when the write was refused or the list is empty.
std::string UTIToNSPboardTypeViaPasteboard(std::string_view uti);
// Releases both views; a later translation opens them again. For the end of the run.
void ReleaseTranslationPasteboard();

}  // namespace UTI_Conversion
