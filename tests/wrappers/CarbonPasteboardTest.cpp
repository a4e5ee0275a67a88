/*
 * Tests the CarbonPasteboard wrapper around the Pasteboard Manager. Each test gets a pasteboard
 * from one of its factories (unique, named, clipboard or drag), writes flavors with PutItemFlavor
 * and reads them back. After each call it checks the status that LastError keeps from the most
 * recent Manager call. Failed reads return nil Refs rather than throwing. Promise keepers are
 * found through a registry keyed by the pasteboard reference, so the tests also cover a reader
 * reaching the owner's keeper, an owner object that is gone, and a registry that has been
 * released. Core Foundation retain counts are checked as wrappers are made and dropped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/framework/RuntimeException.h"
#include "platform/pasteboard/NSPasteboardMBS.h"
#include "wrappers/CarbonPasteboard.h"
#include "wrappers/CoreFoundation/CFData.h"
#include "wrappers/CoreFoundation/CFString.h"

namespace {

using framework::MemoryBlock;
using framework::Ref;

// Moves the string's bytes into a new reference-counted MemoryBlock, so flavors can be put from
// literals.
Ref<MemoryBlock> Block(std::string bytes) { return Ref<MemoryBlock>::Make(std::move(bytes)); }

// Casts a small integer to the opaque item id the Manager takes, so tests can name items 1 and 9
// directly.
PasteboardItemID Item(std::intptr_t id) { return reinterpret_cast<PasteboardItemID>(id); }

// Reads a pasteboard's name so that a second object can open the same pasteboard with
// NamedPasteboard.
std::string NameOf(CarbonPasteboard& pasteboard) {
    CFStringRef name = nullptr;
    PasteboardCopyName(pasteboard.Handle(), &name);
    // PasteboardCopyName hands back a retained string; passing true makes the wrapper adopt that
    // retain and release it when it goes out of scope.
    CoreFoundation::CFString owned(name, true);
    return owned.StringValue();
}

// On an empty pasteboard, asking for index 1 fails with badPasteboardIndexErr but still returns
// the index as the id, and the test then uses that id as a new item.
TEST(CarbonPasteboard, EmptyPasteboardGivesTheIndexAsANewItem) {
    auto pasteboard = CarbonPasteboard::UniquePasteboard();
    pasteboard->Clear();
    EXPECT_EQ(pasteboard->ItemCount(), 0);
    const PasteboardItemID item = pasteboard->ItemIdentifier(1);
    EXPECT_EQ(item, Item(1));
    EXPECT_EQ(pasteboard->LastError(), badPasteboardIndexErr);

    // The first put creates the item, so ItemCount goes from 0 to 1, and index 1 afterwards maps
    // to the same id.
    ASSERT_TRUE(pasteboard->PutItemFlavor(item, "com.example.one", Block("x"), 0));
    // An empty block is stored as a real flavor: it reads back as a non-nil block of size 0, not
    // as nil.
    ASSERT_TRUE(pasteboard->PutItemFlavor(item, "com.example.empty", Block(""), 0));
    EXPECT_EQ(pasteboard->LastError(), 0);
    EXPECT_EQ(pasteboard->ItemCount(), 1);
    EXPECT_EQ(pasteboard->ItemIdentifier(1), item);
    // Flavors are listed in the order they were put.
    EXPECT_EQ(*pasteboard->ItemFlavors(item),
              (std::vector<std::string>{"com.example.one", "com.example.empty"}));
    EXPECT_EQ(pasteboard->ItemFlavorData(item, "com.example.one")->Bytes(), "x");
    const auto empty = pasteboard->ItemFlavorData(item, "com.example.empty");
    ASSERT_FALSE(empty.IsNil());
    EXPECT_EQ(empty->Size(), 0);
}

TEST(CarbonPasteboard, FailedCallsGiveEmptyResultsAndKeepTheStatus) {
    auto pasteboard = CarbonPasteboard::UniquePasteboard();
    pasteboard->Clear();
    // The flags 3 are stored with the flavor and read back further down.
    pasteboard->PutItemFlavor(Item(1), "com.example.one", Block("x"), 3);

    // Item 9 was never put, so its flavor list is nil and the status becomes badPasteboardItemErr.
    EXPECT_TRUE(pasteboard->ItemFlavors(Item(9)).IsNil());
    EXPECT_EQ(pasteboard->LastError(), badPasteboardItemErr);
    // Calling Get on the nil Ref throws instead of yielding a null pointer.
    EXPECT_THROW(pasteboard->ItemFlavors(Item(9)).Get(), framework::NilObjectException);
    EXPECT_TRUE(pasteboard->ItemFlavorData(Item(1), "com.example.two").IsNil());
    EXPECT_EQ(pasteboard->LastError(), badPasteboardFlavorErr);
    // Flags of a missing flavor read as 0, while the flavor put with 3 reports 3.
    EXPECT_EQ(pasteboard->ItemFlavorFlags(Item(1), "com.example.two"), 0u);
    EXPECT_EQ(pasteboard->ItemFlavorFlags(Item(1), "com.example.one"), 3u);
    // A second put of the same flavor on the same item is refused with
    // duplicatePasteboardFlavorErr.
    EXPECT_FALSE(pasteboard->PutItemFlavor(Item(1), "com.example.one", Block("y"), 0));
    EXPECT_EQ(pasteboard->LastError(), duplicatePasteboardFlavorErr);
    // No paste location was ever set, so the read gives nil and the status is paramErr.
    EXPECT_TRUE(pasteboard->PasteLocation().IsNil());
    EXPECT_EQ(pasteboard->LastError(), paramErr);
    // Unlike the failed Manager calls above, a null URL and an empty name throw
    // NilObjectException.
    EXPECT_THROW(pasteboard->SetPasteLocation(nullptr), framework::NilObjectException);
    EXPECT_THROW(CarbonPasteboard::NamedPasteboard(""), framework::NilObjectException);
}

// Two Clipboard objects stand for two programs sharing the system clipboard. The first Synchronize
// brings clipboard up to date, so the later call reports only the write made by the other object.
TEST(CarbonPasteboard, SynchronizeSeesAnotherProgramsWrite) {
    auto clipboard = CarbonPasteboard::Clipboard();
    auto otherProgram = CarbonPasteboard::Clipboard();
    // Both flags start true, so the checks below show that Synchronize sets them in either
    // direction.
    bool modified = true;
    bool owner = true;
    clipboard->Synchronize(modified, owner);
    otherProgram->Clear();
    otherProgram->PutItemFlavor(Item(1), "public.utf8-plain-text", Block("Hi"), 0);
    clipboard->Synchronize(modified, owner);
    EXPECT_TRUE(modified);
    EXPECT_FALSE(owner);
    EXPECT_EQ(clipboard->LastError(), 0);
    // otherProgram cleared the clipboard last, so it sees itself as the owner with nothing new.
    otherProgram->Synchronize(modified, owner);
    EXPECT_FALSE(modified);
    EXPECT_TRUE(owner);
}

// The reader opens the owner's pasteboard by name. Flavors put with null data are promises: the
// reader sees kPasteboardFlavorPromised until it asks for the data.
TEST(CarbonPasteboard, PromiseKeeperIsCalledThroughTheRegistry) {
    auto owner = CarbonPasteboard::UniquePasteboard();
    auto reader = CarbonPasteboard::NamedPasteboard(NameOf(*owner));
    owner->Clear();
    ASSERT_TRUE(owner->PutItemFlavor(Item(1), "com.example.a", nullptr, 0));
    ASSERT_TRUE(owner->PutItemFlavor(Item(1), "com.example.b", nullptr, 0));
    EXPECT_EQ(reader->ItemFlavorFlags(Item(1), "com.example.a"), kPasteboardFlavorPromised);

    std::vector<std::string> calls;
    // The keeper receives the owning wrapper, the item, the type and the context -7 given here.
    // For flavor a it fulfils the promise by putting "kept". For flavor b it throws, and the
    // reader sees this only as a failed read with badPasteboardFlavorErr, not as an exception.
    owner->SetPromiseKeeper(
        [&](CarbonPasteboard& pasteboard, PasteboardItemID item, const std::string& type,
            std::int32_t context) -> std::int32_t {
            calls.push_back(type + " " + std::to_string(context));
            EXPECT_EQ(&pasteboard, &*owner);
            if (type == "com.example.b") throw framework::OutOfBoundsException();
            pasteboard.PutItemFlavor(item, type, Block("kept"), 0);
            return pasteboard.LastError();
        },
        -7);
    EXPECT_EQ(reader->ItemFlavorData(Item(1), "com.example.a")->Bytes(), "kept");
    EXPECT_TRUE(reader->ItemFlavorData(Item(1), "com.example.b").IsNil());
    EXPECT_EQ(reader->LastError(), badPasteboardFlavorErr);
    // Each read called the keeper once, with the context -7, in the order the flavors were read.
    EXPECT_EQ(calls, (std::vector<std::string>{"com.example.a -7", "com.example.b -7"}));

    // The Manager still calls the proxy for the owner's reference, but the object is gone.
    PasteboardRef ownerRef = owner->Handle();
    // The extra retain keeps the Manager's pasteboard alive after the owner wrapper is destroyed.
    CFRetain(ownerRef);
    owner = nullptr;
    // With the wrapper gone, the registry has no keeper for this reference, so the read fails with
    // noPasteboardPromiseKeeperErr.
    EXPECT_TRUE(reader->ItemFlavorData(Item(1), "com.example.b").IsNil());
    EXPECT_EQ(reader->LastError(), noPasteboardPromiseKeeperErr);
    // Drops the extra retain taken above.
    CFRelease(ownerRef);
}

// The end of the run empties the registry while pasteboard objects may still be alive: they
// stay usable, go safely later, and a keeper set afterwards is found again.
TEST(CarbonPasteboard, ObjectsOutliveTheReleasedRegistry) {
    const auto keeper = [](CarbonPasteboard& pasteboard, PasteboardItemID item,
                           const std::string& type, std::int32_t) -> std::int32_t {
        pasteboard.PutItemFlavor(item, type, Block("kept"), 0);
        return pasteboard.LastError();
    };
    auto owner = CarbonPasteboard::UniquePasteboard();
    auto reader = CarbonPasteboard::NamedPasteboard(NameOf(*owner));
    owner->Clear();
    ASSERT_TRUE(owner->PutItemFlavor(Item(1), "com.example.a", nullptr, 0));
    ASSERT_TRUE(owner->PutItemFlavor(Item(1), "com.example.b", nullptr, 0));
    owner->SetPromiseKeeper(keeper, 0);

    // Releasing the registry forgets the keeper set just before, so the promise for a is not kept.
    CarbonPasteboard::ReleaseRegistry();
    EXPECT_TRUE(reader->ItemFlavorData(Item(1), "com.example.a").IsNil());
    EXPECT_EQ(reader->LastError(), noPasteboardPromiseKeeperErr);

    // Setting the keeper again registers it anew, and the promise for b is fulfilled.
    owner->SetPromiseKeeper(keeper, 0);
    EXPECT_EQ(reader->ItemFlavorData(Item(1), "com.example.b")->Bytes(), "kept");
    // The second release comes before both objects are dropped, so their destruction runs against
    // an empty registry.
    CarbonPasteboard::ReleaseRegistry();
    owner = nullptr;
    reader = nullptr;
}

// NewDragWithPasteboard adds a retain, giving 2 (made plus the drag). Each DragPasteboard wrapper
// adds one more, so two wrappers give 4, and dropping them returns the count to 2.
TEST(CarbonPasteboard, DragPasteboardOwnsOneRetainAndSharesTheRegistryEntry) {
    auto made = CarbonPasteboard::UniquePasteboard();
    DragRef drag = nullptr;
    ASSERT_EQ(NewDragWithPasteboard(made->Handle(), &drag), 0);
    const PasteboardRef ref = made->Handle();
    EXPECT_EQ(CFGetRetainCount(ref), 2);
    {
        auto first = CarbonPasteboard::DragPasteboard(drag);
        auto second = CarbonPasteboard::DragPasteboard(drag);
        ASSERT_EQ(first->Handle(), ref);
        EXPECT_EQ(CFGetRetainCount(ref), 4);

        first->Clear();
        first->PutItemFlavor(Item(1), "com.example.a", nullptr, 0);
        first->SetPromiseKeeper(
            [](CarbonPasteboard& pasteboard, PasteboardItemID item, const std::string& type,
               std::int32_t) -> std::int32_t {
                pasteboard.PutItemFlavor(item, type, Block("kept"), 0);
                return pasteboard.LastError();
            },
            0);
        second = nullptr;  // must not take the first object's keeper with it
        // Reading through made reaches the keeper set on first, so that keeper outlived the
        // destruction of second, which wraps the same reference.
        EXPECT_EQ(made->ItemFlavorData(Item(1), "com.example.a")->Bytes(), "kept");
    }
    EXPECT_EQ(CFGetRetainCount(ref), 2);
    DisposeDrag(drag);
    // Once DisposeDrag has run the drag yields no pasteboard, and the factory returns nil.
    EXPECT_TRUE(CarbonPasteboard::DragPasteboard(drag).IsNil());
}

TEST(CarbonPasteboard, PasteLocationRoundTrip) {
    auto pasteboard = CarbonPasteboard::UniquePasteboard();
    auto url = Ref<CoreFoundation::CFURL>::Make("file:///tmp/");
    ASSERT_TRUE(pasteboard->SetPasteLocation(url));
    const auto location = pasteboard->PasteLocation();
    ASSERT_FALSE(location.IsNil());
    // The same CFURL reference comes back, not just an equal URL.
    EXPECT_EQ(location->Reference(), url->Reference());
}

// A flavor's bytes travel from the publisher to the block read back without a copy; data
// that may still change is copied when put.
TEST(CarbonPasteboard, FlavorDataSharesThePublishedBytesAndCopiesMutableData) {
    // 1000 bytes are published through the Cocoa item wrapper on the general pasteboard and then
    // read through the Carbon clipboard.
    const MemoryBlock published(std::string(1000, 'p'));
    NSPasteboardItemMBS item;
    ASSERT_TRUE(item.SetDataForType("com.example.shared", published));
    auto general = NSPasteboardMBS::generalPasteboard();
    general.clearContents();
    ASSERT_TRUE(general.SetPasteboardItems({item}));
    auto clipboard = CarbonPasteboard::Clipboard();
    const auto read = clipboard->ItemFlavorData(clipboard->ItemIdentifier(1), "com.example.shared");
    ASSERT_FALSE(read.IsNil());
    // Sharing the same buffer shows that no copy was made anywhere along the way.
    EXPECT_EQ(read->Shared(), published.Shared());

    auto pasteboard = CarbonPasteboard::UniquePasteboard();
    pasteboard->Clear();
    const auto put = Block("put");
    ASSERT_TRUE(pasteboard->PutItemFlavor(Item(1), "com.example.put", put, 0));
    // A block put through the wrapper is read back with the very same storage.
    EXPECT_EQ(pasteboard->ItemFlavorData(Item(1), "com.example.put")->Shared(), put->Shared());

    // A mutable CFData is put directly through the Manager, bypassing the wrapper.
    CFMutableDataRef changing = CFDataCreateMutable(kCFAllocatorDefault, 0);
    CFDataAppendBytes(changing, reinterpret_cast<const UInt8*>("before"), 6);
    const CoreFoundation::CFString type("com.example.mutable");
    ASSERT_EQ(PasteboardPutItemFlavor(pasteboard->Handle(), Item(1),
                                      static_cast<CFStringRef>(type.Reference()), changing, 0),
              0);
    // Changing the bytes after the put does not reach the stored flavor, which still reads
    // "before".
    CFDataReplaceBytes(changing, CFRangeMake(0, 6), reinterpret_cast<const UInt8*>("after!"), 6);
    const auto copied = pasteboard->ItemFlavorData(Item(1), "com.example.mutable");
    EXPECT_EQ(copied->Bytes(), "before");
    // true adopts the create retain, so the wrapper releases changing when it is destroyed.
    const CoreFoundation::CFData wrapped(changing, true);
    const MemoryBlock taken = wrapped.Data();
    // Data() copied the mutable bytes, so the later change to "later!" leaves the block at
    // "after!".
    CFDataReplaceBytes(changing, CFRangeMake(0, 6), reinterpret_cast<const UInt8*>("later!"), 6);
    EXPECT_EQ(taken.Bytes(), "after!");
}

}  // namespace
