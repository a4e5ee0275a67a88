#include "platform/framework/Text.h"

#include <gtest/gtest.h>

#include "platform/framework/TextEncoding.h"

namespace {

TEST(TextTest, FormatWritesWholeNumbersByPattern) {
    struct Case {
        double value;
        const char* pattern;
        const char* text;
    };
    const Case cases[] = {
        {1, "00", "01"},   {9, "00", "09"},   {10, "00", "10"},     {100, "00", "100"},
        {17, "-#", "17"},  {-3, "-#", "-3"},  {0, "-#", "0"},       {-0.2, "-#", "0"},
        {1234567, "-#", "1234567"},           {-9007199254740991.0, "-#", "-9007199254740991"},
    };
    for (const auto& c : cases) EXPECT_EQ(framework::Format(c.value, c.pattern), c.text) << c.value;
}

TEST(TextTest, ValReadsTheLeadingNumber) {
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"17", 17}, {"-3x", -3}, {"  5", 5}, {"abc", 0}, {"", 0}, {"-", 0}, {".", 0},
        {"1.5e2z", 150}, {"0x1F", 0}, {"inf", 0}, {"nan", 0}, {"+4", 4},
    };
    for (const auto& c : cases) EXPECT_EQ(framework::Val(c.text), c.value) << c.text;
}

TEST(TextTest, CaseIsIgnoredForEqualityAndKeys) {
    EXPECT_TRUE(framework::EqualsIgnoreCase("Z_PK", "z_pk"));
    EXPECT_FALSE(framework::EqualsIgnoreCase("ZNAME", "ZNAMES"));
    EXPECT_FALSE(framework::CaseInsensitiveLess()("Work", "work"));
    EXPECT_FALSE(framework::CaseInsensitiveLess()("work", "Work"));
    EXPECT_EQ(framework::CaseInsensitiveHash()("Work"), framework::CaseInsensitiveHash()("WORK"));
}

TEST(TextEncodingTest, ConvertsAndMarksBadInput) {
    using framework::TextEncoding;
    EXPECT_EQ(framework::ConvertEncoding("\xC3\xA9", TextEncoding::UTF8(), TextEncoding::MacRoman()),
              "\x8E");
    EXPECT_EQ(framework::ConvertEncoding("a", TextEncoding::UTF8(), TextEncoding::UTF16()),
              std::string("\0a", 2));
    EXPECT_EQ(framework::ConvertEncoding("\xFF", TextEncoding::UTF8(), TextEncoding::UTF16LE()),
              std::nullopt);
    EXPECT_EQ(framework::ConvertEncoding("\xE2\x82\xAC", TextEncoding::UTF8(), TextEncoding::MacRoman(), '?'),
              "\xDB");  // the euro sign is in MacRoman
    EXPECT_EQ(framework::ConvertEncoding("\xE2\x98\x83", TextEncoding::UTF8(), TextEncoding::MacRoman(), '?'),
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
