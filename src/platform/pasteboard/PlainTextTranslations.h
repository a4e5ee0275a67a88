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
//
// Which translations an item has is known from a check of the source that builds none of
// them; each translation is made only when asked for, so that a long text costs the memory
// of one translation at a time.

#include <string_view>
#include <vector>

#include "platform/pasteboard/PasteboardServer.h"

namespace pbserver {

// The types of the translations for an item's written flavors, in order.
std::vector<std::string_view> PlainTextTranslationTypes(const std::vector<Flavor>& written);

// The bytes of the translation to `type`, one of the types that PlainTextTranslationTypes
// gives for the same flavors; made anew on each call.
Bytes TranslatePlainText(const std::vector<Flavor>& written, std::string_view type);

}  // namespace pbserver
