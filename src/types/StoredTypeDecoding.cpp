// Decoding the content types that the store keeps with every flavor, and the self-test
// that runs the decoder over one sample of every kind.

#include "types/StoredTypeDecoding.h"

#include <array>
#include <optional>

#include "platform/framework/Text.h"
#include "platform/framework/TextEncoding.h"
#include "types/OSTypeUtilities.h"
#include "types/UTI_Conversion.h"
#include "types/UTI_Conversion_Pasteboard.h"

namespace {

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Two digits to a byte. Text with an odd number of digits, or anything but digits, decodes
// to nothing at all.
std::string DecodeHex(std::string_view digits) {
    std::string bytes;
    if (digits.size() % 2 != 0) return {};
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        const int high = HexDigitValue(digits[i]);
        const int low = HexDigitValue(digits[i + 1]);
        if (high < 0 || low < 0) return {};
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}

// The code whose four bytes these are; 0 unless there are exactly four.
std::int32_t OSTypeOfBytes(const std::string& bytes) {
    if (bytes.size() != 4) return 0;
    // Every MacRoman byte is a character of its own, so the four bytes stay four characters.
    const std::optional<std::string> text = framework::ConvertEncoding(
        bytes, framework::TextEncoding::MacRoman(), framework::TextEncoding::UTF8());
    return text ? OSTypeUtilities::OSType(*text) : 0;
}

}  // namespace

namespace types {

void getUTIAndScraptype(std::string_view type, std::string& uti, std::int32_t& scrapType) {
    static const std::string scrapPrefix = "CorePasteboardFlavorType 0x";
    if (framework::BeginsWithIgnoreCase(type, scrapPrefix)) {
        scrapType = OSTypeOfBytes(DecodeHex(type.substr(scrapPrefix.size())));
        uti = UTI_Conversion::UTIFromScrap(scrapType);
        return;
    }
    uti = UTI_Conversion::UTIFromNSPboardTypeViaPasteboard(type);
    if (uti.empty()) {
        uti = framework::BeginsWithIgnoreCase(type, "dyn.")
                  ? std::string(type)
                  : UTI_Conversion::UTIFromNSPboardType(type);
    }
    scrapType = uti.empty() ? 0 : UTI_Conversion::UTIToScrap(uti);
}

void testTypeConversion() {
    static constexpr std::array<std::string_view, 7> kSamples = {
        "dyn.ah62d4rv4gu8yc6durvwwaznwmuuha2pxsvw0e55bsmwca7d3sbwu",
        "Apple URL pasteboard type",
        "NSFilenamesPboardType",
        "dyn.ah62d4rv4gu8y6y4grf0gn5xbrzw1gydcr7u1e3cytf2gn",
        "com.apple.finder.node",
        "CorePasteboardFlavorType 0x6675726C",
        "public.file-url",
    };
    std::string uti;
    std::int32_t scrapType = 0;
    for (const std::string_view sample : kSamples) getUTIAndScraptype(sample, uti, scrapType);
}

}  // namespace types
