// The built-in table between UTIs and scrap types, and the two lookups over it.

#include <unordered_map>

#include "diagnostics/Debugging.h"
#include "platform/framework/NoDestructor.h"
#include "platform/framework/Text.h"
#include "types/OSTypeUtilities.h"
#include "types/UTI_Conversion.h"

namespace UTI_Conversion {

// Each scrap text is exactly four characters, blanks included ("jp2 ", "PDF "), because
// OSTypeUtilities::OSType gives 0 for any other length.
std::vector<std::string> staticUTIAndScrapValues() {
    // clang-format off
    return {
        "public.tiff", "TIFF",
        "public.jpeg", "JPEG",
        "public.jpeg-2000", "jp2 ",
        "public.png", "PNGf",
        "com.adobe.photoshop-image", "8BPS",
        "com.microsoft.bmp", "BMP ",
        "com.compuserve.gif", "GIFf",
        "com.apple.pict", "PICT",
        "com.truevision.tga-image", "TPIC",
        "com.sgi.sgi-image", ".SGI",
        "com.adobe.pdf", "PDF ",
        "com.apple.icns", "icns",
        "public.file-url", "furl",
        "public.rtf", "RTF ",
        "public.url", "url ",
        "public.url-name", "urln",
        "public.utf8-plain-text", "utf8",
        "public.utf16-plain-text", "utxt",
        "public.utf16-external-plain-text", "ut16",
        "com.apple.traditional-mac-plain-text", "TEXT",
        "com.apple.webarchive", "weba",
        "com.apple.flat-rtfd", "rtfd",
    };
    // clang-format on
}

namespace {

template <class Add>
void ForEachBuiltInPair(Add add) {
    const auto values = staticUTIAndScrapValues();
    // The bound i + 1 < size stops before a UTI left without its scrap text, so the list is read
    // in whole pairs only.
    for (std::size_t i = 0; i + 1 < values.size(); i += 2)
        add(values[i], OSTypeUtilities::OSType(values[i + 1]));
}

}  // namespace

std::int32_t UTIToScrap(std::string_view uti) {
    // Grows by every answer the system gives, 0 included, so that it is asked once per UTI.
    using Codes = std::unordered_map<std::string, std::int32_t, framework::CaseInsensitiveHash,
                                     framework::CaseInsensitiveEqual>;
    static framework::NoDestructor<Codes> d([] {
        Codes map;
        ForEachBuiltInPair([&](const std::string& type, std::int32_t code) { map[type] = code; });
        return map;
    }());
    // A hit covers both the built-in pairs and every earlier answer of the system, in any letter
    // case.
    if (const auto found = d->find(uti); found != d->end()) return found->second;
    const std::int32_t code = DynamicUTIToScrapType(uti);
    // The answer is stored even when it is 0, so a UTI the system does not know is asked about
    // only once.
    d->emplace(uti, code);
    return code;
}

// Built the other way round from the same pairs: the code of "utf8" gives
// "public.utf8-plain-text".
std::string UTIFromScrap(std::int32_t code) {
    // The built-in pairs only; answers of the system are not kept.
    static const auto d = [] {
        std::unordered_map<std::int32_t, std::string> map;
        ForEachBuiltInPair([&](const std::string& type, std::int32_t scrap) { map[scrap] = type; });
        return map;
    }();
    if (const auto found = d.find(code); found != d.end()) return found->second;
    std::string uti = DynamicScrapTypeToUTI(code);
    if (!uti.empty()) return uti;
    // The log shows the display form, so a code with a control byte reads as "$" and eight
    // hexadecimal digits; the result is the raw four characters, never empty.
    Debugging::LogError("Failed to get UTI for ScrapType '" + OSTypeUtilities::OSType(code, true));
    return OSTypeUtilities::OSType(code, false);
}

}  // namespace UTI_Conversion
