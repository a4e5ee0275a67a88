#include <gtest/gtest.h>

#include "store/MakeFileNameLegal.h"

namespace {

TEST(MakeFileNameLegalTest, ReplacesAndCutsAsAMacVolumeNeeds) {
    const std::string a255(255, 'a');
    const std::string smile = "\xF0\x9F\x98\x80";  // one character, two UTF-16 code units
    struct Case {
        std::string name;
        std::string legal;
    };
    const Case cases[] = {
        {".profile", "\xE2\x80\xA2profile"},
        {"..x", "\xE2\x80\xA2.x"},
        {"a.b", "a.b"},
        {"a:b/c",
         "a\xE2\x88\xB6"
         "b-c"},
        {"", ""},
        {" spaced  ", " spaced  "},
        {a255, a255},
        {std::string(300, 'a'), a255},
        {std::string(254, 'a') + smile, std::string(254, 'a')},  // never half a pair
        {std::string(253, 'a') + smile + "b", std::string(253, 'a') + smile},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"bad\xFFname", "bad\xEF\xBF\xBDname"},
        {std::string("nul\0kept", 8), std::string("nul\0kept", 8)},
    };
    for (const auto& c : cases) EXPECT_EQ(store::MakeFileNameLegal(c.name), c.legal) << c.name;
    // The cut comes first: a long name beginning with "." still gets its bullet.
    EXPECT_EQ(store::MakeFileNameLegal("." + std::string(300, 'a')),
              "\xE2\x80\xA2" + std::string(254, 'a'));
}

}  // namespace
