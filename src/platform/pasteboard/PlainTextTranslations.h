#pragma once
// The system's translations between the four plain-text flavor types. When an item holds
// one of them, the ones it lacks follow its written flavors in this order:
// public.utf8-plain-text, public.utf16-plain-text (UTF-16LE, no byte order mark),
// public.utf16-external-plain-text (FF FE, then UTF-16LE), and
// com.apple.traditional-mac-plain-text (MacRoman, "?" for what it cannot hold), all made
// from the first plain-text flavor written. Line breaks are kept as they are.
//
// As a source, public.utf16-plain-text is UTF-16LE and public.utf16-external-plain-text
// goes by its byte order mark (FF FE little-endian, FE FF or none big-endian; the mark is
// not text). A source whose bytes are not valid in its encoding gives no translations,
// and neither does one that holds no text at all or is still promised.

#include <vector>

#include "platform/pasteboard/PasteboardServer.h"

namespace pbserver {

// The translated flavors for an item's written flavors; each carries
// kFlavorSystemTranslated.
std::vector<Flavor> PlainTextTranslations(const std::vector<Flavor>& written);

}  // namespace pbserver
