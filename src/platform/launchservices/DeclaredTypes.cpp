/*
 * Holds a fixed table of type identifiers and looks types up in it. Each entry has the identifiers
 * it conforms to and its tags in four tag classes. DeclaredTypes builds the table once, as a const
 * function-local static. FindDeclaredType builds, on first use, a case-insensitive index of
 * pointers into that table; the pointers stay valid because the vector is const and lives until
 * the program ends. TagsOfClass hands out one of a type's own tag lists for a given tag class.
 */
#include "platform/launchservices/DeclaredTypes.h"

#include <unordered_map>

#include "platform/framework/Text.h"

namespace launchservices {

// Returns a reference into the type itself rather than a copy, so the result lives as long as the
// type does. The shared empty static lets callers iterate the result for any class without a null
// check.
const std::vector<std::string_view>& DeclaredType::TagsOfClass(TagClass tagClass) const {
    static const std::vector<std::string_view> none;
    switch (tagClass) {
        case TagClass::OSType: return osTypes;
        case TagClass::NSPboardType: return pboardTypes;
        case TagClass::FilenameExtension: return extensions;
        case TagClass::MIMEType: return mimeTypes;
        // No entry carries URL scheme tags, so this class always yields the empty list.
        case TagClass::URLScheme: return none;
    }
    // Reached only for a TagClass value outside the listed enumerators; it also keeps compilers
    // from warning about a missing return.
    return none;
}

// Conformance names parents by identifier rather than by pointer. For example, public.png conforms
// to public.image, which conforms to public.data and public.content, and public.data conforms to
// public.item. Entries with all tag lists empty exist only to complete these chains.
const std::vector<DeclaredType>& DeclaredTypes() {
    // identifier, conforms to, OSTypes, Cocoa names, extensions, MIME types
    // clang-format off
    static const std::vector<DeclaredType> types = {
        {"public.item", {}, {}, {}, {}, {}},
        {"public.content", {}, {}, {}, {}, {}},
        {"public.composite-content", {"public.content"}, {}, {}, {}, {}},
        {"public.data", {"public.item"}, {}, {}, {}, {}},
        {"public.directory", {"public.item"}, {}, {}, {}, {}},
        {"public.folder", {"public.directory"}, {}, {}, {}, {}},
        {"com.apple.package", {"public.directory"}, {}, {}, {}, {}},
        {"com.apple.finder.node", {"public.item"}, {}, {}, {}, {}},

        {"public.text", {"public.data", "public.content"}, {}, {}, {}, {}},
        {"public.plain-text", {"public.text"}, {}, {}, {"txt", "text"}, {"text/plain"}},
        {"public.utf8-plain-text", {"public.plain-text"}, {"utf8"}, {"NSStringPboardType"}, {}, {}},
        {"public.utf16-plain-text", {"public.plain-text"}, {"utxt"}, {}, {}, {}},
        {"public.utf16-external-plain-text", {"public.plain-text"}, {"ut16"}, {}, {}, {}},
        {"com.apple.traditional-mac-plain-text", {"public.plain-text"}, {"TEXT"}, {}, {}, {}},
        {"public.rtf", {"public.text"}, {"RTF "}, {"NSRTFPboardType"}, {"rtf"}, {"text/rtf"}},
        {"public.html", {"public.text"}, {"HTML"}, {"Apple HTML pasteboard type"}, {"html", "htm"},
         {"text/html"}},
        {"public.xml", {"public.text"}, {}, {}, {"xml"}, {"application/xml", "text/xml"}},
        {"public.vcard", {"public.text"}, {"vCrd"}, {}, {"vcf", "vcard"}, {"text/vcard", "text/directory"}},

        {"com.apple.rtfd", {"com.apple.package", "public.composite-content"}, {}, {}, {"rtfd"}, {}},
        {"com.apple.flat-rtfd", {"public.data", "public.composite-content"}, {"rtfd"}, {"NSRTFDPboardType"},
         {}, {}},
        {"com.apple.webarchive", {"public.data", "public.composite-content"}, {"weba"}, {}, {"webarchive"},
         {"application/x-webarchive"}},
        {"com.adobe.pdf", {"public.data", "public.composite-content"}, {"PDF "},
         {"Apple PDF pasteboard type"}, {"pdf"}, {"application/pdf"}},

        {"public.image", {"public.data", "public.content"}, {}, {}, {}, {}},
        {"public.tiff", {"public.image"}, {"TIFF"}, {"NSTIFFPboardType"}, {"tiff", "tif"}, {"image/tiff"}},
        {"public.jpeg", {"public.image"}, {"JPEG"}, {}, {"jpeg", "jpg", "jpe"}, {"image/jpeg"}},
        {"public.jpeg-2000", {"public.image"}, {"jp2 "}, {}, {"jp2"}, {"image/jp2"}},
        {"public.png", {"public.image"}, {"PNGf"}, {}, {"png"}, {"image/png"}},
        {"com.compuserve.gif", {"public.image"}, {"GIFf"}, {}, {"gif"}, {"image/gif"}},
        {"com.microsoft.bmp", {"public.image"}, {"BMP ", "BMPf"}, {}, {"bmp"}, {"image/bmp"}},
        {"com.apple.pict", {"public.image"}, {"PICT"}, {"Apple PICT pasteboard type"}, {"pict", "pct", "pic"},
         {"image/x-pict"}},
        {"com.apple.icns", {"public.image"}, {"icns"}, {}, {"icns"}, {}},
        {"com.truevision.tga-image", {"public.image"}, {"TPIC"}, {}, {"tga"}, {"image/x-tga"}},
        {"com.sgi.sgi-image", {"public.image"}, {".SGI"}, {}, {"sgi"}, {"image/x-sgi"}},
        {"com.adobe.photoshop-image", {"public.image"}, {"8BPS"}, {}, {"psd"}, {"image/vnd.adobe.photoshop"}},
        {"com.apple.rjpeg", {"public.data"}, {}, {}, {}, {}},
        {"com.apple.atx", {"public.data"}, {}, {}, {}, {}},

        {"public.audiovisual-content", {"public.data", "public.content"}, {}, {}, {}, {}},
        {"public.movie", {"public.audiovisual-content"}, {}, {}, {}, {}},
        {"public.video", {"public.movie"}, {}, {}, {}, {}},
        {"public.audio", {"public.audiovisual-content"}, {}, {}, {}, {}},
        {"com.apple.quicktime-movie", {"public.movie"}, {"moov"}, {}, {"mov", "qt"}, {"video/quicktime"}},
        {"public.mpeg-4", {"public.movie"}, {"mpg4"}, {}, {"mp4"}, {"video/mp4"}},
        {"public.aiff-audio", {"public.audio"}, {"snd ", "AIFF"}, {}, {"aiff", "aif"}, {"audio/aiff"}},
        {"public.mp3", {"public.audio"}, {"MPG3"}, {}, {"mp3"}, {"audio/mpeg"}},
        {"com.microsoft.waveform-audio", {"public.audio"}, {"WAVE"}, {}, {"wav"}, {"audio/wav"}},

        {"public.url", {"public.data"}, {"url "}, {}, {}, {}},
        {"public.file-url", {"public.url"}, {"furl"}, {}, {}, {}},
        {"public.url-name", {"public.utf8-plain-text"}, {"urln"}, {}, {}, {}},

        {"com.apple.cocoa.pasteboard.color", {"public.data"}, {}, {}, {}, {}},
        {"com.apple.cocoa.pasteboard.character-style", {"public.data"}, {}, {}, {}, {}},
        {"com.apple.cocoa.pasteboard.paragraph-formatting", {"public.data"}, {}, {}, {}, {}},
    };
    // clang-format on
    return types;
}

// Finds a type by identifier, ignoring case, so "Public.PNG" finds public.png. An unknown
// identifier gives nullptr, and callers must check for it.
const DeclaredType* FindDeclaredType(std::string_view identifier) {
    // The index is built once, in a static initializer that C++ runs once even when several
    // threads call at the same time. Its keys view the identifiers held by the static table, so
    // they stay valid for the whole run.
    static const auto byIdentifier = [] {
        std::unordered_map<std::string_view, const DeclaredType*, framework::CaseInsensitiveHash,
                           framework::CaseInsensitiveEqual>
            map;
        // emplace keeps the first entry if two identifiers ever differed only in case; a later one
        // would be unreachable by lookup.
        for (const DeclaredType& type : DeclaredTypes()) map.emplace(type.identifier, &type);
        return map;
    }();
    // Hash and equality both ignore case, so the key "PUBLIC.TEXT" hashes and compares equal to
    // the stored "public.text".
    const auto found = byIdentifier.find(identifier);
    return found == byIdentifier.end() ? nullptr : found->second;
}

}  // namespace launchservices
