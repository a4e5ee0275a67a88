/*
 * Tests how Cocoa pasteboard type names map to uniform type identifiers, and how published Cocoa
 * items appear on the Carbon pasteboard. UTIForCocoaType returns an optional UTI for a name.
 * Declared names and flavor-type names map to fixed identifiers, well-formed identifiers pass
 * through unchanged, and any other non-empty name becomes a dynamic "dyn.a…" identifier.
 * CocoaTypeList puts each flavor's UTI in a list, followed by its Cocoa name when it has one. The
 * last test publishes through the general NSPasteboardMBS and reads the result back with the
 * Carbon PasteboardRef calls.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/corefoundation/CFStringConvenience.h"
#include "platform/corefoundation/UTTagClasses.h"
#include "platform/launchservices/LaunchServicesTesting.h"
#include "platform/launchservices/UTType.h"
#include "platform/pasteboard/CocoaTypes.h"
#include "platform/pasteboard/NSPasteboardMBS.h"
#include "platform/pasteboard/Pasteboard.h"

namespace {

using pbserver::UTIForCocoaType;

// The UTI that NSFilenamesPboardType is expected to map to. Both the name case and the type-list
// test compare against it.
constexpr const char* kFilenamesUTI = "dyn.ah62d4rv4gu8y6y4grf0gn5xbrzw1gydcr7u1e3cytf2gn";

// One Cocoa name and the UTI that UTIForCocoaType must return for it.
struct NameCase {
    std::string name;
    std::string uti;
};

class CocoaTypeName : public testing::TestWithParam<NameCase> {};

TEST_P(CocoaTypeName, BecomesItsUTI) {
    EXPECT_EQ(UTIForCocoaType(GetParam().name), GetParam().uti);
}

// The cases cover declared names, flavor-type names built from an eight-digit hex code, and
// identifiers that pass through unchanged, including mixed case, digits, a hyphen and a non-ASCII
// UTF-8 label.
INSTANTIATE_TEST_SUITE_P(CocoaTypes, CocoaTypeName,
                         testing::Values(NameCase{"NSStringPboardType", "public.utf8-plain-text"},
                                         NameCase{"Apple PDF pasteboard type", "com.adobe.pdf"},
                                         NameCase{"NSFilenamesPboardType", kFilenamesUTI},
                                         NameCase{"CorePasteboardFlavorType 0x54455854",
                                                  "com.apple.traditional-mac-plain-text"},
                                         NameCase{"CorePasteboardFlavorType 0x52544620",
                                                  "public.rtf"},
                                         NameCase{"public.file-url", "public.file-url"},
                                         NameCase{"com.example.My-Type2", "com.example.My-Type2"},
                                         NameCase{"caf\xC3\xA9.menu", "caf\xC3\xA9.menu"}));

// Names that are neither declared, nor a flavor-type name, nor a well-formed identifier
// become the dynamic identifier of the Cocoa name itself.
TEST(CocoaTypes, OtherNamesBecomeDynamicIdentifiers) {
    // Each name is rejected for a visible reason: no dot, a leading or trailing dot, a blank, an
    // underscore, or a flavor code one hex digit short of eight.
    for (const std::string name : {"plain", ".public.text", "public.text.", "has blank.x",
                                   "CorePasteboardFlavorType 0x5445585", "a_b.c"}) {
        const auto uti = UTIForCocoaType(name);
        ASSERT_TRUE(uti && uti->starts_with("dyn.a")) << name;
        auto utiString = CFStringCreateWithUTF8(*uti);
        // Asking the dynamic UTI for its preferred tag in the NSPboardType class recovers the
        // exact Cocoa name, so the name is encoded in the identifier.
        auto tag = UTTypeCopyPreferredTagWithClass(utiString, kUTTagClassNSPboardType);
        EXPECT_EQ(CFStringToUTF8(tag), name);
        CFRelease(tag);
        CFRelease(utiString);
    }
    // An empty name gives no UTI at all rather than a dynamic one.
    EXPECT_EQ(UTIForCocoaType(""), std::nullopt);
}

// What is made while the type service is out of order is not kept: once the service works
// again, a name gets its real UTI. A name asked again gets the same answer.
TEST(CocoaTypes, AnswersWithoutTheServiceAreNotKept) {
    const std::string name = "NSRTFDPboardType";
    // While the type service is out of order, the lookup fails with nullopt. That failure must not
    // be cached, or the two lookups after recovery would return it as well.
    launchservices::SetLaunchServicesOutOfOrder(true);
    const auto withoutService = UTIForCocoaType(name);
    launchservices::SetLaunchServicesOutOfOrder(false);
    EXPECT_EQ(withoutService, std::nullopt);
    EXPECT_EQ(UTIForCocoaType(name), "com.apple.flat-rtfd");
    EXPECT_EQ(UTIForCocoaType(name), "com.apple.flat-rtfd");
}

TEST(CocoaTypes, TypeListNamesEachUTIThenItsCocoaName) {
    std::vector<pbserver::Flavor> flavors;
    for (const char* type : {"public.utf8-plain-text", kFilenamesUTI, "com.example.x"}) {
        // Each flavor carries only a type: null data, flags of 0 and a default last member.
        flavors.push_back(pbserver::Flavor{type, nullptr, 0, {}});
    }
    // "com.example.x" has no Cocoa name, so it appears once, with no name after it.
    EXPECT_EQ(pbserver::CocoaTypeList(flavors),
              (std::vector<std::string>{"public.utf8-plain-text", "NSStringPboardType",
                                        kFilenamesUTI, "NSFilenamesPboardType", "com.example.x"}));
}

// Wraps bytes in a MemoryBlock, the form that SetDataForType takes.
framework::MemoryBlock B(std::string bytes) { return framework::MemoryBlock(std::move(bytes)); }

TEST(CocoaTypes, PublishedItemsAppearOnTheCarbonSide) {
    auto general = NSPasteboardMBS::generalPasteboard();
    general.clearContents();
    NSPasteboardItemMBS item;
    EXPECT_TRUE(item.SetDataForType("NSStringPboardType", B("Hello")));
    EXPECT_TRUE(item.SetDataForType("NSFilenamesPboardType", B("/tmp")));
    EXPECT_TRUE(item.SetDataForType("public.utf8-plain-text", B("Bye")));
    EXPECT_TRUE(item.SetDataForType("com.example.empty", framework::MemoryBlock()));
    // An empty type and data of unknown size are both refused, and neither reaches the published
    // item.
    EXPECT_FALSE(item.SetDataForType("", B("refused")));
    EXPECT_FALSE(item.SetDataForType("com.example.unknown", framework::MemoryBlock::UnknownSize()));
    ASSERT_TRUE(general.SetPasteboardItems({item}));

    PasteboardRef carbon = nullptr;
    ASSERT_EQ(PasteboardCreate(kPasteboardClipboard, &carbon), 0);
    ItemCount count = 0;
    PasteboardGetItemCount(carbon, &count);
    ASSERT_EQ(count, 1u);
    PasteboardItemID id = nullptr;
    ASSERT_EQ(PasteboardGetItemIdentifier(carbon, 1, &id), 0);
    CFArrayRef types = nullptr;
    ASSERT_EQ(PasteboardCopyItemFlavors(carbon, id, &types), 0);
    // At least three flavors, since NSStringPboardType and public.utf8-plain-text share one UTI
    // and more entries may follow the three checked here.
    ASSERT_GE(CFArrayGetCount(types), 3);
    EXPECT_EQ(CFStringToUTF8(static_cast<CFStringRef>(CFArrayGetValueAtIndex(types, 0))),
              "public.utf8-plain-text");
    EXPECT_EQ(CFStringToUTF8(static_cast<CFStringRef>(CFArrayGetValueAtIndex(types, 1))),
              kFilenamesUTI);
    EXPECT_EQ(CFStringToUTF8(static_cast<CFStringRef>(CFArrayGetValueAtIndex(types, 2))),
              "com.example.empty");
    CFRelease(types);

    // Another program takes the clipboard over before the next publishing.
    general.clearContents();
    // Clearing through the Carbon reference stands for another program taking ownership. The later
    // SetPasteboardItems must then fail and publish nothing, which leaves the count at 0.
    PasteboardClear(carbon);
    EXPECT_FALSE(general.SetPasteboardItems({item}));
    PasteboardGetItemCount(carbon, &count);
    EXPECT_EQ(count, 0u);
    CFRelease(carbon);
}

}  // namespace
