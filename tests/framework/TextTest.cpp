#include <gtest/gtest.h>

#include <unordered_map>

#include "platform/framework/Text.h"
#include "platform/framework/TextEncoding.h"

namespace {

TEST(TextTest, FormatWritesWholeNumbersByPattern) {
    struct Case {
        double value;
        const char* pattern;
        const char* text;
    };
    const Case cases[] = {
        {1, "00", "01"},
        {9, "00", "09"},
        {10, "00", "10"},
        {100, "00", "100"},
        {17, "-#", "17"},
        {-3, "-#", "-3"},
        {0, "-#", "0"},
        {-0.2, "-#", "0"},
        {1234567, "-#", "1234567"},
        {-9007199254740991.0, "-#", "-9007199254740991"},
        {1e20, "-#", "100000000000000000000"},  // never in exponent form
    };
    for (const auto& c : cases) EXPECT_EQ(framework::Format(c.value, c.pattern), c.text) << c.value;
}

TEST(TextTest, ValReadsTheLeadingNumber) {
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"17", 17}, {"-3x", -3},     {"  5", 5},  {"abc", 0}, {"", 0},    {"-", 0},
        {".", 0},   {"1.5e2z", 150}, {"0x1F", 0}, {"inf", 0}, {"nan", 0}, {"+4", 4},
    };
    for (const auto& c : cases) EXPECT_EQ(framework::Val(c.text), c.value) << c.text;
}

TEST(TextTest, CaseIsIgnoredForEqualityAndKeysAcrossUnicode) {
    struct Case {
        std::string a, b;
        bool equal;
    };
    const Case cases[] = {
        {"Z_PK", "z_pk", true},
        {"ZNAME", "ZNAMES", false},
        {"\u00C9t\u00E9", "\u00E9T\u00C9", true},
        {"\u00C9t\u00E9", "ete", false},
        {"\u041F\u0440\u0438\u0432\u0435\u0442", "\u043F\u0420\u0418\u0412\u0415\u0422",
         true},                                                                      // Cyrillic
        {"\u03A3\u039F\u03A6\u0399\u0391", "\u03C3\u03BF\u03C6\u03B9\u03B1", true},  // Greek
        {"Stra\u00DFe", "STRASSE", true},  // full folding: one letter may fold to two
        {"\u212A", "k", true},             // the Kelvin sign folds to an ASCII letter
        {"com.example.\u00C9T\u00C9", "COM.EXAMPLE.\u00E9t\u00E9", true},
        {"\u6F22\u5B57", "\u6F22\u5B57", true},
        {"\u6F22\u5B57", "\u6F22\u5B58", false},
        {"a\xFF", "A\xFF", true},
        {"a\xFF", "a\xFE", false},        // bytes that are not UTF-8 stay apart
        {"\xFF", "\xEF\xBF\xBD", false},  // ... even from U+FFFD
    };
    const framework::CaseInsensitiveLess less;
    const framework::CaseInsensitiveHash hash;
    for (const auto& c : cases) {
        EXPECT_EQ(framework::EqualsIgnoreCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(!less(c.a, c.b) && !less(c.b, c.a), c.equal) << c.a << " / " << c.b;
        if (c.equal) {
            EXPECT_EQ(hash(c.a), hash(c.b)) << c.a;
        }
    }
    // Keyed collections find a key by any of its case forms.
    std::unordered_map<std::string, int, framework::CaseInsensitiveHash,
                       framework::CaseInsensitiveEqual>
        keys{{"\u00C9t\u00E9", 1}};
    EXPECT_EQ(keys.count("\u00E9T\u00C9"), 1u);
    EXPECT_TRUE(framework::BeginsWithIgnoreCase("DYN.\u00E9", "dyn."));
}

TEST(TextEncodingTest, ConvertsAndMarksBadInput) {
    using framework::TextEncoding;
    EXPECT_EQ(
        framework::ConvertEncoding("\xC3\xA9", TextEncoding::UTF8(), TextEncoding::MacRoman()),
        "\x8E");
    EXPECT_EQ(framework::ConvertEncoding("a", TextEncoding::UTF8(), TextEncoding::UTF16()),
              std::string("\0a", 2));
    EXPECT_EQ(framework::ConvertEncoding("\xFF", TextEncoding::UTF8(), TextEncoding::UTF16LE()),
              std::nullopt);
    EXPECT_EQ(framework::ConvertEncoding("\xE2\x82\xAC", TextEncoding::UTF8(),
                                         TextEncoding::MacRoman(), '?'),
              "\xDB");  // the euro sign is in MacRoman
    EXPECT_EQ(framework::ConvertEncoding("\xE2\x98\x83", TextEncoding::UTF8(),
                                         TextEncoding::MacRoman(), '?'),
              "?");
    EXPECT_EQ(framework::SanitizeUTF8(std::string("a\xFF\0b\xC3", 5)),
              std::string("a\xEF\xBF\xBD\0b\xEF\xBF\xBD", 9));
}

TEST(TextEncodingTest, UTF16TakesItsByteOrderFromEachTextsMark) {
    using framework::TextEncoding;
    // One after another, so that no text inherits the order of the one before.
    const struct {
        std::string bytes;
    } cases[] = {{std::string("\xFE\xFF\0\xE9", 4)},
                 {std::string("\xFF\xFE\xE9\0", 4)},
                 {std::string("\0\xE9", 2)},
                 {std::string("\xFF\xFE\xE9\0", 4)}};
    for (const auto& c : cases)
        EXPECT_EQ(framework::ConvertEncoding(c.bytes, TextEncoding::UTF16(), TextEncoding::UTF8()),
                  "\xC3\xA9");
}

}  // namespace
