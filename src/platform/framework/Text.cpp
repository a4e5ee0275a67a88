#include "platform/framework/Text.h"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace framework {
namespace {

char FoldASCII(char c) noexcept {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Texts in ASCII fold letter by letter, without ICU: the type identifiers, column names and
// most messages the system compares are ASCII, and for them both ways give the same answer.
std::string FoldASCIIText(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = FoldASCII(c);
    return result;
}

}  // namespace

std::string FoldCase(std::string_view text) {
    if (IsASCII(text)) return FoldASCIIText(text);
    // ICU's UTF-8 case mapping copies ill-formed sequences unchanged.
    std::string folded;
    icu::StringByteSink<std::string> sink(&folded, static_cast<int32_t>(text.size()));
    UErrorCode status = U_ZERO_ERROR;
    icu::CaseMap::utf8Fold(U_FOLD_CASE_DEFAULT,
                           icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), sink,
                           nullptr, status);
    if (U_FAILURE(status)) throw std::bad_alloc();  // only memory can run out here
    return folded;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    // One pass while both are ASCII. An ASCII letter folds to one ASCII letter, and no
    // character folds to nothing, so a difference in an all-ASCII beginning, or one text
    // ending there while the other goes on, decides the answer whatever follows.
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (static_cast<unsigned char>(a[i] | b[i]) >= 0x80) return FoldCase(a) == FoldCase(b);
        if (FoldASCII(a[i]) != FoldASCII(b[i])) return false;
    }
    return a.size() == b.size();
}

bool BeginsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

std::string LowercaseASCII(std::string_view text) { return FoldASCIIText(text); }

bool IsASCII(std::string_view bytes) noexcept {
    // Eight bytes at a time: every text the program compares or converts is checked first.
    constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        if (word & kHighBits) return false;
    }
    for (; i < bytes.size(); ++i)
        if (static_cast<unsigned char>(bytes[i]) >= 0x80) return false;
    return true;
}

bool CaseInsensitiveLess::operator()(std::string_view a, std::string_view b) const {
    if (!IsASCII(a) || !IsASCII(b)) return FoldCase(a) < FoldCase(b);
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(FoldASCII(a[i]));
        const auto y = static_cast<unsigned char>(FoldASCII(b[i]));
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

std::size_t CaseInsensitiveHash::operator()(std::string_view text) const {
    // FNV-1a over the folded bytes, folded letter by letter while the text is ASCII.
    constexpr std::size_t kOffsetBasis = 14695981039346656037ull;
    const auto add = [](std::size_t hash, char c) {
        return (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    };
    std::size_t hash = kOffsetBasis;
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            hash = kOffsetBasis;
            for (char folded : FoldCase(text)) hash = add(hash, folded);
            return hash;
        }
        hash = add(hash, FoldASCII(c));
    }
    return hash;
}

std::string Format(double value, std::string_view pattern) {
    const bool showSign = !pattern.empty() && pattern.front() == '-';
    std::size_t minDigits = 0;
    for (char c : pattern) minDigits += c == '0';
    const double rounded = std::nearbyint(std::fabs(value));
    char digits[400];  // the largest double has 309 digits
    const auto end =
        std::to_chars(digits, digits + sizeof digits, rounded, std::chars_format::fixed, 0).ptr;
    std::string text(digits, end);
    if (text.size() < minDigits) text.insert(0, minDigits - text.size(), '0');
    if (showSign && value < 0 && rounded != 0) text.insert(0, 1, '-');
    return text;
}

double Val(std::string_view text) {
    // Only a decimal number counts: no hexadecimal, infinity or NaN forms.
    std::size_t i = 0;
    auto digitsFrom = [&](std::size_t at) {
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
        return at;
    };
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const std::size_t start = i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    const std::size_t intEnd = digitsFrom(i);
    std::size_t end = intEnd;
    if (end < text.size() && text[end] == '.') end = digitsFrom(end + 1);
    if (end == i || (end == intEnd + 1 && intEnd == i)) return 0;  // no digit at all
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        std::size_t exp = end + 1;
        if (exp < text.size() && (text[exp] == '-' || text[exp] == '+')) ++exp;
        if (const std::size_t expEnd = digitsFrom(exp); expEnd > exp) end = expEnd;
    }
    return std::strtod(std::string(text.substr(start, end - start)).c_str(), nullptr);
}

std::string TrimRight(std::string_view text) {
    const auto end = text.find_last_not_of(" \t\r\n\v\f");
    return std::string(end == std::string_view::npos ? std::string_view()
                                                     : text.substr(0, end + 1));
}

std::string ReplaceLineEndings(std::string_view text, std::string_view lineEnd) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            result += lineEnd;
        } else if (text[i] == '\n') {
            result += lineEnd;
        } else {
            result += text[i];
        }
    }
    return result;
}

}  // namespace framework
