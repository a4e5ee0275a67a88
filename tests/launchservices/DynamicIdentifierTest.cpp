#include <gtest/gtest.h>

#include "platform/launchservices/DynamicIdentifier.h"

namespace launchservices {
namespace {

TEST(DynamicIdentifier, EncodesTheKnownExamplesToTheByte) {
    const DynamicType filenames{{"public.data"},
                                {{TagClass::NSPboardType, "NSFilenamesPboardType"}}};
    EXPECT_EQ(EncodeDynamicIdentifier(filenames),
              "dyn.ah62d4rv4gu8y6y4grf0gn5xbrzw1gydcr7u1e3cytf2gn");

    const DynamicType url{{"public.data"}, {{TagClass::NSPboardType, "Apple URL pasteboard type"}}};
    EXPECT_EQ(EncodeDynamicIdentifier(url),
              "dyn.ah62d4rv4gu8yc6durvwwaznwmuuha2pxsvw0e55bsmwca7d3sbwu");
    EXPECT_EQ(DecodeDynamicIdentifier("dyn.ah62d4rv4gu8yc6durvwwaznwmuuha2pxsvw0e55bsmwca7d3sbwu"),
              url);
}

TEST(DynamicIdentifier, RoundTripsEveryTagClassAndTheEscapedCharacters) {
    const TagClass classes[] = {TagClass::FilenameExtension, TagClass::OSType, TagClass::MIMEType,
                                TagClass::NSPboardType, TagClass::URLScheme};
    const std::string tags[] = {
        "x",          "snd ", "a:b", "k=v", "back\\slash", "\\:=\\", std::string("\0\0\0\0", 4),
        "caf\xC3\xA9"};
    for (TagClass tagClass : classes) {
        for (const std::string& tag : tags) {
            const DynamicType type{{"public.data"}, {{tagClass, tag}}};
            const std::string identifier = EncodeDynamicIdentifier(type);
            EXPECT_EQ(DecodeDynamicIdentifier(identifier), type) << identifier;
        }
    }
}

TEST(DynamicIdentifier, WritesCommonConformanceTargetsAsOneCharacterAndOthersInFull) {
    // The payload's shape shows through a decode of a hand-made identifier, so compare the
    // identifiers that the short form and the long form give.
    const DynamicType image{{"PUBLIC.IMAGE"}, {{TagClass::FilenameExtension, "xyz"}}};
    const DynamicType custom{{"com.example.thing"}, {{TagClass::FilenameExtension, "xyz"}}};
    EXPECT_EQ(DecodeDynamicIdentifier(EncodeDynamicIdentifier(image))->conformsTo,
              std::vector<std::string>{"public.image"});
    EXPECT_EQ(DecodeDynamicIdentifier(EncodeDynamicIdentifier(custom))->conformsTo,
              std::vector<std::string>{"com.example.thing"});
    EXPECT_LT(EncodeDynamicIdentifier(image).size(), EncodeDynamicIdentifier(custom).size());
}

TEST(DynamicIdentifier, DecodingIgnoresLetterCase) {
    EXPECT_EQ(DecodeDynamicIdentifier("DYN.AH62D4RV4GU8Y6Y4GRF0GN5XBRZW1GYDCR7U1E3CYTF2GN"),
              DecodeDynamicIdentifier("dyn.ah62d4rv4gu8y6y4grf0gn5xbrzw1gydcr7u1e3cytf2gn"));
}

// Identifiers made from hand-written payloads, to reach the malformed cases.
std::string WithPayload(std::string_view payload) {
    // EncodeDynamicIdentifier escapes what it writes, so build the base 32 by hand.
    constexpr std::string_view alphabet = "abcdefghkmnpqrstuvwxyz0123456789";
    std::string text = "dyn.a";
    unsigned bits = 0;
    int count = 0;
    for (unsigned char byte : payload) {
        bits = (bits << 8) | byte;
        for (count += 8; count >= 5;) text += alphabet[(bits >> (count -= 5)) & 31];
    }
    if (count > 0) text += alphabet[(bits << (5 - count)) & 31];
    return text;
}

TEST(DynamicIdentifier, MalformedTextDecodesToNothing) {
    ASSERT_TRUE(DecodeDynamicIdentifier(WithPayload("?0=6:1=txt")));
    for (const std::string& identifier :
         {std::string("public.data"), std::string("dyn.b"), std::string("dyn.aiiii"),  // no "?"
          std::string("dyn.ah62d4rv4gu8y6y4grf0gn5xbrzw1gydcr7u1e3cytf2g!"),  // not base 32
          WithPayload("?"), WithPayload("?0=6:"), WithPayload("?0=6:1"), WithPayload("?7=x"),
          WithPayload("?1=a=b"), WithPayload("?1=a\\"), WithPayload("?12=x")}) {
        EXPECT_FALSE(DecodeDynamicIdentifier(identifier)) << identifier;
    }
}

}  // namespace
}  // namespace launchservices
