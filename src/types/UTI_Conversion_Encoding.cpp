// The text encoding and the file name extension that a flavor of a type is written with.

#include <array>
#include <utility>

#include "platform/framework/Text.h"
#include "types/OSTypeUtilities.h"
#include "types/UTI_Conversion.h"

namespace UTI_Conversion {
namespace {

bool Is(std::string_view uti, std::string_view expected) {
    return framework::EqualsIgnoreCase(uti, expected);
}

}  // namespace

const framework::TextEncoding* EncodingForUTI(std::string_view uti, std::string_view data) {
    using framework::TextEncoding;
    if (Is(uti, "public.url") || Is(uti, "public.url-name") || Is(uti, "public.file-url"))
        return &TextEncoding::UTF8();
    if (Is(uti, "public.utf8-plain-text")) return &TextEncoding::UTF8();
    if (Is(uti, "public.utf16-plain-text")) return &TextEncoding::UTF16();
    if (Is(uti, "public.utf16-external-plain-text"))
        return data.starts_with("\xFF\xFE") ? &TextEncoding::UTF16LE() : &TextEncoding::UTF16BE();
    if (Is(uti, "com.apple.traditional-mac-plain-text")) return &TextEncoding::SystemDefault();
    if (UTIToScrap(uti) == OSTypeUtilities::OSType("urld")) return &TextEncoding::UTF8();
    return nullptr;
}

std::string ExtensionForUTI(std::string_view uti) {
    if (EncodingForUTI(uti, {})) return "txt";
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 14> byUTI = {{
        {"public.html", "html"},
        {"com.apple.icns", "icns"},
        {"public.rtf", "rtf"},
        {"com.apple.flat-rtfd", "rtfd"},
        {"com.apple.webarchive", "webarchive"},
        {"com.adobe.pdf", "pdf"},
        {"public.jpeg", "jpg"},
        {"public.png", "png"},
        {"com.microsoft.bmp", "bmp"},
        {"com.compuserve.gif", "gif"},
        {"com.apple.pict", "pict"},
        {"com.truevision.tga-image", "tga"},
        {"public.tiff", "tiff"},
        {"com.adobe.photoshop-image", "psd"},
    }};
    for (const auto& [type, extension] : byUTI)
        if (Is(uti, type)) return std::string(extension);
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 3> byScrapType = {{
        {"moov", "mov"},
        {"snd ", "snd"},
        {"styl", "styl"},
    }};
    const std::int32_t code = UTIToScrap(uti);
    for (const auto& [scrapType, extension] : byScrapType)
        if (code == OSTypeUtilities::OSType(scrapType)) return std::string(extension);
    return {};
}

}  // namespace UTI_Conversion
