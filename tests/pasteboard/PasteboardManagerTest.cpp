/*
 * Tests the Carbon-style Pasteboard Manager interface: creating pasteboards, sharing them by name,
 * status codes, flavor flags, promise keepers, the paste location and drags. Small helpers wrap
 * the C calls. Own ties each returned Core Foundation reference to a unique_ptr that releases it,
 * Put turns a std::string into CFData and writes a flavor, and FlavorTypes and FlavorData read an
 * item back as strings. Two references created with the same name see the same contents. Writing
 * requires PasteboardClear first, because the client that clears becomes the owner.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/corefoundation/CFStringConvenience.h"
#include "platform/pasteboard/Drag.h"
#include "platform/pasteboard/Pasteboard.h"

namespace {

// Owns one retain of a Core Foundation reference for the length of a test.
template <class Ref>
using Owned = std::unique_ptr<std::remove_pointer_t<Ref>, decltype(&CFRelease)>;
// Takes over the single retain the caller already holds; it does not retain again, so it suits
// Create and Copy results.
template <class Ref>
Owned<Ref> Own(Ref ref) {
    return Owned<Ref>(ref, &CFRelease);
}

// Builds an owned CFString, so a temporary passed as S(x).get() lasts until the end of the full
// expression.
Owned<CFStringRef> S(const std::string& text) { return Own(CFStringCreateWithUTF8(text)); }

// Uses EXPECT rather than ASSERT because gtest's ASSERT macros need a function that returns void.
Owned<PasteboardRef> Create(CFStringRef name) {
    PasteboardRef pasteboard = nullptr;
    EXPECT_EQ(PasteboardCreate(name, &pasteboard), 0);
    return Own(pasteboard);
}

// Item IDs are opaque pointers that the caller picks; small integers are cast to them, and the
// same number always gives the same ID.
PasteboardItemID Item(std::uintptr_t id) { return reinterpret_cast<PasteboardItemID>(id); }

// With a null bytes pointer, no CFData is made and null data is written, which the promise test
// relies on to leave the flavor promised.
OSStatus Put(PasteboardRef pasteboard, PasteboardItemID item, const std::string& type,
             const std::string* bytes, PasteboardFlavorFlags flags = 0) {
    auto data = bytes ? Own(CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(bytes->data()),
                                         static_cast<CFIndex>(bytes->size())))
                      : Owned<CFDataRef>(nullptr, &CFRelease);
    return PasteboardPutItemFlavor(pasteboard, item, S(type).get(), data.get(), flags);
}

std::vector<std::string> FlavorTypes(PasteboardRef pasteboard, PasteboardItemID item) {
    CFArrayRef types = nullptr;
    EXPECT_EQ(PasteboardCopyItemFlavors(pasteboard, item, &types), 0);
    auto owned = Own(types);
    std::vector<std::string> result;
    for (CFIndex i = 0; i < CFArrayGetCount(types); ++i) {
        result.push_back(
            CFStringToUTF8(static_cast<CFStringRef>(CFArrayGetValueAtIndex(types, i))));
    }
    return result;
}

std::string FlavorData(PasteboardRef pasteboard, PasteboardItemID item, const std::string& type,
                       OSStatus expected = 0) {
    CFDataRef data = nullptr;
    EXPECT_EQ(PasteboardCopyItemFlavorData(pasteboard, item, S(type).get(), &data), expected);
    if (!data) return "<none>";
    auto owned = Own(data);
    EXPECT_EQ(CFGetRetainCount(data), 1);
    return std::string(reinterpret_cast<const char*>(CFDataGetBytePtr(data)),
                       static_cast<std::size_t>(CFDataGetLength(data)));
}

TEST(PasteboardManager, CreatesPasteboardsAsCoreFoundationObjects) {
    // kPasteboardUniqueName gives each Create a fresh name, so the two references name different
    // pasteboards.
    auto unique = Create(kPasteboardUniqueName);
    auto another = Create(kPasteboardUniqueName);
    EXPECT_EQ(CFGetTypeID(unique.get()), PasteboardGetTypeID());
    EXPECT_EQ(CFGetRetainCount(unique.get()), 1);
    CFStringRef name = nullptr;
    CFStringRef otherName = nullptr;
    ASSERT_EQ(PasteboardCopyName(unique.get(), &name), 0);
    ASSERT_EQ(PasteboardCopyName(another.get(), &otherName), 0);
    EXPECT_NE(CFStringToUTF8(Own(name).get()), CFStringToUTF8(Own(otherName).get()));

    PasteboardRef refused = nullptr;
    // An empty name is refused with paramErr and the out-pointer is left null; a null out-pointer
    // is refused the same way.
    EXPECT_EQ(PasteboardCreate(S("").get(), &refused), paramErr);
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(PasteboardCreate(kPasteboardFind, nullptr), paramErr);
}

TEST(PasteboardManager, TwoReferencesToOneNameSeeEachOthersWrites) {
    auto writer = Create(kPasteboardClipboard);
    auto reader = Create(kPasteboardClipboard);
    ASSERT_EQ(PasteboardClear(writer.get()), 0);
    // After PasteboardClear, the writer is the owner, and Synchronize reports that instead of a
    // change.
    EXPECT_EQ(PasteboardSynchronize(writer.get()), kPasteboardClientIsOwner);
    const std::string hello = "Hello";
    const std::string empty;
    ASSERT_EQ(Put(writer.get(), Item(1), "public.utf8-plain-text", &hello), 0);
    ASSERT_EQ(Put(writer.get(), Item(1), "com.example.empty", &empty, kPasteboardFlavorSenderOnly),
              0);

    // The reader sees the writer's changes once; a second Synchronize with nothing new in between
    // reports 0.
    EXPECT_EQ(PasteboardSynchronize(reader.get()), kPasteboardModified);
    EXPECT_EQ(PasteboardSynchronize(reader.get()), 0u);
    ItemCount count = 0;
    ASSERT_EQ(PasteboardGetItemCount(reader.get(), &count), 0);
    EXPECT_EQ(count, 1u);
    PasteboardItemID item = nullptr;
    ASSERT_EQ(PasteboardGetItemIdentifier(reader.get(), 1, &item), 0);
    EXPECT_EQ(item, Item(1));
    // The written flavors come first, in write order, and the three plain-text translations
    // follow.
    EXPECT_EQ(FlavorTypes(reader.get(), item),
              (std::vector<std::string>{
                  "public.utf8-plain-text", "com.example.empty", "public.utf16-plain-text",
                  "public.utf16-external-plain-text", "com.apple.traditional-mac-plain-text"}));
    EXPECT_EQ(FlavorData(reader.get(), item, "public.utf8-plain-text"), "Hello");
    EXPECT_EQ(FlavorData(reader.get(), item, "com.example.empty"), "");
    // The traditional Mac text translation of the ASCII "Hello" has the same bytes.
    EXPECT_EQ(FlavorData(reader.get(), item, "com.apple.traditional-mac-plain-text"), "Hello");

    PasteboardFlavorFlags flags = 0;
    ASSERT_EQ(
        PasteboardGetItemFlavorFlags(reader.get(), item, S("com.example.empty").get(), &flags), 0);
    // Flags given at write time are kept as written, while translated flavors carry
    // kPasteboardFlavorSystemTranslated.
    EXPECT_EQ(flags, kPasteboardFlavorSenderOnly);
    ASSERT_EQ(PasteboardGetItemFlavorFlags(reader.get(), item, S("public.utf16-plain-text").get(),
                                           &flags),
              0);
    EXPECT_EQ(flags, kPasteboardFlavorSystemTranslated);
}

TEST(PasteboardManager, FailuresGiveTheDocumentedCodes) {
    auto owner = Create(kPasteboardUniqueName);
    CFStringRef name = nullptr;
    PasteboardCopyName(owner.get(), &name);
    // A second reference to the same unique pasteboard, made by copying the owner's name.
    auto other = Create(Own(name).get());
    const std::string x = "x";

    PasteboardItemID item = nullptr;
    // Indexes start at 1, so 0 is always out of range, and 1 is out of range while the pasteboard
    // is empty.
    EXPECT_EQ(PasteboardGetItemIdentifier(owner.get(), 1, &item), badPasteboardIndexErr);
    EXPECT_EQ(PasteboardGetItemIdentifier(owner.get(), 0, &item), badPasteboardIndexErr);
    // Before PasteboardClear, even the creator is not the owner and cannot write.
    EXPECT_EQ(Put(owner.get(), Item(1), "com.example.a", &x), notPasteboardOwnerErr);
    PasteboardClear(owner.get());
    ASSERT_EQ(Put(owner.get(), Item(1), "com.example.a", &x), 0);
    EXPECT_EQ(Put(owner.get(), Item(1), "com.example.a", &x), duplicatePasteboardFlavorErr);
    // Sharing the name does not share ownership: only the reference that cleared may write.
    EXPECT_EQ(Put(other.get(), Item(1), "com.example.b", &x), notPasteboardOwnerErr);

    CFArrayRef types = nullptr;
    EXPECT_EQ(PasteboardCopyItemFlavors(owner.get(), Item(2), &types), badPasteboardItemErr);
    EXPECT_EQ(types, nullptr);
    EXPECT_EQ(FlavorData(owner.get(), Item(2), "com.example.a", badPasteboardItemErr), "<none>");
    EXPECT_EQ(FlavorData(owner.get(), Item(1), "com.example.b", badPasteboardFlavorErr), "<none>");
    PasteboardFlavorFlags flags = 0;
    EXPECT_EQ(PasteboardGetItemFlavorFlags(owner.get(), Item(1), S("com.example.b").get(), &flags),
              badPasteboardFlavorErr);
    CFURLRef location = nullptr;
    // No paste location has been set, so copying it fails with paramErr; a null keeper function is
    // refused in the same way.
    EXPECT_EQ(PasteboardCopyPasteLocation(owner.get(), &location), paramErr);
    EXPECT_EQ(PasteboardSetPromiseKeeper(owner.get(), nullptr, nullptr), paramErr);
}

// Records what the promise keeper was asked for and through which reference, for the test to check
// afterwards.
struct KeeperLog {
    std::vector<std::string> asked;
    PasteboardRef pasteboard = nullptr;
};

// Keeps a promise by writing "kept " followed by the type into the promised flavor. This write
// succeeds even though the flavor already exists as a promise.
OSStatus KeepPromise(PasteboardRef pasteboard, PasteboardItemID item, CFStringRef type,
                     void* context) {
    auto* log = static_cast<KeeperLog*>(context);
    log->asked.push_back(CFStringToUTF8(type));
    log->pasteboard = pasteboard;
    const std::string kept = "kept " + CFStringToUTF8(type);
    return Put(pasteboard, item, CFStringToUTF8(type), &kept);
}

TEST(PasteboardManager, PromisedFlavorsAreKeptWhenAskedFor) {
    auto owner = Create(kPasteboardUniqueName);
    CFStringRef name = nullptr;
    PasteboardCopyName(owner.get(), &name);
    auto reader = Create(Own(name).get());
    PasteboardClear(owner.get());
    // Null data makes both flavors promises, and their data comes only from a keeper.
    ASSERT_EQ(Put(owner.get(), Item(5), "com.example.a", nullptr), 0);
    ASSERT_EQ(Put(owner.get(), Item(5), "com.example.b", nullptr), 0);

    PasteboardFlavorFlags flags = 0;
    ASSERT_EQ(PasteboardGetItemFlavorFlags(reader.get(), Item(5), S("com.example.a").get(), &flags),
              0);
    EXPECT_EQ(flags, kPasteboardFlavorPromised);
    // With no keeper set, reading a promised flavor fails instead of giving empty data.
    EXPECT_EQ(FlavorData(reader.get(), Item(5), "com.example.a", noPasteboardPromiseKeeperErr),
              "<none>");

    KeeperLog log;
    ASSERT_EQ(PasteboardSetPromiseKeeper(owner.get(), KeepPromise, &log), 0);
    EXPECT_EQ(FlavorData(reader.get(), Item(5), "com.example.a"), "kept com.example.a");
    // The keeper is called with the owner's reference, even though the read came through the
    // reader.
    EXPECT_EQ(log.pasteboard, owner.get());
    ASSERT_EQ(PasteboardResolvePromises(owner.get()), 0);
    // ResolvePromises asks only for "com.example.b". "com.example.a" was kept by the earlier read
    // and is not asked for again, which gives this order of two entries.
    EXPECT_EQ(log.asked, (std::vector<std::string>{"com.example.a", "com.example.b"}));
    EXPECT_EQ(FlavorData(reader.get(), Item(5), "com.example.b"), "kept com.example.b");
}

TEST(PasteboardManager, PasteLocationIsSharedByThePasteboard) {
    auto setter = Create(kPasteboardUniqueName);
    CFStringRef name = nullptr;
    PasteboardCopyName(setter.get(), &name);
    auto reader = Create(Own(name).get());
    auto url = Own(CFURLCreateWithString(nullptr, S("file:///tmp/").get(), nullptr));
    ASSERT_EQ(PasteboardSetPasteLocation(setter.get(), url.get()), 0);
    // Setting the location retains the URL, so the count goes 1 → 2. Copying it through another
    // reference to the same name returns the same object, which the caller releases.
    EXPECT_EQ(CFGetRetainCount(url.get()), 2);
    CFURLRef location = nullptr;
    ASSERT_EQ(PasteboardCopyPasteLocation(reader.get(), &location), 0);
    EXPECT_EQ(location, url.get());
    CFRelease(location);
    // A null URL cannot clear the location; it is refused with paramErr.
    EXPECT_EQ(PasteboardSetPasteLocation(setter.get(), nullptr), paramErr);
}

TEST(PasteboardManager, DragsCarryAPasteboard) {
    auto pasteboard = Create(kPasteboardUniqueName);
    DragRef drag = nullptr;
    ASSERT_EQ(NewDragWithPasteboard(pasteboard.get(), &drag), 0);
    // A drag retains its pasteboard while it exists, GetDragPasteboard adds no retain, and
    // DisposeDrag releases it.
    EXPECT_EQ(CFGetRetainCount(pasteboard.get()), 2);
    PasteboardRef found = nullptr;
    ASSERT_EQ(GetDragPasteboard(drag, &found), 0);
    EXPECT_EQ(found, pasteboard.get());
    EXPECT_EQ(CFGetRetainCount(pasteboard.get()), 2);
    ASSERT_EQ(DisposeDrag(drag), 0);
    EXPECT_EQ(CFGetRetainCount(pasteboard.get()), 1);
    // Once disposed, the drag reference is rejected by both calls, so a double dispose is reported
    // instead of releasing twice.
    EXPECT_EQ(GetDragPasteboard(drag, &found), badDragRefErr);
    EXPECT_EQ(DisposeDrag(drag), badDragRefErr);
}

}  // namespace
