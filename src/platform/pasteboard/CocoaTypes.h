#pragma once
// How the Cocoa view of the pasteboard server names flavor types. The server keeps every
// flavor under a UTI; the Cocoa view also takes and shows the older Cocoa type names.
//
// A type name written through the Cocoa view becomes a UTI:
// - a Cocoa name that a declared type claims gives that type;
// - "CorePasteboardFlavorType 0x" and eight hexadecimal digits gives the preferred
//   identifier of that OSType (its four bytes read as MacRoman characters);
// - a well-formed identifier stays as it is: ASCII letters, digits, "-", "." and
//   characters beyond ASCII, with at least one ".", neither first nor last;
// - anything else gives the dynamic identifier of that Cocoa name.
// An empty name is refused: the Cocoa view raises an exception for it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pasteboard/PasteboardServer.h"

namespace pbserver {

// The UTI for a type name written through the Cocoa view; nothing for an empty name.
std::optional<std::string> UTIForCocoaType(std::string_view name);

// The Cocoa view's type list for flavors: for each, its UTI and then, where the type has
// one, its Cocoa name (the declared one, or the one a dynamic identifier carries).
std::vector<std::string> CocoaTypeList(const std::vector<Flavor>& flavors);

}  // namespace pbserver
