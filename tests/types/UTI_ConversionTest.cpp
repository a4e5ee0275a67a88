/*
 * Tests UTI_Conversion. The built-in table maps UTIs and scrap codes both ways without asking the
 * system. UTIToScrap caches each system answer by UTI, whatever the case, and caches missing
 * answers too. UTIFromScrap asks the system on every call outside the table. When the system
 * cannot answer, UTIFromScrap falls back to the code's raw text and writes an error to the log
 * each time. It also tests constant lookup, encoding choice, extension choice and conformance. The
 * LogCapture and ServiceOutOfOrder helpers are RAII types that set the log and the service state
 * for one test's scope and restore them.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "platform/framework/SystemLog.h"
#include "platform/launchservices/LaunchServicesTesting.h"
#include "types/OSTypeUtilities.h"
#include "types/UTI_Conversion.h"

// The lookup maps are kept for the whole process, so each test that watches the system
// being asked uses types that no other test looks up.

namespace {

using launchservices::LaunchServicesCallCounts;
using launchservices::ResetLaunchServicesCallCounts;
using OSTypeUtilities::OSType;
using UTI_Conversion::EncodingForUTI;
using UTI_Conversion::ExtensionForUTI;
using UTI_Conversion::UTIFromScrap;
using UTI_Conversion::UTIToScrap;

// The cast to unsigned char keeps std::toupper defined for bytes above 0x7F, which a plain char
// would pass as negative values.
std::string Capitals(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Collects what reaches the system debug log while it lives.
class LogCapture {
public:
    // mPrevious is initialised from the setter's return value, so the old destination is saved in
    // the same step that installs this object's lambda.
    LogCapture()
        : mPrevious(framework::SetSystemLogDestination(
              [this](std::string_view line) { lines.emplace_back(line); })) {}
    // Restores the saved destination on scope exit, which also happens when an ASSERT returns
    // early from the test.
    ~LogCapture() { framework::SetSystemLogDestination(mPrevious); }
    // Log lines in the order they arrived, one entry for each log call.
    std::vector<std::string> lines;

private:
    framework::SystemLogDestination mPrevious;
};

// Takes the type-identifier service out of order while it lives.
struct ServiceOutOfOrder {
    // Paired with the destructor, so the service is back in order even when an ASSERT leaves the
    // test early.
    ServiceOutOfOrder() { launchservices::SetLaunchServicesOutOfOrder(true); }
    ~ServiceOutOfOrder() { launchservices::SetLaunchServicesOutOfOrder(false); }
};

// The list is flat: each UTI is followed by its four-character scrap text, so 44 entries make 22
// pairs. Even indexes hold UTIs, and an odd index such as 19 holds a code. Each pair must map both
// ways, the UTI also in capitals, and the whole loop must ask the system nothing.
TEST(UTI_Conversion, BuiltInPairsMapBothWaysWithoutAskingTheSystem) {
    const auto values = UTI_Conversion::staticUTIAndScrapValues();
    ASSERT_EQ(values.size(), 44u);
    EXPECT_EQ(values[4], "public.jpeg-2000");
    EXPECT_EQ(values[5], "jp2 ");
    EXPECT_EQ(values[19], ".SGI");

    ResetLaunchServicesCallCounts();
    for (std::size_t i = 0; i < values.size(); i += 2) {
        const std::int32_t code = OSType(values[i + 1]);
        ASSERT_NE(code, 0) << values[i];
        EXPECT_EQ(UTIToScrap(values[i]), code) << values[i];
        EXPECT_EQ(UTIToScrap(Capitals(values[i])), code) << values[i];
        EXPECT_EQ(UTIFromScrap(code), values[i]);
    }
    EXPECT_EQ(LaunchServicesCallCounts().Total(), 0);

    // Pins a few codes as numbers, so the table's text codes are also checked against their
    // numeric values.
    EXPECT_EQ(UTIToScrap("public.jpeg-2000"), 0x6A703220);   // 'jp2 '
    EXPECT_EQ(UTIToScrap("com.sgi.sgi-image"), 0x2E534749);  // '.SGI'
    EXPECT_EQ(UTIFromScrap(0x6675726C), "public.file-url");  // 'furl'
}

// The first lookup asks once. The repeats and the capitalised form are answered from the cache. In
// the second half, four lookups of two UTIs make two calls, because a UTI the system has no scrap
// type for is cached as 0 as well.
TEST(UTI_Conversion, UTIToScrapAsksTheSystemOncePerUTIAndKeepsEvenNoAnswer) {
    ResetLaunchServicesCallCounts();
    EXPECT_EQ(UTIToScrap("public.mpeg-4"), OSType("mpg4"));
    EXPECT_EQ(UTIToScrap("public.mpeg-4"), OSType("mpg4"));
    EXPECT_EQ(UTIToScrap("PUBLIC.MPEG-4"), OSType("mpg4"));
    EXPECT_EQ(LaunchServicesCallCounts().copyPreferredTag, 1);

    ResetLaunchServicesCallCounts();
    EXPECT_EQ(UTIToScrap("public.movie"), 0);  // declared, but without a scrap type
    EXPECT_EQ(UTIToScrap("com.example.never-declared"), 0);
    EXPECT_EQ(UTIToScrap("public.movie"), 0);
    EXPECT_EQ(UTIToScrap("Com.Example.Never-Declared"), 0);
    EXPECT_EQ(LaunchServicesCallCounts().copyPreferredTag, 2);
}

// Outside the table nothing is cached, so two identical lookups make two calls. A code no type
// claims gets a "dyn.a" identifier from which UTIToScrap recovers the code, and this is the same
// text that DynamicScrapTypeToUTI gives.
TEST(UTI_Conversion, UTIFromScrapAsksTheSystemEveryTimeOutsideTheTable) {
    LogCapture log;
    ResetLaunchServicesCallCounts();
    EXPECT_EQ(UTIFromScrap(OSType("AIFF")), "public.aiff-audio");
    EXPECT_EQ(UTIFromScrap(OSType("AIFF")), "public.aiff-audio");
    EXPECT_EQ(LaunchServicesCallCounts().createPreferredIdentifier, 2);

    // A code no type claims comes back as a dynamic identifier that knows its code.
    const std::string dynamic = UTIFromScrap(OSType("zq9!"));
    EXPECT_TRUE(dynamic.starts_with("dyn.a")) << dynamic;
    EXPECT_EQ(UTIToScrap(dynamic), OSType("zq9!"));
    EXPECT_EQ(UTI_Conversion::DynamicScrapTypeToUTI(OSType("zq9!")), dynamic);
    EXPECT_TRUE(log.lines.empty());
}

// With the service out of order, the result is the code's raw four bytes, so 1 becomes three NULs
// and 0x01, while the log line uses the display form "$00000001". Each failing call logs, with no
// caching in between.
TEST(UTI_Conversion, CodesTheSystemCannotNameFallBackToTheirTextAndAreLoggedEachTime) {
    LogCapture log;
    ServiceOutOfOrder outOfOrder;
    EXPECT_EQ(UTIFromScrap(OSType("qqqq")), "qqqq");
    EXPECT_EQ(UTIFromScrap(0x00000001), std::string("\0\0\0\1", 4));
    EXPECT_EQ(UTIFromScrap(OSType("qqqq")), "qqqq");
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"[Error] Failed to get UTI for ScrapType 'qqqq",
                                        "[Error] Failed to get UTI for ScrapType '$00000001",
                                        "[Error] Failed to get UTI for ScrapType 'qqqq"}));

    // A UTI this test alone uses gives 0 with the service out, while 'TIFF' still resolves because
    // the table needs no system.
    EXPECT_EQ(UTIToScrap("com.example.asked-while-out-of-order"), 0);
    EXPECT_EQ(UTIFromScrap(OSType("TIFF")), "public.tiff");  // the table needs no system
}

// Looks up exported string constants by symbol name; an unknown symbol gives an empty string.
TEST(UTI_Conversion, StringConstantReadsTheExportedTagClasses) {
    EXPECT_EQ(UTI_Conversion::StringConstant("kUTTagClassOSType"), "com.apple.ostype");
    EXPECT_EQ(UTI_Conversion::StringConstant("kUTTagClassFilenameExtension"),
              "public.filename-extension");
    EXPECT_EQ(UTI_Conversion::StringConstant("kNoSuchConstant"), "");
}

// Results are compared as addresses of TextEncoding singletons, and nullptr means there is no
// known encoding. The data matters only for the external UTF-16 type. FF FE gives little-endian,
// FE FF gives big-endian, and one byte or no bytes give big-endian. UTI case is ignored, and the
// dynamic identifier for 'urld' counts as UTF-8.
TEST(UTI_Conversion, EncodingForUTI) {
    using framework::TextEncoding;
    const std::string urld = UTI_Conversion::DynamicScrapTypeToUTI(OSType("urld"));
    struct Case {
        std::string uti;
        std::string data;
        const TextEncoding* expected;
    };
    const Case cases[] = {
        {"public.url", "", &TextEncoding::UTF8()},
        {"public.url-name", "", &TextEncoding::UTF8()},
        {"public.file-url", "\xFF\xFE", &TextEncoding::UTF8()},
        {"public.utf8-plain-text", "", &TextEncoding::UTF8()},
        {"public.utf16-plain-text", "\xFE\xFF", &TextEncoding::UTF16()},
        {"public.utf16-external-plain-text", "\xFF\xFEh\0", &TextEncoding::UTF16LE()},
        {"public.utf16-external-plain-text", "\xFE\xFF\0h", &TextEncoding::UTF16BE()},
        {"public.utf16-external-plain-text", "\xFF", &TextEncoding::UTF16BE()},
        {"public.utf16-external-plain-text", "", &TextEncoding::UTF16BE()},
        {"PUBLIC.UTF16-EXTERNAL-PLAIN-TEXT", "\xFF\xFE", &TextEncoding::UTF16LE()},
        {"com.apple.traditional-mac-plain-text", "", &TextEncoding::SystemDefault()},
        {"Public.UTF8-Plain-Text", "", &TextEncoding::UTF8()},
        {urld, "", &TextEncoding::UTF8()},
        {"public.plain-text", "", nullptr},
        {"public.png", "", nullptr},
        {"public.html", "", nullptr},
        {"com.example.undeclared", "", nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(EncodingForUTI(c.uti, c.data), c.expected) << c.uti;
}

// URL and text types all map to "txt", including the dynamic 'urld' identifier. The 'styl'
// identifier gives "styl", and AIFF audio gives "snd". JPEG 2000, SGI, plain text and undeclared
// types give an empty string.
TEST(UTI_Conversion, ExtensionForUTI) {
    struct Case {
        std::string uti;
        std::string expected;
    };
    const Case cases[] = {
        {"public.file-url", "txt"},
        {"public.url", "txt"},
        {"public.utf16-external-plain-text", "txt"},
        {"com.apple.traditional-mac-plain-text", "txt"},
        {UTI_Conversion::DynamicScrapTypeToUTI(OSType("urld")), "txt"},
        {"public.html", "html"},
        {"com.apple.icns", "icns"},
        {"public.rtf", "rtf"},
        {"com.apple.flat-rtfd", "rtfd"},
        {"com.apple.webarchive", "webarchive"},
        {"com.adobe.pdf", "pdf"},
        {"public.jpeg", "jpg"},
        {"public.png", "png"},
        {"PUBLIC.PNG", "png"},
        {"com.microsoft.bmp", "bmp"},
        {"com.compuserve.gif", "gif"},
        {"com.apple.pict", "pict"},
        {"com.truevision.tga-image", "tga"},
        {"public.tiff", "tiff"},
        {"com.adobe.photoshop-image", "psd"},
        {"public.jpeg-2000", ""},
        {"com.sgi.sgi-image", ""},
        {"com.apple.quicktime-movie", "mov"},
        {"public.aiff-audio", "snd"},
        {UTI_Conversion::DynamicScrapTypeToUTI(OSType("styl")), "styl"},
        {"public.plain-text", ""},
        {"com.example.undeclared", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ExtensionForUTI(c.uti), c.expected) << c.uti;
}

// Conformance goes only from the narrower type to the wider one. The first argument's case is
// ignored, and a dynamic identifier still conforms to public.data.
TEST(UTI_Conversion, UTIConformsToAsksTheSystem) {
    EXPECT_TRUE(UTI_Conversion::UTIConformsTo("public.png", "public.image"));
    EXPECT_TRUE(UTI_Conversion::UTIConformsTo("PUBLIC.PNG", "public.image"));
    EXPECT_FALSE(UTI_Conversion::UTIConformsTo("public.image", "public.png"));
    EXPECT_FALSE(UTI_Conversion::UTIConformsTo("com.apple.rjpeg", "public.image"));
    EXPECT_TRUE(UTI_Conversion::UTIConformsTo("dyn.ah62d4rv4gu8y6y4grf0gn5xbrzw1gydcr7u1e3cytf2gn",
                                              "public.data"));
}

}  // namespace
