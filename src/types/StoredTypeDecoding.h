#pragma once
// Decoding the content types that the store keeps with every flavor.

#include <cstdint>
#include <string>
#include <string_view>

namespace types {

// Decodes a stored content type: a UTI, a dynamic UTI, a Cocoa pasteboard type name, or
// "CorePasteboardFlavorType 0x" and a scrap type in hexadecimal. Both outputs are always
// written; a type that neither route knows gives "" and 0.
void getUTIAndScraptype(std::string_view type, std::string& uti, std::int32_t& scrapType);

// Decodes sample types of every kind, which opens the private translation pasteboard and
// builds the type maps before the store is read.
void testTypeConversion();

}  // namespace types
