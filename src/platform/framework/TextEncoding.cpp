#include "platform/framework/TextEncoding.h"

#include <iconv.h>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include "platform/framework/ProcessSignals.h"
#include "platform/framework/RuntimeException.h"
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

// What a thread keeps for as long as it runs. The main thread's is never freed: text may
// still be converted during static destruction. Another thread's goes when that thread ends,
// or each thread that ever converted would leave its converters behind.
template <class Kept>
Kept& KeptForThisThread() {
    thread_local Kept* kept = nullptr;
    struct FreedAtThreadEnd {
        ~FreedAtThreadEnd() {
            delete kept;
            kept = nullptr;
        }
    };
    if (!kept) {
        kept = new Kept();
        if (::gettid() != ::getpid()) {
            thread_local FreedAtThreadEnd freed;
        }
    }
    return *kept;
}

// Opening a converter costs far more than converting a short text (iconv looks the pair up
// and loads its modules every time). So converters are kept, one per pair and thread, and
// reset before each use.
Converter& KeptConverter(const std::string& to, const std::string& from) {
    auto& converter = KeptForThisThread<
        std::map<std::pair<std::string, std::string>, std::unique_ptr<Converter>>>()[{to, from}];
    if (!converter) converter = std::make_unique<Converter>(to, from);
    converter->Reset();
    return *converter;
}

}  // namespace

const TextEncoding& TextEncoding::UTF8() {
    static const TextEncoding encoding("UTF-8", Form::UTF8);
    return encoding;
}
const TextEncoding& TextEncoding::UTF16() {
    static const TextEncoding encoding("UTF-16", Form::UTF16);
    return encoding;
}
const TextEncoding& TextEncoding::UTF16BE() {
    static const TextEncoding encoding("UTF-16BE", Form::UTF16BE);
    return encoding;
}
const TextEncoding& TextEncoding::UTF16LE() {
    static const TextEncoding encoding("UTF-16LE", Form::UTF16LE);
    return encoding;
}
const TextEncoding& TextEncoding::MacRoman() {
    static const TextEncoding encoding("macintosh", Form::MacRoman);
    return encoding;
}
const TextEncoding& TextEncoding::SystemDefault() { return MacRoman(); }

namespace {

using Form = TextEncoding::Form;

// Text moves from one encoding to another as UTF-16 in chunks of this many units: small
// enough to stay in the processor's cache, large enough that the calls per chunk cost
// nothing. Every chunk ends on a whole character.
constexpr std::size_t kChunkUnits = 8192;
using Chunk = std::u16string_view;

// The byte order of "UTF-16" text, read here rather than by the converter: a leading mark
// says the order and is not text; without one the text is big-endian.
Form ByteOrderOf(std::string_view& bytes) {
    if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
        bytes.remove_prefix(2);
        return Form::UTF16LE;
    }
    if (bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF') bytes.remove_prefix(2);
    return Form::UTF16BE;
}

// MacRoman is the C library's "MACINTOSH" table, read from iconv once: its choices differ
// from ICU's (0xF0 is U+E01E there), and the export has always written by it. The table is
// one-to-one, so the encoder is exactly the decoder's inverse.
struct MacRomanTable {
    std::array<char16_t, 256> characters{};
    std::array<std::uint8_t, 0x10000> bytes{};  // 0 for a character MacRoman lacks

    MacRomanTable() {
        for (int byte = 0; byte < 256; ++byte) {
            const char encoded = static_cast<char>(byte);
            std::string_view input(&encoded, 1);
            std::string codePoint;  // UTF-32LE
            if (KeptConverter(kCodePoints, "MACINTOSH").Convert(input, codePoint) != 0 ||
                codePoint.size() != 4 || codePoint[2] != 0 || codePoint[3] != 0) {
                throw std::logic_error("iconv lacks the MACINTOSH table");
            }
            const auto unit = static_cast<char16_t>(static_cast<unsigned char>(codePoint[0]) |
                                                    static_cast<unsigned char>(codePoint[1]) << 8);
            characters[byte] = unit;
            bytes[unit] = static_cast<std::uint8_t>(byte);
        }
    }
};

const MacRomanTable& MacRomanCharacters() {
    static const MacRomanTable* const table = new MacRomanTable();  // see KeptForThisThread
    return *table;
}

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using ICUConverter = std::unique_ptr<UConverter, ConverterCloser>;

// An ICU converter from a Unicode form that stops at the first ill-formed sequence. Kept
// like iconv's (see KeptConverter), one per form and thread, and reset before each use.
UConverter* StrictConverter(Form form) {
    const int index = form == Form::UTF8 ? 0 : form == Form::UTF16LE ? 1 : 2;
    ICUConverter& converter = KeptForThisThread<std::array<ICUConverter, 3>>()[index];
    if (!converter) {
        const char* const name = std::array{"UTF-8", "UTF-16LE", "UTF-16BE"}[index];
        UErrorCode status = U_ZERO_ERROR;
        converter.reset(ucnv_open(name, &status));
        ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                            &status);
        if (U_FAILURE(status)) throw std::logic_error(std::string("ICU lacks ") + name);
    }
    ucnv_resetToUnicode(converter.get());
    return converter.get();
}

// Reads `bytes` (of a form with a fixed byte order) as UTF-16 and hands it to `take` a chunk
// at a time; false when the bytes are not valid text of the form.
template <class Take>
bool Decode(std::string_view bytes, Form form, Take&& take) {
    std::array<char16_t, kChunkUnits> units;
    if (form == Form::MacRoman) {
        const auto& table = MacRomanCharacters().characters;
        while (!bytes.empty()) {
            const std::size_t count = std::min(bytes.size(), units.size());
            for (std::size_t i = 0; i < count; ++i)
                units[i] = table[static_cast<unsigned char>(bytes[i])];
            take(Chunk(units.data(), count));
            bytes.remove_prefix(count);
        }
        return true;
    }
    UConverter* const converter = StrictConverter(form);
    const char* source = bytes.data();
    std::size_t carried = 0;
    for (;;) {
        UErrorCode status = U_ZERO_ERROR;
        UChar* target = reinterpret_cast<UChar*>(units.data()) + carried;
        ucnv_toUnicode(converter, &target, reinterpret_cast<UChar*>(units.data() + units.size()),
                       &source, bytes.data() + bytes.size(), nullptr, true, &status);
        const bool more = status == U_BUFFER_OVERFLOW_ERROR;
        if (U_FAILURE(status) && !more) return false;
        const auto count =
            static_cast<std::size_t>(target - reinterpret_cast<UChar*>(units.data()));
        // A lead surrogate that ends a full chunk begins the next one, with its trail.
        carried = more && count > 0 && U16_IS_LEAD(units[count - 1]) ? 1 : 0;
        take(Chunk(units.data(), count - carried));
        if (!more) return true;
        if (carried) units[0] = units[count - 1];
    }
}

// Writes a chunk of UTF-16 in a form with a fixed byte order, handing the bytes to `put`.
// A character the form cannot hold gives the replacement, or false without one.
template <class Put>
bool Encode(Chunk units, Form form, std::optional<char> replacement, Put&& put) {
    std::array<char, kChunkUnits * 3> bytes;  // UTF-8 takes at most three bytes per unit
    std::size_t count = 0;
    switch (form) {
        case Form::UTF8: {
            UErrorCode status = U_ZERO_ERROR;
            std::int32_t length = 0;
            u_strToUTF8(bytes.data(), static_cast<std::int32_t>(bytes.size()), &length,
                        reinterpret_cast<const UChar*>(units.data()),
                        static_cast<std::int32_t>(units.size()), &status);
            if (U_FAILURE(status)) return false;
            count = static_cast<std::size_t>(length);
            break;
        }
        case Form::UTF16LE:
        case Form::UTF16BE: {
            const bool big = form == Form::UTF16BE;
            if (big == (std::endian::native == std::endian::big)) {
                // The units as they lie in memory are already the bytes of this order.
                put(std::string_view(reinterpret_cast<const char*>(units.data()),
                                     units.size() * sizeof(char16_t)));
                return true;
            }
            for (const char16_t unit : units) {
                bytes[count++] = static_cast<char>(big ? unit >> 8 : unit & 0xFF);
                bytes[count++] = static_cast<char>(big ? unit & 0xFF : unit >> 8);
            }
            break;
        }
        case Form::MacRoman: {
            const auto& table = MacRomanCharacters().bytes;
            for (std::size_t i = 0; i < units.size();) {
                char32_t character = 0;
                U16_NEXT(units.data(), i, units.size(), character);
                const std::uint8_t byte = character < 0x10000 ? table[character] : 0;
                if (byte != 0 || character == 0) {
                    bytes[count++] = static_cast<char>(byte);
                } else if (replacement) {
                    bytes[count++] = *replacement;
                } else {
                    return false;
                }
            }
            break;
        }
        case Form::UTF16: break;  // not a form with a byte order: see ByteOrderOf
    }
    put(std::string_view(bytes.data(), count));
    return true;
}

// Converts `bytes`, handing the result to `put` piece by piece; false when the source is not
// valid or holds a character the target cannot hold (and no replacement is given).
template <class Put>
bool Convert(std::string_view bytes, Form from, Form to, std::optional<char> replacement,
             Put&& put) {
    if (from == Form::UTF16) from = ByteOrderOf(bytes);
    if (to == Form::UTF16) to = Form::UTF16BE;  // without a byte order mark
    bool held = true;
    const bool valid = Decode(bytes, from, [&](Chunk units) {
        // A long text takes many chunks: a stop that is overdue ends it between two.
        if (StopOverdue()) throw IOException("Text conversion stopped");
        held = held && Encode(units, to, replacement, put);
    });
    return valid && held;
}

// Most text converted is ASCII: type names, and most clippings. ASCII reads the same in
// UTF-8 and MacRoman, so between those it needs no conversion at all.
bool SameBytes(std::string_view bytes, Form from, Form to) {
    const auto asciiBased = [](Form form) { return form == Form::UTF8 || form == Form::MacRoman; };
    return asciiBased(from) && asciiBased(to) && IsASCII(bytes);
}

}  // namespace

std::optional<std::size_t> ConvertedSize(std::string_view bytes, const TextEncoding& from,
                                         const TextEncoding& to, std::optional<char> replacement) {
    if (SameBytes(bytes, from.mForm, to.mForm)) return bytes.size();
    std::size_t size = 0;
    if (!Convert(bytes, from.mForm, to.mForm, replacement,
                 [&](std::string_view piece) { size += piece.size(); })) {
        return std::nullopt;
    }
    return size;
}

bool AppendConverted(std::string& text, std::string_view bytes, const TextEncoding& from,
                     const TextEncoding& to, std::optional<char> replacement) {
    if (SameBytes(bytes, from.mForm, to.mForm)) {
        text.append(bytes);
        return true;
    }
    // A text longer than a chunk is measured first, so that the result grows once, to its
    // final size: a translation of a long text is then the only copy of it in memory.
    if (bytes.size() > kChunkUnits) {
        const std::optional<std::size_t> size = ConvertedSize(bytes, from, to, replacement);
        if (!size) return false;
        text.reserve(text.size() + *size);
    }
    const std::size_t kept = text.size();
    if (!Convert(bytes, from.mForm, to.mForm, replacement,
                 [&](std::string_view piece) { text.append(piece); })) {
        text.resize(kept);
        return false;
    }
    return true;
}

std::optional<std::string> ConvertEncoding(std::string_view bytes, const TextEncoding& from,
                                           const TextEncoding& to,
                                           std::optional<char> replacement) {
    std::string text;
    if (!AppendConverted(text, bytes, from, to, replacement)) return std::nullopt;
    return text;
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

// Both sized first and filled by index: appending byte by byte cost more than the
// conversions that these feed.
std::u16string UTF16UnitsFromBytes(std::string_view bytes, bool bigEndian) {
    std::u16string units(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        const auto first = static_cast<unsigned char>(bytes[2 * i]);
        const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
        units[i] = static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first);
    }
    return units;
}

std::string UTF16BytesFromUnits(std::u16string_view units, bool bigEndian) {
    std::string bytes(units.size() * 2, '\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        const auto high = static_cast<char>(units[i] >> 8);
        const auto low = static_cast<char>(units[i] & 0xFF);
        bytes[2 * i] = bigEndian ? high : low;
        bytes[2 * i + 1] = bigEndian ? low : high;
    }
    return bytes;
}

}  // namespace framework
