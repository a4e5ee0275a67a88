#pragma once
// Text encodings with their Internet (IANA) names, and conversion between them through
// the C library's iconv. The system's default encoding is MacRoman ("macintosh"), the
// default of the platform stood in for. "UTF-16" without a byte order is big-endian, as
// its Internet name defines; decoding honours a leading byte order mark.

#include <optional>
#include <string>
#include <string_view>

namespace framework {

class TextEncoding {
public:
    static const TextEncoding& UTF8();
    static const TextEncoding& UTF16();
    static const TextEncoding& UTF16BE();
    static const TextEncoding& UTF16LE();
    static const TextEncoding& MacRoman();
    static const TextEncoding& SystemDefault();

    const std::string& InternetName() const noexcept { return mInternetName; }
    bool operator==(const TextEncoding& other) const noexcept { return this == &other; }

private:
    TextEncoding(std::string internetName, std::string iconvName)
        : mInternetName(std::move(internetName)), mIconvName(std::move(iconvName)) {}
    friend std::optional<std::string> ConvertEncoding(std::string_view, const TextEncoding&,
                                                      const TextEncoding&, std::optional<char>);

    std::string mInternetName;
    std::string mIconvName;
};

// Converts `bytes` from one encoding to another. A byte sequence that is not valid in the
// source gives nothing. A character that the target cannot hold gives nothing too, unless
// a replacement byte is given, which then stands in for it.
std::optional<std::string> ConvertEncoding(std::string_view bytes, const TextEncoding& from,
                                           const TextEncoding& to,
                                           std::optional<char> replacement = std::nullopt);

// UTF-16 code units read from bytes in the given byte order (an odd last byte is left
// out), and the bytes of code units in that order.
std::u16string UTF16UnitsFromBytes(std::string_view bytes, bool bigEndian);
std::string UTF16BytesFromUnits(std::u16string_view units, bool bigEndian);

// UTF-8 text with every invalid sequence read as U+FFFD.
std::string SanitizeUTF8(std::string_view bytes);

}  // namespace framework
