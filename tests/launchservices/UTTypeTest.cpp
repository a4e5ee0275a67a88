#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/corefoundation/CFStringConvenience.h"
#include "platform/corefoundation/UTTagClasses.h"
#include "platform/launchservices/LaunchServicesTesting.h"
#include "platform/launchservices/UTType.h"

namespace launchservices {
namespace {

// Owns a string made for an argument.
struct Text {
    explicit Text(std::string_view text) : ref(CFStringCreateWithUTF8(text)) {}
    ~Text() { CFRelease(ref); }
    CFStringRef ref;
};

// Takes a returned string: checks that the caller got exactly one retain, releases it.
std::optional<std::string> Take(CFStringRef returned) {
    if (!returned) return std::nullopt;
    EXPECT_EQ(CFGetRetainCount(returned), 1);
    std::string text = CFStringToUTF8(returned);
    CFRelease(returned);
    return text;
}

TEST(UTType, AnswersWithNewStringsOwnedByTheCaller) {
    EXPECT_EQ(Take(UTTypeCopyPreferredTagWithClass(Text("public.tiff").ref, kUTTagClassOSType)),
              "TIFF");
    EXPECT_EQ(Take(UTTypeCopyPreferredTagWithClass(Text("public.tiff").ref, kUTTagClassMIMEType)),
              "image/tiff");
    EXPECT_EQ(Take(UTTypeCreatePreferredIdentifierForTag(
                  kUTTagClassNSPboardType, Text("NSFilenamesPboardType").ref, nullptr)),
              "dyn.ah62d4rv4gu8y6y4grf0gn5xbrzw1gydcr7u1e3cytf2gn");
    EXPECT_EQ(Take(UTTypeCreatePreferredIdentifierForTag(
                  kUTTagClassFilenameExtension, Text("png").ref, Text("public.image").ref)),
              "public.png");
    EXPECT_TRUE(UTTypeConformsTo(Text("public.tiff").ref, Text("public.image").ref));
    EXPECT_FALSE(UTTypeConformsTo(Text("public.tiff").ref, Text("public.text").ref));
}

TEST(UTType, TagsHoldingNulAndEscapedCharactersSurviveTheRoundTrip) {
    for (const std::string& tag : {std::string("\0\0\0\0", 4), std::string("a:\\="),
                                   std::string("\xC2\xA9"
                                               "abc")}) {
        const auto identifier =
            Take(UTTypeCreatePreferredIdentifierForTag(kUTTagClassOSType, Text(tag).ref, nullptr));
        ASSERT_TRUE(identifier);
        EXPECT_EQ(Take(UTTypeCopyPreferredTagWithClass(Text(*identifier).ref, kUTTagClassOSType)),
                  tag);
    }
}

TEST(UTType, NullOrUnknownArgumentsGiveNothing) {
    EXPECT_FALSE(Take(UTTypeCopyPreferredTagWithClass(nullptr, kUTTagClassOSType)));
    EXPECT_FALSE(Take(UTTypeCopyPreferredTagWithClass(Text("public.tiff").ref, nullptr)));
    EXPECT_FALSE(Take(UTTypeCopyPreferredTagWithClass(Text("public.tiff").ref, Text("").ref)));
    EXPECT_FALSE(Take(UTTypeCreatePreferredIdentifierForTag(nullptr, Text("TEXT").ref, nullptr)));
    EXPECT_FALSE(
        Take(UTTypeCreatePreferredIdentifierForTag(Text("").ref, Text("TEXT").ref, nullptr)));
    EXPECT_FALSE(UTTypeConformsTo(nullptr, Text("public.data").ref));
}

TEST(UTType, CountsEveryCallAndCanBeTakenOutOfOrder) {
    ResetLaunchServicesCallCounts();
    const Text tiff("public.tiff");
    UTTypeConformsTo(tiff.ref, tiff.ref);
    Take(UTTypeCopyPreferredTagWithClass(tiff.ref, kUTTagClassOSType));
    Take(UTTypeCopyPreferredTagWithClass(tiff.ref, kUTTagClassOSType));
    SetLaunchServicesOutOfOrder(true);
    EXPECT_FALSE(UTTypeConformsTo(tiff.ref, tiff.ref));
    EXPECT_FALSE(Take(UTTypeCopyPreferredTagWithClass(tiff.ref, kUTTagClassOSType)));
    EXPECT_FALSE(
        Take(UTTypeCreatePreferredIdentifierForTag(kUTTagClassOSType, Text("TIFF").ref, nullptr)));
    SetLaunchServicesOutOfOrder(false);
    const CallCounts counts = LaunchServicesCallCounts();
    EXPECT_EQ(counts.conformsTo, 2);
    EXPECT_EQ(counts.copyPreferredTag, 3);
    EXPECT_EQ(counts.createPreferredIdentifier, 1);
}

}  // namespace
}  // namespace launchservices
