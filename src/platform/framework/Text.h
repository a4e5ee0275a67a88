#pragma once
// Text helpers of the application framework. Text is UTF-8 in std::string throughout.
// Comparison and keys that ignore letter case use Unicode's default case folding (ICU), so
// "\u00C9t\u00E9" equals "\u00E9T\u00C9" and "Stra\u00DFe" equals "STRASSE". Bytes that are not
// valid UTF-8 are compared as they are: two different ill-formed texts never count as equal.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace framework {

bool EqualsIgnoreCase(std::string_view a, std::string_view b);
// Whether `text` begins with `prefix`, letter case ignored; the prefix is ASCII (a fixed
// marker such as "dyn."), so the text's first prefix-length bytes are what is compared.
bool BeginsWithIgnoreCase(std::string_view text, std::string_view prefix);
// The text case-folded: equal for exactly the texts that EqualsIgnoreCase counts as equal.
std::string FoldCase(std::string_view text);
std::string LowercaseASCII(std::string_view text);
bool IsASCII(std::string_view bytes) noexcept;

struct CaseInsensitiveLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};
struct CaseInsensitiveHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const;
};
struct CaseInsensitiveEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return EqualsIgnoreCase(a, b); }
};

// Formats a number with a pattern of the framework's kind: "0" is a digit that is always
// written, "#" one that is written only when significant, and a leading "-" shows the sign
// of a negative number. "00" gives at least two digits, "-#" a plain whole number.
std::string Format(double value, std::string_view pattern);

// The number that the text begins with (after leading blanks), or 0 when it begins with
// none: "17" gives 17, "-3x" gives -3, "abc" gives 0.
double Val(std::string_view text);

// Removes trailing white space (blanks, tabs, line ends).
std::string TrimRight(std::string_view text);
// Turns every line ending (CR LF, CR or LF) into `lineEnd`.
std::string ReplaceLineEndings(std::string_view text, std::string_view lineEnd);

}  // namespace framework
