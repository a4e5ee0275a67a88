/*
 * Tests types::getUTIAndScraptype, which turns a stored type text into a UTI and a scrap-type
 * code. The LaunchServicesTesting hooks count each call to the type service. A
 * "CorePasteboardFlavorType 0x" text with exactly eight hex digits is decoded with no service
 * call, whatever the letter case. Other names and UTIs go through the pasteboard. Texts it cannot
 * translate take a dynamic-identifier route or a tag-class route. The last test runs the
 * testTypeConversion self-test. That test then checks that the private pasteboard is left open,
 * that the sample scrap types are cached and that nothing is logged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/corefoundation/CFStringConvenience.h"
#include "platform/framework/SystemLog.h"
#include "platform/launchservices/LaunchServicesTesting.h"
#include "platform/objc/Runtime.h"
#include "types/OSTypeUtilities.h"
#include "types/StoredTypeDecoding.h"
#include "types/UTI_Conversion.h"
#include "types/UTI_Conversion_Pasteboard.h"

namespace {

// scrapType starts at -1, which no case expects, so a decoder that never writes it fails every
// check.
struct Decoded {
    std::string uti;
    std::int32_t scrapType = -1;
};

// Collects both outputs of the out-parameter call into one value that a test can compare.
Decoded Decode(std::string_view type) {
    Decoded decoded;
    types::getUTIAndScraptype(type, decoded.uti, decoded.scrapType);
    return decoded;
}

using launchservices::LaunchServicesCallCounts;
using launchservices::ResetLaunchServicesCallCounts;
using OSTypeUtilities::OSType;

// Sums the three counted service calls; a result of zero means the type service was not asked at
// all.
int ServiceCalls() {
    const auto counts = LaunchServicesCallCounts();
    return counts.conformsTo + counts.copyPreferredTag + counts.createPreferredIdentifier;
}

// Counts are reset for each case, so a zero belongs to that case alone. The prefix, the "0x" and
// the hex digits are all accepted in any letter case.
TEST(StoredTypeDecoding, HexadecimalScrapTypesNeedNoTypeService) {
    struct Case {
        const char* type;
        std::int32_t scrapType;
    };
    const Case cases[] = {
        {"CorePasteboardFlavorType 0x6675726C", OSType("furl")},
        {"corepasteboardflavortype 0x6675726c", OSType("furl")},
        {"COREPASTEBOARDFLAVORTYPE 0X6675726C", OSType("furl")},
        {"CorePasteboardFlavorType 0x54455854", OSType("TEXT")},
    };
    for (const Case& c : cases) {
        ResetLaunchServicesCallCounts();
        const auto decoded = Decode(c.type);
        EXPECT_EQ(decoded.scrapType, c.scrapType) << c.type;
        EXPECT_EQ(decoded.uti, UTI_Conversion::UTIFromScrap(c.scrapType)) << c.type;
        EXPECT_EQ(ServiceCalls(), 0) << c.type;
    }
    // Pins the UTI that the 'furl' code maps to.
    EXPECT_EQ(Decode("CorePasteboardFlavorType 0x6675726C").uti, "public.file-url");
}

// Six, ten and seven digits, a non-hex digit and no digits at all each give scrap type 0, with the
// UTI that UTIFromScrap gives for 0.
TEST(StoredTypeDecoding, HexadecimalOtherThanFourBytesGivesNoScrapType) {
    for (const char* type :
         {"CorePasteboardFlavorType 0x667572", "CorePasteboardFlavorType 0x6675726C6C",
          "CorePasteboardFlavorType 0x6675726", "CorePasteboardFlavorType 0x6675zz6C",
          "CorePasteboardFlavorType 0x"}) {
        const auto decoded = Decode(type);
        EXPECT_EQ(decoded.scrapType, 0) << type;
        EXPECT_EQ(decoded.uti, UTI_Conversion::UTIFromScrap(0)) << type;
    }
}

// Named types and UTIs get their UTI from the pasteboard and their scrap type from the UTI; a UTI
// without one, dynamic or declared, gives 0.
TEST(StoredTypeDecoding, NamesAndUTIsGoThroughThePasteboard) {
    struct Case {
        const char* type;
        const char* uti;
        std::int32_t scrapType;
    };
    const Case cases[] = {
        {"public.file-url", "public.file-url", OSType("furl")},
        {"NSStringPboardType", "public.utf8-plain-text", OSType("utf8")},
        {"Apple URL pasteboard type", "dyn.ah62d4rv4gu8yc6durvwwaznwmuuha2pxsvw0e55bsmwca7d3sbwu",
         0},
        {"com.apple.finder.node", "com.apple.finder.node", 0},
    };
    for (const Case& c : cases) {
        const auto decoded = Decode(c.type);
        EXPECT_EQ(decoded.uti, c.uti) << c.type;
        EXPECT_EQ(decoded.scrapType, c.scrapType) << c.type;
    }
}

// Without a type service the pasteboard translates nothing that needs one.
TEST(StoredTypeDecoding, UntranslatedTextsTakeTheOtherRoutes) {
    // EXPECT failures do not return, so the reset at the end always runs and later tests get the
    // service back.
    launchservices::SetLaunchServicesOutOfOrder(true);
    ResetLaunchServicesCallCounts();
    // A "dyn." text is kept as the UTI even though it is not a valid identifier; asking for its
    // scrap type reaches copyPreferredTag and yields 0.
    const auto dynamic = Decode("dyn.not a name");
    EXPECT_EQ(dynamic.uti, "dyn.not a name");
    EXPECT_EQ(dynamic.scrapType, 0);
    EXPECT_GT(LaunchServicesCallCounts().copyPreferredTag, 0);  // the scrap type was asked for

    // The baseline is read after the dynamic case, so only the legacy name's calls are counted.
    const int before = LaunchServicesCallCounts().createPreferredIdentifier;
    const auto legacy = Decode("Some Legacy Type");
    EXPECT_EQ(legacy.uti, "");
    EXPECT_EQ(legacy.scrapType, 0);
    // The server asked once; the tag-class route asked again.
    EXPECT_EQ(LaunchServicesCallCounts().createPreferredIdentifier, before + 2);
    launchservices::SetLaunchServicesOutOfOrder(false);
}

// Sends the system log into a local list so the self-test's output can be checked. The pasteboard
// is released first, so the baseline retain count is taken with it closed.
TEST(StoredTypeDecoding, TheSelfTestRunsQuietly) {
    std::vector<std::string> logged;
    const auto previous = framework::SetSystemLogDestination(
        [&](std::string_view line) { logged.emplace_back(line); });
    UTI_Conversion::ReleaseTranslationPasteboard();
    const CFStringRef name = CFStringCreateWithUTF8(UTI_Conversion::kConversionPasteboardName);
    const id cocoa = objc_msgSend((id) objc_getClass("NSPasteboard"),
                                  sel_registerName("pasteboardWithName:"), (id) name);
    CFRelease(name);
    const CFIndex closed = CFGetRetainCount(cocoa);

    types::testTypeConversion();

    // One extra retain means the self-test opened the pasteboard and left it open.
    EXPECT_EQ(CFGetRetainCount(cocoa), closed + 1);  // the private pasteboard stays open
    // The samples' scrap types are known now, the system's answers included.
    ResetLaunchServicesCallCounts();
    UTI_Conversion::UTIToScrap("dyn.ah62d4rv4gu8yc6durvwwaznwmuuha2pxsvw0e55bsmwca7d3sbwu");
    UTI_Conversion::UTIToScrap("com.apple.finder.node");
    EXPECT_EQ(ServiceCalls(), 0);
    // The streamed front() is evaluated only when the check fails, so it never reads an empty
    // list.
    EXPECT_TRUE(logged.empty()) << logged.front();
    // The log destination is restored and the pasteboard released, so later tests start with the
    // default log and a closed pasteboard.
    framework::SetSystemLogDestination(previous);
    UTI_Conversion::ReleaseTranslationPasteboard();
}

}  // namespace
