#include "platform/framework/TextEncoding.h"

#include <iconv.h>

#include <cerrno>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "platform/framework/Text.h"

namespace framework {
namespace {

class Converter {
public:
    Converter(const std::string& to, const std::string& from)
        : mHandle(::iconv_open(to.c_str(), from.c_str())) {}
    ~Converter() {
        if (Valid()) ::iconv_close(mHandle);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool Valid() const noexcept { return mHandle != reinterpret_cast<iconv_t>(-1); }
    // Back to the initial state, as if just opened.
    void Reset() {
        if (Valid()) ::iconv(mHandle, nullptr, nullptr, nullptr, nullptr);
    }

    // Converts as much of `input` as it can; returns the errno that stopped it (0 when all
    // of it went through) and advances `input` to the first byte not converted.
    int Convert(std::string_view& input, std::string& output) {
        char buffer[4096];
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        int error = 0;
        while (inLeft > 0) {
            char* out = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t result = ::iconv(mHandle, &in, &inLeft, &out, &outLeft);
            output.append(buffer, static_cast<std::size_t>(out - buffer));
            if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
                error = errno;
                break;
            }
        }
        if (error == 0) {  // flush any shift state
            char* out = buffer;
            std::size_t outLeft = sizeof buffer;
            ::iconv(mHandle, nullptr, nullptr, &out, &outLeft);
            output.append(buffer, static_cast<std::size_t>(out - buffer));
        }
        input = std::string_view(in, inLeft);
        return error;
    }

private:
    iconv_t mHandle;
};

const char* const kCodePoints = "UTF-32LE";

// Opening a converter costs far more than converting a short text (iconv looks the pair up
// and loads its modules every time), and the export converts a few short texts for every
// flavor. So converters are kept for the whole run, one per pair and thread, and reset
// before each use. Never freed: text may still be converted during static destruction.
Converter& KeptConverter(const std::string& to, const std::string& from) {
    thread_local auto* const converters =
        new std::map<std::pair<std::string, std::string>, std::unique_ptr<Converter>>();
    auto& converter = (*converters)[{to, from}];
    if (!converter) converter = std::make_unique<Converter>(to, from);
    converter->Reset();
    return *converter;
}

}  // namespace

const TextEncoding& TextEncoding::UTF8() {
    static const TextEncoding encoding("UTF-8", "UTF-8");
    return encoding;
}
const TextEncoding& TextEncoding::UTF16() {
    static const TextEncoding encoding("UTF-16", "UTF-16");
    return encoding;
}
const TextEncoding& TextEncoding::UTF16BE() {
    static const TextEncoding encoding("UTF-16BE", "UTF-16BE");
    return encoding;
}
const TextEncoding& TextEncoding::UTF16LE() {
    static const TextEncoding encoding("UTF-16LE", "UTF-16LE");
    return encoding;
}
const TextEncoding& TextEncoding::MacRoman() {
    static const TextEncoding encoding("macintosh", "MACINTOSH");
    return encoding;
}
const TextEncoding& TextEncoding::SystemDefault() { return MacRoman(); }

namespace {

// The byte order of "UTF-16" text, read here rather than by iconv (which takes text without
// a mark as little-endian, and keeps the order of one text's mark for the next): a leading
// mark says the order and is not text; without one the text is big-endian.
const TextEncoding& ByteOrderOf(std::string_view& bytes) {
    if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
        bytes.remove_prefix(2);
        return TextEncoding::UTF16LE();
    }
    if (bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF') bytes.remove_prefix(2);
    return TextEncoding::UTF16BE();
}

// Most text converted is ASCII: type names, and most clippings. ASCII reads the same in
// UTF-8 and MacRoman, and as one 16-bit unit a character in UTF-16, so it needs neither
// iconv pass.
bool ASCIIBased(const TextEncoding& encoding) {
    return &encoding == &TextEncoding::UTF8() || &encoding == &TextEncoding::MacRoman();
}

// The text as ASCII bytes; nothing when it holds more than ASCII, or when its encoding
// needs iconv.
std::optional<std::string> ASCIIOf(std::string_view bytes, const TextEncoding& from) {
    if (ASCIIBased(from)) return IsASCII(bytes) ? std::optional<std::string>(bytes) : std::nullopt;
    const bool little = &from == &TextEncoding::UTF16LE();
    if ((!little && &from != &TextEncoding::UTF16BE()) || bytes.size() % 2 != 0)
        return std::nullopt;
    std::string ascii;
    ascii.reserve(bytes.size() / 2);
    for (std::size_t unit = 0; unit < bytes.size(); unit += 2) {
        const char low = bytes[unit + (little ? 0 : 1)];
        const char high = bytes[unit + (little ? 1 : 0)];
        if (high != 0 || static_cast<unsigned char>(low) >= 0x80) return std::nullopt;
        ascii += low;
    }
    return ascii;
}

// ASCII text in `to`, "UTF-16" big-endian without a byte order mark; nothing for an
// encoding that needs iconv.
std::optional<std::string> ASCIIIn(std::string ascii, const TextEncoding& to) {
    if (ASCIIBased(to)) return ascii;
    const bool little = &to == &TextEncoding::UTF16LE();
    if (!little && &to != &TextEncoding::UTF16BE() && &to != &TextEncoding::UTF16())
        return std::nullopt;
    std::string wide;
    wide.reserve(ascii.size() * 2);
    for (const char character : ascii) {
        wide += little ? character : '\0';
        wide += little ? '\0' : character;
    }
    return wide;
}

}  // namespace

std::optional<std::string> ConvertEncoding(std::string_view bytes, const TextEncoding& from,
                                           const TextEncoding& to,
                                           std::optional<char> replacement) {
    const TextEncoding& source = &from == &TextEncoding::UTF16() ? ByteOrderOf(bytes) : from;
    if (auto ascii = ASCIIOf(bytes, source)) {
        if (auto converted = ASCIIIn(std::move(*ascii), to)) return converted;
    }
    // Decode to code points first, so that a bad source and a character the target cannot
    // hold are told apart. Encoding "UTF-16" writes big-endian without a byte order mark.
    Converter& decoder = KeptConverter(kCodePoints, source.mIconvName);
    const std::string target = &to == &TextEncoding::UTF16() ? "UTF-16BE" : to.mIconvName;
    Converter& encoder = KeptConverter(target, kCodePoints);
    if (!decoder.Valid() || !encoder.Valid()) return std::nullopt;

    std::string codePoints;
    if (decoder.Convert(bytes, codePoints) != 0) return std::nullopt;

    std::string result;
    std::string_view pending(codePoints);
    while (encoder.Convert(pending, result) != 0) {
        if (!replacement || pending.size() < 4) return std::nullopt;
        result += *replacement;
        pending.remove_prefix(4);
    }
    return result;
}

std::string SanitizeUTF8(std::string_view bytes) {
    if (IsASCII(bytes)) return std::string(bytes);
    std::string result;
    result.reserve(bytes.size());
    Converter& decoder = KeptConverter(kCodePoints, "UTF-8");
    Converter& encoder = KeptConverter("UTF-8", kCodePoints);
    while (!bytes.empty()) {
        std::string codePoints;
        const int error = decoder.Convert(bytes, codePoints);
        std::string_view pending(codePoints);
        encoder.Convert(pending, result);
        if (error == 0) break;
        result += "\xEF\xBF\xBD";  // U+FFFD for the bad byte, then go on after it
        bytes.remove_prefix(1);
    }
    return result;
}

std::u16string UTF16UnitsFromBytes(std::string_view bytes, bool bigEndian) {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        units += static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first);
    }
    return units;
}

std::string UTF16BytesFromUnits(std::u16string_view units, bool bigEndian) {
    std::string bytes;
    bytes.reserve(units.size() * 2);
    for (char16_t unit : units) {
        const auto high = static_cast<char>(unit >> 8);
        const auto low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

}  // namespace framework
