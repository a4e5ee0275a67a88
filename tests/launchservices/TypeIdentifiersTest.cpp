#include <gtest/gtest.h>

#include <cctype>

#include "platform/launchservices/DeclaredTypes.h"
#include "platform/launchservices/DynamicIdentifier.h"
#include "platform/launchservices/TypeIdentifiers.h"

namespace launchservices {
namespace {

constexpr std::string_view kOSType = "com.apple.ostype";
constexpr std::string_view kPboard = "com.apple.nspboard-type";
constexpr std::string_view kExtension = "public.filename-extension";
constexpr std::string_view kMIME = "public.mime-type";
constexpr std::string_view kScheme = "public.url-scheme";

TEST(TypeIdentifiers, ConformanceFollowsTheDeclaredTreeWhateverTheLetterCase) {
    const std::string dynamic =
        EncodeDynamicIdentifier({{"Public.Image"}, {{TagClass::OSType, "zzzz"}}});
    std::string upperDynamic = dynamic;
    for (char& c : upperDynamic) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    struct Case {
        std::string type, conformsTo;
        bool expected;
    };
    const Case cases[] = {
        {"public.png", "public.png", true},
        {"public.png", "public.image", true},
        {"public.png", "public.data", true},
        {"public.png", "public.item", true},
        {"PUBLIC.PNG", "Public.Image", true},
        {"public.utf8-plain-text", "public.text", true},
        {"PUBLIC.UTF8-PLAIN-TEXT", "Public.Plain-Text", true},
        {"public.utf8-plain-text", "PUBLIC.ITEM", true},
        {"public.file-url", "public.url", true},
        {"public.file-url", "public.data", true},
        {"com.adobe.pdf", "public.composite-content", true},
        {"com.apple.quicktime-movie", "public.movie", true},
        {"com.apple.package", "Public.Directory", true},
        {"public.folder", "com.apple.package", false},
        {"public.image", "public.png", false},
        {"public.tiff", "public.text", false},
        {"com.apple.rjpeg", "public.image", false},
        {"com.apple.atx", "public.image", false},
        {"com.example.undeclared", "com.example.undeclared", true},
        {"com.example.undeclared", "public.data", false},
        {"com.example.undeclared", "public.item", false},
        // Letter case is folded as Unicode folds it: the Kelvin sign is a "k".
        {"com.apple.pac\u212Aage", "public.directory", true},
        {"com.apple.package", "com.apple.pac\u212Aage", true},
        {"com.example.\u00C9T\u00C9", "COM.EXAMPLE.\u00E9t\u00E9", true},
        {"com.example.\u00C9T\u00C9", "public.data", false},
        {dynamic, "public.png", false},
        {dynamic, "public.image", true},
        {upperDynamic, "PUBLIC.DATA", true},
        {upperDynamic, dynamic, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TypeConformsTo(c.type, c.conformsTo), c.expected)
            << c.type << " -> " << c.conformsTo;
}

TEST(DeclaredTypes, ConformOnlyToTypesDeclaredBeforeThem) {
    const auto& types = DeclaredTypes();
    for (const DeclaredType& type : types) {
        for (std::string_view parent : type.conformsTo) {
            const DeclaredType* declared = FindDeclaredType(parent);
            ASSERT_NE(declared, nullptr) << type.identifier << " -> " << parent;
            EXPECT_LT(declared, &type) << type.identifier << " -> " << parent;
        }
    }
}

TEST(TypeIdentifiers, PreferredTagIsTheFirstOfItsClass) {
    EXPECT_EQ(PreferredTag("public.png", kOSType), "PNGf");
    EXPECT_EQ(PreferredTag("Public.JPEG", kExtension), "jpeg");
    EXPECT_EQ(PreferredTag("public.html", kMIME), "text/html");
    EXPECT_EQ(PreferredTag("public.utf8-plain-text", kPboard), "NSStringPboardType");
    EXPECT_EQ(PreferredTag("com.apple.flat-rtfd", kPboard), "NSRTFDPboardType");
    EXPECT_EQ(PreferredTag("public.jpeg-2000", kOSType), "jp2 ");
    EXPECT_EQ(PreferredTag("com.sgi.sgi-image", kOSType), ".SGI");
    EXPECT_EQ(PreferredTag("com.apple.quicktime-movie", kOSType), "moov");
    EXPECT_EQ(PreferredTag("public.aiff-audio", kOSType), "snd ");
    EXPECT_FALSE(PreferredTag("public.image", kOSType));
    EXPECT_FALSE(PreferredTag("com.example.undeclared", kOSType));
    EXPECT_FALSE(PreferredTag("public.png", ""));
    EXPECT_FALSE(PreferredTag("public.png", "com.example.no-such-class"));
}

TEST(TypeIdentifiers, DeclaredTagsGiveTheirType) {
    struct Case {
        std::string_view tagClass, tag, expected;
    };
    const Case cases[] = {
        {kOSType, "TEXT", "com.apple.traditional-mac-plain-text"},
        {kOSType, "furl", "public.file-url"},
        {kOSType, "BMPf", "com.microsoft.bmp"},
        {kPboard, "NSStringPboardType", "public.utf8-plain-text"},
        {kPboard, "NSRTFPboardType", "public.rtf"},
        {kPboard, "NSTIFFPboardType", "public.tiff"},
        {kPboard, "Apple PDF pasteboard type", "com.adobe.pdf"},
        {kPboard, "Apple PICT pasteboard type", "com.apple.pict"},
        {kPboard, "Apple HTML pasteboard type", "public.html"},
        {kExtension, "JPG", "public.jpeg"},
        {kExtension, "txt", "public.plain-text"},
        {kMIME, "Image/PNG", "public.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PreferredIdentifierForTag(c.tagClass, c.tag, std::nullopt), c.expected) << c.tag;
}

TEST(TypeIdentifiers, UnclaimedTagsGiveDynamicIdentifiersThatDecodeBack) {
    EXPECT_EQ(PreferredIdentifierForTag(kPboard, "NSFilenamesPboardType", std::nullopt),
              "dyn.ah62d4rv4gu8y6y4grf0gn5xbrzw1gydcr7u1e3cytf2gn");
    EXPECT_EQ(PreferredIdentifierForTag(kPboard, "Apple URL pasteboard type", std::nullopt),
              "dyn.ah62d4rv4gu8yc6durvwwaznwmuuha2pxsvw0e55bsmwca7d3sbwu");

    // OSTypes and Cocoa names are exact: 'text' is not 'TEXT'.
    struct Case {
        std::string_view tagClass, tag;
    };
    const Case cases[] = {{kOSType, "urld"},        {kOSType, "styl"},
                          {kOSType, "text"},        {kPboard, "nsstringpboardtype"},
                          {kExtension, "a:b=c\\d"}, {kMIME, "application/x-thing"},
                          {kScheme, "http"}};
    for (const Case& c : cases) {
        const auto identifier = PreferredIdentifierForTag(c.tagClass, c.tag, std::nullopt);
        ASSERT_TRUE(identifier);
        EXPECT_TRUE(identifier->starts_with("dyn.a")) << *identifier;
        EXPECT_EQ(PreferredTag(*identifier, c.tagClass), c.tag);
        EXPECT_TRUE(TypeConformsTo(*identifier, "public.data"));
        EXPECT_TRUE(TypeConformsTo(*identifier, "public.item"));
        EXPECT_FALSE(TypeConformsTo(*identifier, "public.image"));
        // A dynamic identifier has only the tags it carries.
        const auto other = c.tagClass == kOSType ? kExtension : kOSType;
        EXPECT_FALSE(PreferredTag(*identifier, other));
    }
}

TEST(TypeIdentifiers, AConformanceConstraintChoosesAmongClaimantsOrShapesTheDynamicIdentifier) {
    EXPECT_EQ(PreferredIdentifierForTag(kExtension, "png", std::string_view("public.image")),
              "public.png");
    const auto text = PreferredIdentifierForTag(kExtension, "png", std::string_view("public.text"));
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->starts_with("dyn.a"));
    EXPECT_TRUE(TypeConformsTo(*text, "public.text"));
    EXPECT_TRUE(TypeConformsTo(*text, "public.data"));
    EXPECT_FALSE(TypeConformsTo(*text, "public.image"));

    const auto custom =
        PreferredIdentifierForTag(kOSType, "zzzz", std::string_view("com.example.base"));
    ASSERT_TRUE(custom);
    EXPECT_TRUE(TypeConformsTo(*custom, "com.example.base"));
    EXPECT_FALSE(TypeConformsTo(*custom, "public.data"));
}

TEST(TypeIdentifiers, DynamicIdentifiersConformThroughTheTypeTheyName) {
    const std::string movie =
        EncodeDynamicIdentifier({{"public.video"}, {{TagClass::OSType, "zzzz"}}});
    EXPECT_TRUE(TypeConformsTo(movie, "public.movie"));
    EXPECT_TRUE(TypeConformsTo(movie, "public.audiovisual-content"));
    EXPECT_TRUE(TypeConformsTo(movie, "PUBLIC.CONTENT"));
    EXPECT_FALSE(TypeConformsTo(movie, "public.audio"));

    const std::string onDynamic = EncodeDynamicIdentifier({{movie}, {{TagClass::OSType, "yyyy"}}});
    EXPECT_TRUE(TypeConformsTo(onDynamic, movie));
    EXPECT_TRUE(TypeConformsTo(onDynamic, "public.movie"));
}

TEST(TypeIdentifiers, UnknownClassesAndEmptyTagsGiveNothing) {
    EXPECT_FALSE(PreferredIdentifierForTag("", "TEXT", std::nullopt));
    EXPECT_FALSE(PreferredIdentifierForTag("com.example.no-such-class", "TEXT", std::nullopt));
    EXPECT_FALSE(PreferredIdentifierForTag(kOSType, "", std::nullopt));
}

}  // namespace
}  // namespace launchservices
