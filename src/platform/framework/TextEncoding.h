#pragma once
// Text encodings with their Internet (IANA) names, and conversion between them: ICU's
// converters for the Unicode forms, and the C library's MacRoman table. The system's default
// encoding is MacRoman ("macintosh"), the default of the platform stood in for. "UTF-16"
// without a byte order is big-endian, as its Internet name defines; decoding honours a
// leading byte order mark.
//
// A conversion takes time in proportion to the text, whatever its characters, and memory
// for its result alone: the text passes through a small buffer, and the result is measured
// before it is written, so that it is allocated once at its final size.

#include <cstddef>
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

    // How the conversions read and write the encoding.
    enum class Form { UTF8, UTF16, UTF16BE, UTF16LE, MacRoman };

private:
    TextEncoding(std::string internetName, Form form)
        : mInternetName(std::move(internetName)), mForm(form) {}
    friend std::optional<std::size_t> ConvertedSize(std::string_view, const TextEncoding&,
                                                    const TextEncoding&, std::optional<char>);
    friend bool AppendConverted(std::string&, std::string_view, const TextEncoding&,
                                const TextEncoding&, std::optional<char>);

    std::string mInternetName;
    Form mForm;
};

// Converts `bytes` from one encoding to another. A byte sequence that is not valid in the
// source gives nothing. A character that the target cannot hold gives nothing too, unless
// a replacement byte is given, which then stands in for it. The conversions below go a few
// thousand characters at a time and raise IOException between two such parts once a stop
// is overdue (ProcessSignals.h), so that a long text does not hold the stop up.
std::optional<std::string> ConvertEncoding(std::string_view bytes, const TextEncoding& from,
                                           const TextEncoding& to,
                                           std::optional<char> replacement = std::nullopt);
// The size in bytes that ConvertEncoding's result would have, without making it; nothing
// when it would give nothing.
std::optional<std::size_t> ConvertedSize(std::string_view bytes, const TextEncoding& from,
                                         const TextEncoding& to,
                                         std::optional<char> replacement = std::nullopt);
// ConvertEncoding's result appended to `text`, which grows once; false, with `text` as it
// was, when it would give nothing.
bool AppendConverted(std::string& text, std::string_view bytes, const TextEncoding& from,
                     const TextEncoding& to, std::optional<char> replacement = std::nullopt);

// UTF-16 code units read from bytes in the given byte order (an odd last byte is left
// out), and the bytes of code units in that order.
std::u16string UTF16UnitsFromBytes(std::string_view bytes, bool bigEndian);
std::string UTF16BytesFromUnits(std::u16string_view units, bool bigEndian);

// UTF-8 text with every invalid sequence read as U+FFFD.
std::string SanitizeUTF8(std::string_view bytes);

}  // namespace framework
