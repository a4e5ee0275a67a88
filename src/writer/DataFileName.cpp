/*
 * Builds and parses data file names. DataFileName puts the number, scrap type, encoding and
 * extension into fixed text around the UTI, so that FitName can cut only the UTI.
 * ParseDataFileName reads the number and scrap type from the left and the extension from after the
 * last ")." of the name, then splits a known encoding name off the end of the UTI.
 */
#include "writer/DataFileName.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/framework/Text.h"
#include "types/OSTypeUtilities.h"
#include "writer/FitName.h"

namespace writer {
namespace {

// The length in bytes of the display form of a scrap type at the start of `text`, which
// must be followed by "', ": four characters, or "$" and eight hexadecimal digits.
std::optional<std::size_t> ScrapTypeLength(std::string_view text) {
    std::size_t length = 0;
    // Counts up to four UTF-8 characters by stepping over continuation bytes (10xxxxxx), so "utf8"
    // gives 4 and a multibyte character counts once.
    for (int characters = 0; characters < 4 && length < text.size(); ++characters) {
        ++length;
        while (length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            ++length;
    }
    if (text.substr(length).starts_with("', ")) return length;
    // A type shown as "$" and eight hex digits is 9 bytes long; this form is tried when the
    // four-character reading is not followed by "', ".
    const bool hexadecimal = text.size() >= 9 && text[0] == '$' &&
                             std::all_of(text.begin() + 1, text.begin() + 9, [](char c) {
                                 return std::isxdigit(static_cast<unsigned char>(c));
                             });
    if (hexadecimal && text.substr(9).starts_with("', ")) return 9;
    return std::nullopt;
}

// Splits a trailing ", " and encoding name off `uti`, when it has one.
std::string EncodingSuffix(std::string& uti) {
    using framework::TextEncoding;
    for (const TextEncoding* encoding :
         {&TextEncoding::UTF8(), &TextEncoding::UTF16(), &TextEncoding::UTF16BE(),
          &TextEncoding::UTF16LE(), &TextEncoding::MacRoman(), &TextEncoding::SystemDefault()}) {
        const std::string suffix = ", " + encoding->InternetName();
        // The strict > leaves at least one byte of UTI, and the first encoding in list order whose
        // suffix matches is the one taken.
        if (uti.size() > suffix.size() && uti.ends_with(suffix)) {
            uti.resize(uti.size() - suffix.size());
            return encoding->InternetName();
        }
    }
    return {};
}

}  // namespace

std::string DataFileName(int flavorNumber, std::int32_t scrapType, std::string_view uti,
                         const framework::TextEncoding* encoding, std::string_view extension,
                         std::size_t maxBytes) {
    const std::string before = framework::Format(flavorNumber, "00") + " ('" +
                               OSTypeUtilities::OSType(scrapType, true) + "', ";
    std::string after;
    if (encoding) after = ", " + encoding->InternetName();
    after += ").";
    after += extension;
    return writer::FitName(before, uti, after, maxBytes);
}

std::optional<DataFileNameParts> ParseDataFileName(std::string_view name) {
    DataFileNameParts parts;
    const auto digits = static_cast<std::size_t>(
        std::find_if_not(name.begin(), name.end(),
                         [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }) -
        name.begin());
    // One-digit numbers are refused, since DataFileName pads the number to at least two digits.
    if (digits < 2) return std::nullopt;
    const auto [end, error] =
        std::from_chars(name.data(), name.data() + digits, parts.flavorNumber);
    if (error != std::errc() || end != name.data() + digits) return std::nullopt;
    name.remove_prefix(digits);
    if (!name.starts_with(" ('")) return std::nullopt;
    name.remove_prefix(3);

    std::size_t scrapLength = 0;
    // "', " right after " ('" means an empty scrap type, which ScrapTypeLength would not accept.
    if (!name.starts_with("', ")) {
        const auto length = ScrapTypeLength(name);
        if (!length) return std::nullopt;
        scrapLength = *length;
    }
    parts.scrapType = name.substr(0, scrapLength);
    name.remove_prefix(scrapLength + 3);

    const auto close = name.rfind(").");
    // close == 0 refuses an empty UTI and close + 2 == size refuses an empty extension. For
    // example, "01 ('utf8', public.utf8-plain-text, UTF-8).txt" leaves the UTI
    // "public.utf8-plain-text, UTF-8" and the extension "txt".
    if (close == std::string_view::npos || close == 0 || close + 2 == name.size())
        return std::nullopt;
    parts.extension = name.substr(close + 2);
    parts.uti = name.substr(0, close);
    parts.encoding = EncodingSuffix(parts.uti);
    return parts;
}

}  // namespace writer
