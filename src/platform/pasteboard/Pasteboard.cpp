/*
 * The Carbon calls are thin wrappers: each checks the reference and its out-pointers, converts
 * between CF objects and plain strings or shared bytes, and forwards to the pbserver::Client that
 * the reference owns. Item IDs travel as pointer values carrying the server's item number. Flag
 * values pass through unchanged, which the static_asserts tie together. Promise keepers are
 * wrapped so that the server calls them with its own item and type and they receive Carbon types.
 */
#include "platform/pasteboard/Pasteboard.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/corefoundation/CFData.h"
#include "platform/corefoundation/CFRuntime.h"
#include "platform/corefoundation/CFStringConvenience.h"
#include "platform/pasteboard/PasteboardServer.h"

// A CF runtime object tagged with the pasteboard type ID; its shared client keeps the named board
// reachable for as long as the reference lives.
struct OpaquePasteboardRef : CFRuntimeObject {
    explicit OpaquePasteboardRef(std::shared_ptr<pbserver::Client> connection)
        : CFRuntimeObject(PasteboardGetTypeID()), client(std::move(connection)) {}
    std::string Describe() const override { return "<Pasteboard " + client->Name() + ">"; }

    std::shared_ptr<pbserver::Client> client;
};

// This is the same name the general NSPasteboardMBS uses, so both reach the same board, though
// through different clients: clearing through one takes ownership from the other.
const CFStringRef kPasteboardClipboard = CFStringCreateWithUTF8("com.apple.pasteboard.clipboard");
const CFStringRef kPasteboardFind = CFStringCreateWithUTF8("com.apple.pasteboard.find");

// Flags go between the Carbon API and the server without translation, so these bits must be equal.
static_assert(pbserver::kFlavorSystemTranslated == kPasteboardFlavorSystemTranslated);
static_assert(pbserver::kFlavorPromised == kPasteboardFlavorPromised);

namespace {

// PasteboardItemID carries the server's item number as its pointer value; item 1 travels as the
// pointer value 1, and the reverse cast is used wherever an ID goes back out.
pbserver::ItemID ItemOf(PasteboardItemID item) { return reinterpret_cast<pbserver::ItemID>(item); }

}  // namespace

CFTypeID PasteboardGetTypeID() {
    // Registered once, on the first call; every later call returns the same ID.
    static const CFTypeID typeID = CFRuntimeRegisterType("Pasteboard");
    return typeID;
}

OSStatus PasteboardCreate(CFStringRef inName, PasteboardRef* outPasteboard) {
    if (!outPasteboard) return paramErr;
    // A null name gets a fresh unique board. An empty name makes Connect give null, which becomes
    // paramErr below.
    auto client = inName ? pbserver::Client::Connect(CFStringToUTF8(inName))
                         : pbserver::Client::ConnectUnique();
    if (!client) return paramErr;
    *outPasteboard = new OpaquePasteboardRef(std::move(client));
    return 0;
}

OSStatus PasteboardCopyName(PasteboardRef inPasteboard, CFStringRef* outName) {
    CFRuntimeRequire(inPasteboard, "PasteboardCopyName");
    if (!outName) return paramErr;
    *outName = CFStringCreateWithUTF8(inPasteboard->client->Name());
    return 0;
}

OSStatus PasteboardClear(PasteboardRef inPasteboard) {
    CFRuntimeRequire(inPasteboard, "PasteboardClear");
    // The change count that Clear returns is dropped; what matters here is that this reference's
    // client becomes the owner.
    inPasteboard->client->Clear();
    return 0;
}

PasteboardSyncFlags PasteboardSynchronize(PasteboardRef inPasteboard) {
    CFRuntimeRequire(inPasteboard, "PasteboardSynchronize");
    PasteboardSyncFlags flags = 0;
    // Set only if someone else changed the board since this client last synchronized; its own puts
    // and clears do not count (see NoteOwnChange).
    if (inPasteboard->client->Synchronize()) flags |= kPasteboardModified;
    if (inPasteboard->client->IsOwner()) flags |= kPasteboardClientIsOwner;
    return flags;
}

OSStatus PasteboardGetItemCount(PasteboardRef inPasteboard, ItemCount* outItemCount) {
    CFRuntimeRequire(inPasteboard, "PasteboardGetItemCount");
    if (!outItemCount) return paramErr;
    *outItemCount = inPasteboard->client->ItemCount();
    return 0;
}

OSStatus PasteboardGetItemIdentifier(PasteboardRef inPasteboard, CFIndex inIndex,
                                     PasteboardItemID* outItem) {
    CFRuntimeRequire(inPasteboard, "PasteboardGetItemIdentifier");
    if (!outItem) return paramErr;
    // Checked before the cast to size_t, because a negative index would otherwise wrap to a huge
    // value; an index past the last item is refused by ItemAt.
    if (inIndex < 1) return badPasteboardIndexErr;
    pbserver::ItemID item = 0;
    const OSStatus status = inPasteboard->client->ItemAt(static_cast<std::size_t>(inIndex), item);
    // On failure *outItem is left as it was.
    if (status == 0) *outItem = reinterpret_cast<PasteboardItemID>(item);
    return status;
}

OSStatus PasteboardCopyItemFlavors(PasteboardRef inPasteboard, PasteboardItemID inItem,
                                   CFArrayRef* outFlavorTypes) {
    CFRuntimeRequire(inPasteboard, "PasteboardCopyItemFlavors");
    if (!outFlavorTypes) return paramErr;
    std::vector<std::string_view> names;
    // The names are views into the board's own strings, so they are turned into CFStrings before
    // anything else can change the item.
    const OSStatus status = inPasteboard->client->FlavorTypes(ItemOf(inItem), names);
    if (status != 0) return status;
    std::vector<const void*> types;
    types.reserve(names.size());
    for (const std::string_view name : names) types.push_back(CFStringCreateWithUTF8(name));
    *outFlavorTypes = CFArrayCreate(kCFAllocatorDefault, types.data(),
                                    static_cast<CFIndex>(types.size()), &kCFTypeArrayCallBacks);
    // The array holds its own retains through kCFTypeArrayCallBacks, so the creation retains are
    // dropped here and the caller owns only the array.
    for (const void* type : types) CFRelease(type);
    return 0;
}

OSStatus PasteboardGetItemFlavorFlags(PasteboardRef inPasteboard, PasteboardItemID inItem,
                                      CFStringRef inFlavorType, PasteboardFlavorFlags* outFlags) {
    CFRuntimeRequire(inPasteboard, "PasteboardGetItemFlavorFlags");
    if (!inFlavorType || !outFlags) return paramErr;
    std::uint32_t flags = 0;
    const OSStatus status =
        inPasteboard->client->FlavorFlags(ItemOf(inItem), CFStringToUTF8(inFlavorType), flags);
    if (status != 0) return status;
    *outFlags = flags;
    return 0;
}

OSStatus PasteboardCopyItemFlavorData(PasteboardRef inPasteboard, PasteboardItemID inItem,
                                      CFStringRef inFlavorType, CFDataRef* outData) {
    CFRuntimeRequire(inPasteboard, "PasteboardCopyItemFlavorData");
    if (!inFlavorType || !outData) return paramErr;
    pbserver::Bytes bytes;
    const OSStatus status =
        inPasteboard->client->FlavorData(ItemOf(inItem), CFStringToUTF8(inFlavorType), bytes);
    if (status != 0) return status;
    // The server's bytes never change, so the data shares them in place of a copy.
    *outData = CFDataCreateWithSharedBytes(std::move(bytes));
    return 0;
}

OSStatus PasteboardPutItemFlavor(PasteboardRef inPasteboard, PasteboardItemID inItem,
                                 CFStringRef inFlavorType, CFDataRef inData,
                                 PasteboardFlavorFlags inFlags) {
    CFRuntimeRequire(inPasteboard, "PasteboardPutItemFlavor");
    if (!inFlavorType) return paramErr;
    // Null data becomes a promise recorded against this client. A second put of the same type is
    // accepted only when it brings data for an unkept promise.
    return inPasteboard->client->PutFlavor(ItemOf(inItem), CFStringToUTF8(inFlavorType),
                                           inData ? CFDataCopySharedBytes(inData) : nullptr,
                                           inFlags);
}

OSStatus PasteboardSetPromiseKeeper(PasteboardRef inPasteboard,
                                    PasteboardPromiseKeeperProcPtr inPromiseKeeper,
                                    void* inContext) {
    CFRuntimeRequire(inPasteboard, "PasteboardSetPromiseKeeper");
    if (!inPromiseKeeper) return paramErr;
    // The reference owns its client, so the client never outlives it and the keeper
    // never sees a freed reference.
    inPasteboard->client->SetPromiseKeeper(
        [inPasteboard, inPromiseKeeper, inContext](pbserver::ItemID item, const std::string& type) {
            // The string lives only for the call, so a keeper that wants the flavor type
            // afterwards must retain it.
            const CFStringRef flavorType = CFStringCreateWithUTF8(type);
            const OSStatus status = inPromiseKeeper(
                inPasteboard, reinterpret_cast<PasteboardItemID>(item), flavorType, inContext);
            CFRelease(flavorType);
            return status;
        });
    return 0;
}

OSStatus PasteboardResolvePromises(PasteboardRef inPasteboard) {
    CFRuntimeRequire(inPasteboard, "PasteboardResolvePromises");
    // Only promises made through this reference are asked of its keeper, in board order; the first
    // failure is returned and the rest are left unkept.
    return inPasteboard->client->ResolvePromises();
}

OSStatus PasteboardCopyPasteLocation(PasteboardRef inPasteboard, CFURLRef* outPasteLocation) {
    CFRuntimeRequire(inPasteboard, "PasteboardCopyPasteLocation");
    if (!outPasteLocation) return paramErr;
    // The location belongs to the board, so one set through any reference on the same name is seen
    // here.
    const auto location = inPasteboard->client->PasteLocation();
    if (!location) return paramErr;
    *outPasteLocation = static_cast<CFURLRef>(CFRetain(location.get()));
    return 0;
}

OSStatus PasteboardSetPasteLocation(PasteboardRef inPasteboard, CFURLRef inPasteLocation) {
    CFRuntimeRequire(inPasteboard, "PasteboardSetPasteLocation");
    if (!inPasteLocation) return paramErr;
    inPasteboard->client->SetPasteLocation(
        std::shared_ptr<const void>(CFRetain(inPasteLocation), CFRelease));
    return 0;
}
