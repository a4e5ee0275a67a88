/*
 * Tests JSONItem's text output. Members keep the order in which their keys were first set, nested
 * items are indented one level per IndentSpacing, and empty objects print as "{}". Strings and
 * keys get JSON escapes with raw UTF-8 kept, and slashes are escaped only when EscapeSlashes is
 * set.
 */
#include <gtest/gtest.h>

#include "platform/framework/JSONItem.h"

using framework::JSONItem;
using framework::Ref;

namespace {

// Sets the multi-line layout with a two-space indent and slash escaping, which every expected
// string built by StringMember assumes.
JSONItem Indented() {
    JSONItem item;
    item.Compact = false;
    item.IndentSpacing = 2;
    item.EscapeSlashes = true;
    return item;
}

std::string StringMember(std::string_view text) {
    JSONItem item = Indented();
    item.Value("k", text);
    return item.ToString();
}

}  // namespace

TEST(JSONItem, IndentedLayoutWithNestedObjectAndNoFinalLineEnd) {
    JSONItem top = Indented();
    top.Value("name", "Notes");
    top.Value("previewStyle", 2);
    auto meta = Ref<JSONItem>::Make();
    meta->Value("AppName", "TextEdit");
    top.Value("metaInfo", meta);
    top.Value("type", 1);
    // meta was made with default settings, which print compactly, yet it is laid out with the
    // outer item's indentation. No line end follows the final brace.
    EXPECT_EQ(top.ToString(),
              "{\n"
              "  \"name\":\"Notes\",\n"
              "  \"previewStyle\":2,\n"
              "  \"metaInfo\":{\n"
              "    \"AppName\":\"TextEdit\"\n"
              "  },\n"
              "  \"type\":1\n"
              "}");
}

TEST(JSONItem, EmptyObjectsAndCompactForm) {
    JSONItem top = Indented();
    EXPECT_EQ(top.ToString(), "{}");
    top.Value("inner", Ref<JSONItem>::Make());
    top.Value("n", -5);
    EXPECT_EQ(top.ToString(), "{\n  \"inner\":{},\n  \"n\":-5\n}");
    top.Compact = true;
    EXPECT_EQ(top.ToString(), "{\"inner\":{},\"n\":-5}");
}

TEST(JSONItem, SettingAKeyAgainKeepsItsPlace) {
    JSONItem top;
    top.Value("a", 1);
    top.Value("b", 2);
    top.Value("a", "again");
    top.Value("A", 3);  // keys are case-sensitive
    // Setting "a" again replaces its value but keeps it first, and "A" is a separate key, so there
    // are three members.
    EXPECT_EQ(top.ToString(), "{\"a\":\"again\",\"b\":2,\"A\":3}");
    EXPECT_EQ(top.Count(), 3);
}

TEST(JSONItem, NilObjectValueIsRefused) {
    JSONItem top;
    EXPECT_THROW(top.Value("x", Ref<JSONItem>()), framework::NilObjectException);
}

TEST(JSONItem, StringEscapes) {
    struct Case {
        std::string text;
        std::string written;
    };
    const Case cases[] = {
        {"a\\b", R"("a\\b")"},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {"/Applications/TextEdit.app", R"("\/Applications\/TextEdit.app")"},
        {std::string("\x01\x1b", 2), R"("\u0001\u001b")"},
        {std::string("a\0b", 3), R"("a\u0000b")"},
        {"\x7f", "\"\x7f\""},
        {"Заметки 日本", "\"Заметки 日本\""},  // raw UTF-8, never \u
        {"\\n", R"("\\n")"},                   // a backslash is not escaped twice
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringMember(c.text), "{\n  \"k\":" + c.written + "\n}") << c.text;
}

TEST(JSONItem, KeysAreEscapedAndSlashesOnlyWhenAsked) {
    JSONItem top;
    top.Value("a/\"b", "c/d");
    EXPECT_EQ(top.ToString(), R"({"a/\"b":"c/d"})");
    top.EscapeSlashes = true;
    EXPECT_EQ(top.ToString(), R"({"a\/\"b":"c\/d"})");
}
