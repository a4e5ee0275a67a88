/*
 * Tests the translation of pasteboard type names into UTIs and back. Most translations go through
 * a private conversion pasteboard, whose Cocoa view refuses an empty name and whose Carbon view
 * refuses an empty UTI; one route asks the type service alone. Names of every kind are covered:
 * Cocoa constant names, a legacy name, a Carbon flavor name, a plain UTI and a dynamic identifier.
 * The last test counts retains on the Cocoa pasteboard object. It shows that the first translation
 * keeps the pasteboard open and that ReleaseTranslationPasteboard closes it.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/corefoundation/CFStringConvenience.h"
#include "platform/objc/Runtime.h"
#include "types/UTI_Conversion_Pasteboard.h"
#include "wrappers/CarbonPasteboard.h"

namespace {

using UTI_Conversion::UTIFromNSPboardType;
using UTI_Conversion::UTIFromNSPboardTypeViaPasteboard;
using UTI_Conversion::UTIToNSPboardTypeViaPasteboard;

// Dynamic identifiers the system gives for names without a declared UTI; they are compared
// verbatim as opaque text.
constexpr const char* kAppleURLDynamic =
    "dyn.ah62d4rv4gu8yc6durvwwaznwmuuha2pxsvw0e55bsmwca7d3sbwu";
constexpr const char* kFilenamesDynamic = "dyn.ah62d4rv4gu8y6y4grf0gn5xbrzw1gydcr7u1e3cytf2gn";

// The retains on the Cocoa object of the private pasteboard: one is Cocoa's own.
CFIndex CocoaRetains() {
    // The created string is owned here and is released once the pasteboard has been looked up by
    // that name.
    const CFStringRef name = CFStringCreateWithUTF8(UTI_Conversion::kConversionPasteboardName);
    const id pasteboard = objc_msgSend((id) objc_getClass("NSPasteboard"),
                                       sel_registerName("pasteboardWithName:"), (id) name);
    CFRelease(name);
    // An absolute retain count means little on its own, so callers only compare two counts taken
    // around one operation.
    return CFGetRetainCount(pasteboard);
}

// Every kind of name must come out as a UTI. A UTI or a dynamic identifier passes through
// unchanged, and the empty name comes back empty.
TEST(PasteboardTypeNames, TheServerTranslatesNamesOfEveryKind) {
    struct Case {
        const char* name;
        const char* uti;
    };
    const Case cases[] = {
        {"Apple URL pasteboard type", kAppleURLDynamic},
        {"NSFilenamesPboardType", kFilenamesDynamic},
        {"NSStringPboardType", "public.utf8-plain-text"},
        {"CorePasteboardFlavorType 0x6675726C", "public.file-url"},
        {"public.file-url", "public.file-url"},
        {kFilenamesDynamic, kFilenamesDynamic},
        {"", ""},  // refused by the Cocoa view
    };
    // Runs in table order, so the empty name is the last one translated; the item count then shows
    // that its refusal did not leave an item on the pasteboard.
    for (const Case& c : cases)
        EXPECT_EQ(UTIFromNSPboardTypeViaPasteboard(c.name), c.uti) << c.name;
    // The refused name left the pasteboard cleared.
    EXPECT_EQ(
        CarbonPasteboard::NamedPasteboard(UTI_Conversion::kConversionPasteboardName)->ItemCount(),
        0);
}

// Cocoa names translated without the pasteboard give the same UTIs as the pasteboard route above.
TEST(PasteboardTypeNames, TheTypeServiceTranslatesCocoaNames) {
    EXPECT_EQ(UTIFromNSPboardType("NSFilenamesPboardType"), kFilenamesDynamic);
    EXPECT_EQ(UTIFromNSPboardType("NSStringPboardType"), "public.utf8-plain-text");
}

// In the reverse direction, a UTI that has no Cocoa name comes back unchanged, and an empty UTI
// comes back empty.
TEST(PasteboardTypeNames, UTIsGoBackToTheirCocoaNames) {
    struct Case {
        const char* uti;
        const char* name;
    };
    const Case cases[] = {
        {"public.utf8-plain-text", "NSStringPboardType"},  // the UTI comes first in the list
        {kFilenamesDynamic, "NSFilenamesPboardType"},
        {"com.example.no-cocoa-name", "com.example.no-cocoa-name"},  // only lower-case names
        {"", ""},                                                    // refused by the Carbon view
    };
    for (const Case& c : cases) EXPECT_EQ(UTIToNSPboardTypeViaPasteboard(c.uti), c.name) << c.uti;
}

// Releases first, so the baseline is taken with the pasteboard closed whatever earlier tests left
// behind. The first translation adds one retain, the second reuses it without another, and the
// release drops it back to the baseline.
TEST(PasteboardTypeNames, TheFirstTranslationOpensThePasteboardUntilItIsReleased) {
    UTI_Conversion::ReleaseTranslationPasteboard();
    const CFIndex closed = CocoaRetains();
    UTIFromNSPboardTypeViaPasteboard("NSStringPboardType");
    EXPECT_EQ(CocoaRetains(), closed + 1);
    UTIToNSPboardTypeViaPasteboard("public.utf8-plain-text");
    EXPECT_EQ(CocoaRetains(), closed + 1);
    UTI_Conversion::ReleaseTranslationPasteboard();
    EXPECT_EQ(CocoaRetains(), closed);
}

}  // namespace
