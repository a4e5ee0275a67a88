/*
 * Builds and parses dynamic identifiers. EncodeDynamicIdentifier writes each conformance, then
 * each tag, as an escaped key=value pair after "?", turns that payload into base 32 and puts
 * "dyn.a" before it. DecodeDynamicIdentifier runs the same steps backwards: it checks the prefix,
 * lowercases and decodes the base 32, requires the leading "?", splits and unescapes the pairs,
 * and maps each key back to a conformance or a tag class. ConformanceValue and
 * ConformanceIdentifier keep the short codes the same in both directions.
 */
#include "platform/launchservices/DynamicIdentifier.h"

#include <array>

#include "platform/framework/Text.h"

namespace launchservices {
namespace {

constexpr std::string_view kPrefix = "dyn.a";
constexpr std::string_view kAlphabet = "abcdefghkmnpqrstuvwxyz0123456789";
constexpr char kConformsToKey = '0';

struct ConformanceCode {
    std::string_view code;
    std::string_view identifier;
};
// Both lookups walk this table in order. Encoding matches identifiers ignoring letter case;
// decoding matches codes exactly.
constexpr std::array<ConformanceCode, 10> kConformanceCodes = {{
    {"6", "public.data"},
    {"7", "public.text"},
    {"8", "public.plain-text"},
    {"9", "public.utf16-plain-text"},
    {"A", "com.apple.traditional-mac-plain-text"},
    {"B", "public.image"},
    {"C", "public.video"},
    {"D", "public.audio"},
    {"E", "public.directory"},
    {"F", "public.folder"},
}};

// Only the low `count` bits are still unwritten; older bits are shifted out, which unsigned
// arithmetic allows. Example: "?" (0x3F) gives index 7, "h", and its three leftover 1 bits are
// shifted up to 11100, index 28, "6", so the result is "h6".
std::string EncodeBase32(std::string_view bytes) {
    std::string text;
    unsigned bits = 0;
    int count = 0;
    for (unsigned char byte : bytes) {
        bits = (bits << 8) | byte;
        count += 8;
        while (count >= 5) {
            count -= 5;
            text += kAlphabet[(bits >> count) & 31];
        }
    }
    if (count > 0) text += kAlphabet[(bits << (5 - count)) & 31];
    return text;
}

// Bits left over at the end (fewer than eight) are the fill and are dropped.
std::optional<std::string> DecodeBase32(std::string_view text) {
    std::string bytes;
    unsigned bits = 0;
    int count = 0;
    for (char c : text) {
        const auto value = kAlphabet.find(c);
        if (value == std::string_view::npos) return std::nullopt;
        bits = (bits << 5) | static_cast<unsigned>(value);
        count += 5;
        // Each character adds five bits, so at most one byte is completed per character.
        if (count >= 8) {
            count -= 8;
            bytes += static_cast<char>((bits >> count) & 255);
        }
    }
    return bytes;
}

void AppendPair(std::string& payload, char key, std::string_view value) {
    // The payload starts as "?", so only pairs after the first get a ":" before them. A value
    // "a:b" under key 0 is written 0=a\:b.
    if (payload.size() > 1) payload += ':';
    payload += key;
    payload += '=';
    for (char c : value) {
        if (c == ':' || c == '=' || c == '\\') payload += '\\';
        payload += c;
    }
}

std::string_view ConformanceValue(std::string_view identifier) {
    for (const auto& entry : kConformanceCodes)
        if (framework::EqualsIgnoreCase(entry.identifier, identifier)) return entry.code;
    // An identifier without a code is written in full, so decoding gives it back as it was.
    return identifier;
}

std::string ConformanceIdentifier(std::string_view value) {
    for (const auto& entry : kConformanceCodes)
        if (entry.code == value) return std::string(entry.identifier);
    return std::string(value);
}

// Splits the payload after its "?" into unescaped key/value pairs.
std::optional<std::vector<std::pair<std::string, std::string>>> SplitPairs(
    std::string_view pairsText) {
    std::vector<std::pair<std::string, std::string>> pairs;
    std::string key, value;
    bool inValue = false;
    // A ":" closes a pair only after its "=". A ":" inside a key or a second unescaped "=" ends
    // decoding with nothing, and so does text with no pairs at all.
    for (std::size_t i = 0; i < pairsText.size(); ++i) {
        const char c = pairsText[i];
        if (c == ':') {
            if (!inValue) return std::nullopt;
            pairs.emplace_back(std::move(key), std::move(value));
            key.clear();
            value.clear();
            inValue = false;
        } else if (c == '=') {
            if (inValue) return std::nullopt;
            inValue = true;
        } else {
            char literal = c;
            if (c == '\\') {
                // A "\" as the last character has nothing to escape, so the text is rejected.
                if (++i == pairsText.size()) return std::nullopt;
                literal = pairsText[i];
            }
            (inValue ? value : key) += literal;
        }
    }
    if (!inValue) return std::nullopt;
    pairs.emplace_back(std::move(key), std::move(value));
    return pairs;
}

}  // namespace

std::string EncodeDynamicIdentifier(const DynamicType& type) {
    std::string payload = "?";
    for (const std::string& identifier : type.conformsTo)
        AppendPair(payload, kConformsToKey, ConformanceValue(identifier));
    for (const auto& [tagClass, tag] : type.tags)
        AppendPair(payload, static_cast<char>('0' + static_cast<int>(tagClass)), tag);
    return std::string(kPrefix) + EncodeBase32(payload);
}

std::optional<DynamicType> DecodeDynamicIdentifier(std::string_view identifier) {
    if (!framework::BeginsWithIgnoreCase(identifier, kPrefix)) return std::nullopt;
    // Lowercasing first lets an identifier written in capitals decode, since the alphabet has only
    // lower-case letters.
    const auto payload = DecodeBase32(framework::LowercaseASCII(identifier.substr(kPrefix.size())));
    if (!payload || payload->empty() || payload->front() != '?') return std::nullopt;
    const auto pairs = SplitPairs(std::string_view(*payload).substr(1));
    if (!pairs) return std::nullopt;

    DynamicType type;
    for (const auto& [key, value] : *pairs) {
        // A key that is empty, longer than one character or outside 0 to 5 rejects the whole
        // identifier; 1 to 5 map straight back to TagClass.
        if (key.size() != 1 || key[0] < '0' || key[0] > '5') return std::nullopt;
        if (key[0] == kConformsToKey)
            type.conformsTo.push_back(ConformanceIdentifier(value));
        else
            type.tags.emplace_back(static_cast<TagClass>(key[0] - '0'), value);
    }
    return type;
}

}  // namespace launchservices
