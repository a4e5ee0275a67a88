// The text encoding and the file name extension that a flavor of a type is written with.

#include <unordered_map>

#include "platform/framework/Text.h"
#include "types/OSTypeUtilities.h"
#include "types/UTI_Conversion.h"

namespace UTI_Conversion {
namespace {

// Keys are views of the string literals in the tables below, which live for the whole run; hashing
// and comparing ignore letter case, so "Public.UTF8-Plain-Text" finds the "public.utf8-plain-text"
// entry.
template <class Value>
using ByUTI = std::unordered_map<std::string_view, Value, framework::CaseInsensitiveHash,
                                 framework::CaseInsensitiveEqual>;

}  // namespace

// The table decides first; only a UTI it lacks falls back to the scrap type, where any UTI whose
// scrap type is 'urld' reads as UTF-8.
const framework::TextEncoding* EncodingForUTI(std::string_view uti, std::string_view data) {
    using framework::TextEncoding;
    // Null for public.utf16-external-plain-text: its byte order mark decides.
    static const ByUTI<const TextEncoding& (*) ()> byUTI = {
        {"public.url", &TextEncoding::UTF8},
        {"public.url-name", &TextEncoding::UTF8},
        {"public.file-url", &TextEncoding::UTF8},
        {"public.utf8-plain-text", &TextEncoding::UTF8},
        {"public.utf16-plain-text", &TextEncoding::UTF16},
        {"public.utf16-external-plain-text", nullptr},
        {"com.apple.traditional-mac-plain-text", &TextEncoding::SystemDefault},
    };
    if (const auto found = byUTI.find(uti); found != byUTI.end()) {
        if (found->second) return &found->second();
        // Data beginning with the bytes FF FE is little-endian; any other start, empty data
        // included, is read as big-endian.
        return data.starts_with("\xFF\xFE") ? &TextEncoding::UTF16LE() : &TextEncoding::UTF16BE();
    }
    static const std::int32_t urld = OSTypeUtilities::OSType("urld");
    // UTIToScrap may ask the system about a UTI outside its built-in pairs, once per UTI.
    if (UTIToScrap(uti) == urld) return &TextEncoding::UTF8();
    return nullptr;
}

std::string ExtensionForUTI(std::string_view uti) {
    // Every type with an encoding is text, so it gets "txt" before either table is searched;
    // passing no data still counts public.utf16-external-plain-text as text, since it falls back
    // to big-endian.
    if (EncodingForUTI(uti, {})) return "txt";
    static const ByUTI<std::string_view> byUTI = {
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
    };
    if (const auto found = byUTI.find(uti); found != byUTI.end()) return std::string(found->second);
    static const std::unordered_map<std::int32_t, std::string_view> byScrapType = {
        {OSTypeUtilities::OSType("moov"), "mov"},
        {OSTypeUtilities::OSType("snd "), "snd"},
        {OSTypeUtilities::OSType("styl"), "styl"},
    };
    // An unknown UTI maps to scrap type 0, which no entry holds, so it gives "".
    const auto found = byScrapType.find(UTIToScrap(uti));
    return found == byScrapType.end() ? std::string() : std::string(found->second);
}

}  // namespace UTI_Conversion
