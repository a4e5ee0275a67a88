/*
 * Implements strings as runtime objects that hold UTF-16 code units, with a flag that
 * MutableObject checks before any change. Bytes enter through Decode and leave through Encode.
 * These handle UTF-16 and ASCII themselves and route UTF-8 and MacRoman through
 * framework::ConvertEncoding with UTF-16LE in between. Case mapping and case-insensitive
 * comparison use MapCharacters, which joins surrogate pairs into code points before calling the
 * wide-character functions of a UTF-8 locale. CFStringCreateWithUTF8 and CFStringToUTF8 bridge to
 * std::string, shortcut pure-ASCII text, and substitute for malformed input instead of failing.
 */
#include <algorithm>
#include <clocale>
#include <cwctype>
#include <optional>
#include <string>

#include "platform/corefoundation/CFRuntime.h"
#include "platform/corefoundation/CFStringConvenience.h"
#include "platform/framework/Text.h"
#include "platform/framework/TextEncoding.h"

using framework::TextEncoding;

// Lengths and indexes throughout count UTF-16 units, not characters, so a character outside the
// Basic Multilingual Plane counts as 2.
struct CFStringObject : CFRuntimeObject {
    CFStringObject(std::u16string text, bool isMutable)
        : CFRuntimeObject(CFStringGetTypeID()), units(std::move(text)), isMutable(isMutable) {}

    bool Equal(const CFRuntimeObject& other) const override {
        return units == static_cast<const CFStringObject&>(other).units;
    }
    // Equal compares the units exactly, so equal strings hash alike; there is no normalization,
    // and case is not ignored.
    CFHashCode Hash() const override { return std::hash<std::u16string>()(units); }
    std::string Describe() const override { return CFStringToUTF8(this); }

    std::u16string units;
    const bool isMutable;
};

// Holds no data; the case functions accept a locale but never read it.
struct CFLocaleObject : CFRuntimeObject {
    CFLocaleObject() : CFRuntimeObject(CFLocaleGetTypeID()) {}
};

namespace {

using cfruntime::MutableObject;
using cfruntime::Object;

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The number of units of the character that starts at `index`: 2 for a surrogate pair.
std::size_t CharacterSize(std::u16string_view units, std::size_t index) {
    // A lone surrogate, or a high surrogate in the last position, counts as 1, so callers that
    // step by this size always make progress.
    return index + 1 < units.size() && IsHighSurrogate(units[index]) &&
                   IsLowSurrogate(units[index + 1])
               ? 2
               : 1;
}

bool IsASCII(std::u16string_view units) {
    return std::all_of(units.begin(), units.end(), [](char16_t unit) { return unit < 0x80; });
}

// The iconv-backed encodings; UTF-16 and ASCII are handled directly, and so is ASCII text in
// these two, which agree with it below 128: type identifiers, tags and most names are ASCII,
// and a round trip through iconv costs far more than the copy.
const TextEncoding* IconvEncoding(CFStringEncoding encoding) {
    switch (encoding) {
        case kCFStringEncodingUTF8: return &TextEncoding::UTF8();
        case kCFStringEncodingMacRoman: return &TextEncoding::MacRoman();
        default: return nullptr;
    }
}

// With external set, UTF-16 without a byte order mark is read big-endian, and UTF-8 has a leading
// mark stripped. Returns nullopt for an odd UTF-16 byte count, non-ASCII bytes given as ASCII, an
// encoding outside this set, or a failed conversion.
std::optional<std::u16string> Decode(std::string_view bytes, CFStringEncoding encoding,
                                     bool external) {
    switch (encoding) {
        case kCFStringEncodingUTF16: {
            bool bigEndian = external;
            if (bytes.starts_with("\xFE\xFF") || bytes.starts_with("\xFF\xFE")) {
                // FE FF marks big-endian and FF FE marks little-endian; the mark itself is dropped
                // before decoding.
                bigEndian = bytes[0] == '\xFE';
                bytes.remove_prefix(2);
            }
            if (bytes.size() % 2 != 0) return std::nullopt;
            return framework::UTF16UnitsFromBytes(bytes, bigEndian);
        }
        case kCFStringEncodingUTF16BE:
        case kCFStringEncodingUTF16LE:
            if (bytes.size() % 2 != 0) return std::nullopt;
            return framework::UTF16UnitsFromBytes(bytes, encoding == kCFStringEncodingUTF16BE);
        case kCFStringEncodingASCII:
            if (!framework::IsASCII(bytes)) return std::nullopt;
            return std::u16string(bytes.begin(), bytes.end());
        default: break;
    }
    const TextEncoding* source = IconvEncoding(encoding);
    if (source == nullptr) return std::nullopt;
    if (external && encoding == kCFStringEncodingUTF8 && bytes.starts_with("\xEF\xBB\xBF")) {
        bytes.remove_prefix(3);
    }
    // The mark is stripped before the ASCII test, so marked pure-ASCII UTF-8 still takes the fast
    // copy.
    if (framework::IsASCII(bytes)) return std::u16string(bytes.begin(), bytes.end());
    const auto converted = framework::ConvertEncoding(bytes, *source, TextEncoding::UTF16LE());
    if (!converted) return std::nullopt;
    return framework::UTF16UnitsFromBytes(*converted, false);
}

// The bytes of `units` in the encoding; a character the encoding cannot hold becomes
// lossByte, or fails the whole conversion when lossByte is 0.
std::optional<std::string> Encode(std::u16string_view units, CFStringEncoding encoding,
                                  UInt8 lossByte) {
    const std::optional<char> replacement =
        lossByte ? std::optional<char>(static_cast<char>(lossByte)) : std::nullopt;
    switch (encoding) {
        case kCFStringEncodingUTF16:
        // Plain UTF-16 is written little-endian with no mark; CFStringGetBytes adds the mark for
        // an external representation.
        case kCFStringEncodingUTF16LE: return framework::UTF16BytesFromUnits(units, false);
        case kCFStringEncodingUTF16BE: return framework::UTF16BytesFromUnits(units, true);
        case kCFStringEncodingASCII: {
            // MacRoman agrees with ASCII below 128; what lies above is lost.
            auto bytes = Encode(units, kCFStringEncodingMacRoman, lossByte);
            if (!bytes) return std::nullopt;
            // Each byte of 128 or more is a character that MacRoman has but ASCII lacks; it
            // becomes the loss byte, or the whole conversion fails without one.
            for (char& byte : *bytes) {
                if (static_cast<unsigned char>(byte) < 0x80) continue;
                if (!replacement) return std::nullopt;
                byte = *replacement;
            }
            return bytes;
        }
        default: break;
    }
    const TextEncoding* target = IconvEncoding(encoding);
    if (target == nullptr) return std::nullopt;
    // The ASCII fast path bypasses iconv; non-ASCII text goes through UTF-16LE bytes and passes
    // the replacement on to the converter.
    if (IsASCII(units)) return std::string(units.begin(), units.end());
    return framework::ConvertEncoding(framework::UTF16BytesFromUnits(units, false),
                                      TextEncoding::UTF16LE(), *target, replacement);
}

// The new object starts with the runtime's retain count of 1 and is immutable unless asked
// otherwise.
CFStringObject* NewString(std::u16string units, bool isMutable = false) {
    return new CFStringObject(std::move(units), isMutable);
}

locale_t UnicodeLocale() {
    // Built once and kept for the life of the process. It prefers C.UTF-8 and falls back to
    // en_US.UTF-8; when both are missing it is null, and Lower and Upper then map only ASCII.
    static const locale_t locale = [] {
        locale_t found = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
        return found ? found : ::newlocale(LC_CTYPE_MASK, "en_US.UTF-8", nullptr);
    }();
    return locale;
}

// Maps every character through `map`, surrogate pairs as one character.
template <class Map>
void MapCharacters(std::u16string& units, Map map) {
    std::u16string result;
    result.reserve(units.size());
    for (std::size_t i = 0; i < units.size();) {
        const std::size_t size = CharacterSize(units, i);
        char32_t c = units[i];
        // This joins a surrogate pair into a code point: D83D DE00 gives 0x10000 + (0x3D << 10) +
        // 0x200 = 0x1F600.
        if (size == 2) c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
        const auto mapped = static_cast<char32_t>(map(static_cast<wint_t>(c)));
        // A mapped code point above the Basic Multilingual Plane is split back into a pair, so the
        // result may differ in unit count from the input.
        if (mapped >= 0x10000) {
            result += static_cast<char16_t>(0xD800 + ((mapped - 0x10000) >> 10));
            result += static_cast<char16_t>(0xDC00 + ((mapped - 0x10000) & 0x3FF));
        } else {
            result += static_cast<char16_t>(mapped);
        }
        i += size;
    }
    units = std::move(result);
}

wint_t Lower(wint_t c) {
    const locale_t locale = UnicodeLocale();
    return locale ? ::towlower_l(c, locale) : (c < 0x80 ? std::towlower(c) : c);
}

wint_t Upper(wint_t c) {
    const locale_t locale = UnicodeLocale();
    return locale ? ::towupper_l(c, locale) : (c < 0x80 ? std::towupper(c) : c);
}

}  // namespace

CFTypeID CFStringGetTypeID() {
    static const CFTypeID typeID = CFRuntimeRegisterType("CFString");
    return typeID;
}

CFStringRef CFStringCreateWithBytes(CFAllocatorRef, const UInt8* bytes, CFIndex numBytes,
                                    CFStringEncoding encoding, Boolean isExternalRepresentation) {
    // A null bytes pointer is accepted when numBytes is 0 or negative; either count is treated as
    // empty input.
    if (numBytes > 0) CFRuntimeRequire(bytes, "CFStringCreateWithBytes");
    const std::string_view input(reinterpret_cast<const char*>(bytes),
                                 static_cast<std::size_t>(numBytes > 0 ? numBytes : 0));
    auto units = Decode(input, encoding, isExternalRepresentation);
    // Null is returned when decoding fails; the allocator is ignored.
    return units ? NewString(std::move(*units)) : nullptr;
}

CFStringRef CFStringCreateWithCString(CFAllocatorRef alloc, const char* cStr,
                                      CFStringEncoding encoding) {
    CFRuntimeRequire(cStr, "CFStringCreateWithCString");
    return CFStringCreateWithBytes(alloc, reinterpret_cast<const UInt8*>(cStr),
                                   static_cast<CFIndex>(std::char_traits<char>::length(cStr)),
                                   encoding, false);
}

CFStringRef CFStringCreateWithCharacters(CFAllocatorRef, const UniChar* chars, CFIndex numChars) {
    if (numChars > 0) CFRuntimeRequire(chars, "CFStringCreateWithCharacters");
    // A null chars pointer with a zero or negative count gives an empty string.
    return NewString(numChars > 0 ? std::u16string(chars, chars + numChars) : std::u16string());
}

CFStringRef CFStringCreateCopy(CFAllocatorRef, CFStringRef theString) {
    // The copy is a new immutable object, even when the source is mutable.
    return NewString(Object(theString, "CFStringCreateCopy")->units);
}

CFIndex CFStringGetLength(CFStringRef theString) {
    return static_cast<CFIndex>(Object(theString, "CFStringGetLength")->units.size());
}

UniChar CFStringGetCharacterAtIndex(CFStringRef theString, CFIndex idx) {
    const std::u16string& units = Object(theString, "CFStringGetCharacterAtIndex")->units;
    // The index counts UTF-16 units, so it may land on half of a surrogate pair, which is returned
    // as is.
    CFRuntimeRequireRange(idx >= 0 && static_cast<std::size_t>(idx) < units.size(),
                          "CFStringGetCharacterAtIndex");
    return units[static_cast<std::size_t>(idx)];
}

void CFStringGetCharacters(CFStringRef theString, CFRange range, UniChar* buffer) {
    const std::u16string& units = Object(theString, "CFStringGetCharacters")->units;
    CFRuntimeRequireRange(range, static_cast<CFIndex>(units.size()), "CFStringGetCharacters");
    // An empty range needs no buffer, so a null buffer is allowed then.
    if (range.length == 0) return;
    CFRuntimeRequire(buffer, "CFStringGetCharacters");
    units.copy(reinterpret_cast<char16_t*>(buffer), static_cast<std::size_t>(range.length),
               static_cast<std::size_t>(range.location));
}

// Returns the number of UTF-16 units converted and stores the number of bytes produced in
// usedBufLen. A null buffer means unlimited room, which measures the output without writing it.
// Conversion stops at the first character that cannot be encoded or does not fit, and never splits
// a surrogate pair.
CFIndex CFStringGetBytes(CFStringRef theString, CFRange range, CFStringEncoding encoding,
                         UInt8 lossByte, Boolean isExternalRepresentation, UInt8* buffer,
                         CFIndex maxBufLen, CFIndex* usedBufLen) {
    const std::u16string& text = Object(theString, "CFStringGetBytes")->units;
    CFRuntimeRequireRange(range, static_cast<CFIndex>(text.size()), "CFStringGetBytes");
    const std::u16string_view units = std::u16string_view(text).substr(
        static_cast<std::size_t>(range.location), static_cast<std::size_t>(range.length));
    const std::size_t room =
        buffer ? static_cast<std::size_t>(maxBufLen > 0 ? maxBufLen : 0) : std::string::npos;
    std::string out;
    // The external UTF-16 form starts with FF FE, matching the little-endian bytes that Encode
    // writes.
    if (isExternalRepresentation && encoding == kCFStringEncodingUTF16) out = "\xFF\xFE";
    std::size_t converted = 0;
    // The whole range at once when it fits; else character by character up to what fits.
    if (auto whole = Encode(units, encoding, lossByte);
        whole && out.size() + whole->size() <= room) {
        out += *whole;
        converted = units.size();
    } else {
        while (converted < units.size()) {
            const std::size_t size = CharacterSize(units, converted);
            const auto bytes = Encode(units.substr(converted, size), encoding, lossByte);
            if (!bytes || out.size() + bytes->size() > room) break;
            out += *bytes;
            converted += size;
        }
    }
    // In that case nothing is written, usedBufLen reports 0, and the loop has converted nothing.
    if (out.size() > room) out.clear();  // not even the byte order mark fits
    if (buffer) out.copy(reinterpret_cast<char*>(buffer), out.size());
    if (usedBufLen) *usedBufLen = static_cast<CFIndex>(out.size());
    return static_cast<CFIndex>(converted);
}

Boolean CFStringGetCString(CFStringRef theString, char* buffer, CFIndex bufferSize,
                           CFStringEncoding encoding) {
    const std::u16string& units = Object(theString, "CFStringGetCString")->units;
    CFRuntimeRequire(buffer, "CFStringGetCString");
    // A string containing U+0000 is refused because the terminator would cut it short. The byte
    // length must be strictly less than bufferSize: "abc" needs bufferSize 4.
    if (bufferSize <= 0 || units.find(u'\0') != std::u16string::npos) return false;
    // A loss byte of 0 makes any character the encoding cannot hold fail the call.
    const auto bytes = Encode(units, encoding, 0);
    if (!bytes || static_cast<CFIndex>(bytes->size()) >= bufferSize) return false;
    bytes->copy(buffer, bytes->size());
    buffer[bytes->size()] = '\0';
    return true;
}

const char* CFStringGetCStringPtr(CFStringRef theString, CFStringEncoding) {
    // Always returns null after the reference check, so callers need CFStringGetCString or
    // CFStringGetBytes.
    Object(theString, "CFStringGetCStringPtr");
    return nullptr;
}

// Gives the worst-case bytes for length UTF-16 units with no terminator. UTF-8 is 3 per unit,
// since a BMP character takes at most 3 bytes and a pair takes 4 bytes for 2 units. The
// single-byte encodings take 1 per unit.
CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding) {
    switch (encoding) {
        case kCFStringEncodingUTF8: return length * 3;
        case kCFStringEncodingUTF16:
        case kCFStringEncodingUTF16BE:
        case kCFStringEncodingUTF16LE: return length * 2;
        default: return length;
    }
}

CFComparisonResult CFStringCompare(CFStringRef theString1, CFStringRef theString2,
                                   CFOptionFlags compareOptions) {
    // These are copies because the case-insensitive path maps them in place. Order is by raw
    // UTF-16 unit value, not locale collation, and option flags other than case-insensitivity are
    // ignored.
    std::u16string a = Object(theString1, "CFStringCompare")->units;
    std::u16string b = Object(theString2, "CFStringCompare")->units;
    if (compareOptions & kCFCompareCaseInsensitive) {
        MapCharacters(a, Lower);
        MapCharacters(b, Lower);
    }
    const int order = a.compare(b);
    return order < 0 ? kCFCompareLessThan : order > 0 ? kCFCompareGreaterThan : kCFCompareEqualTo;
}

// The capacity hint is ignored; the string grows as needed.
CFMutableStringRef CFStringCreateMutable(CFAllocatorRef, CFIndex) { return NewString({}, true); }

CFMutableStringRef CFStringCreateMutableCopy(CFAllocatorRef, CFIndex, CFStringRef theString) {
    return NewString(Object(theString, "CFStringCreateMutableCopy")->units, true);
}

void CFStringAppend(CFMutableStringRef theString, CFStringRef appendedString) {
    // Appending a string to itself reads it before it changes.
    const std::u16string appended = Object(appendedString, "CFStringAppend")->units;
    MutableObject(theString, "CFStringAppend")->units += appended;
}

void CFStringAppendCString(CFMutableStringRef theString, const char* cStr,
                           CFStringEncoding encoding) {
    CFStringRef appended = CFStringCreateWithCString(kCFAllocatorDefault, cStr, encoding);
    // A C string that does not decode in the encoding is dropped without notice, leaving theString
    // unchanged.
    if (appended == nullptr) return;
    CFStringAppend(theString, appended);
    CFRelease(appended);
}

void CFStringLowercase(CFMutableStringRef theString, CFLocaleRef) {
    // The locale argument is ignored; mapping always uses UnicodeLocale.
    MapCharacters(MutableObject(theString, "CFStringLowercase")->units, Lower);
}

void CFStringUppercase(CFMutableStringRef theString, CFLocaleRef) {
    MapCharacters(MutableObject(theString, "CFStringUppercase")->units, Upper);
}

CFTypeID CFLocaleGetTypeID() {
    static const CFTypeID typeID = CFRuntimeRegisterType("CFLocale");
    return typeID;
}

CFLocaleRef CFLocaleGetSystem() {
    static const CFLocaleRef system = new CFLocaleObject();
    return system;
}

CFStringRef CFStringCreateWithUTF8(std::string_view text) {
    // ASCII text is widened unit by unit. Other text is passed through framework::SanitizeUTF8 and
    // then decoded as non-external UTF-8, so no byte order mark is stripped.
    if (framework::IsASCII(text)) return NewString(std::u16string(text.begin(), text.end()));
    const std::string valid = framework::SanitizeUTF8(text);
    return CFStringCreateWithBytes(
        kCFAllocatorDefault, reinterpret_cast<const UInt8*>(valid.data()),
        static_cast<CFIndex>(valid.size()), kCFStringEncodingUTF8, false);
}

std::string CFStringToUTF8(CFStringRef string) {
    // A null reference gives an empty string here instead of stopping the program.
    if (string == nullptr) return {};
    if (IsASCII(string->units)) return std::string(string->units.begin(), string->units.end());
    std::u16string units = string->units;
    for (std::size_t i = 0; i < units.size(); i += CharacterSize(units, i)) {
        // A lone surrogate has no UTF-8 form, so it becomes U+FFFD. Valid pairs are stepped over
        // whole by CharacterSize and stay intact.
        if (IsHighSurrogate(units[i]) || IsLowSurrogate(units[i])) {
            if (CharacterSize(units, i) == 1) units[i] = u'\uFFFD';
        }
    }
    // If encoding still fails, the result is an empty string instead of an error.
    return Encode(units, kCFStringEncodingUTF8, 0).value_or(std::string());
}
