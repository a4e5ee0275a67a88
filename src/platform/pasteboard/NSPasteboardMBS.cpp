/*
 * The item gathers (UTI, bytes) pairs locally. The pasteboard object holds one server client and,
 * once that client owns the board through clearContents, copies each item's pairs onto it as a new
 * server item.
 */
#include "platform/pasteboard/NSPasteboardMBS.h"

#include <algorithm>

#include "platform/framework/NoDestructor.h"
#include "platform/framework/Text.h"
#include "platform/pasteboard/CocoaTypes.h"

bool NSPasteboardItemMBS::SetDataForType(std::string_view type,
                                         const framework::MemoryBlock& block) {
    const std::optional<std::string> uti = pbserver::UTIForCocoaType(type);
    // A negative size marks a block of unknown size, and an empty name gives no UTI; either way
    // nothing in mFlavors changes.
    if (!uti || block.Size() < 0) return false;
    // An empty block holds no bytes to share; the flavor still gets data, zero bytes long.
    pbserver::Bytes data = block.Shared() ? block.Shared() : std::make_shared<const std::string>();
    // The match ignores case, so "Public.Text" set after "public.text" replaces the earlier data
    // in its place.
    const auto existing = std::find_if(mFlavors.begin(), mFlavors.end(), [&](const auto& flavor) {
        return framework::EqualsIgnoreCase(flavor.first, *uti);
    });
    if (existing != mFlavors.end()) {
        existing->second = std::move(data);
    } else {
        mFlavors.emplace_back(*uti, std::move(data));
    }
    return true;
}

NSPasteboardMBS NSPasteboardMBS::generalPasteboard() {
    // Connect refuses only an empty name, so this static always holds a client, shared by every
    // copy handed out.
    static const framework::NoDestructor<std::shared_ptr<pbserver::Client>> general(
        pbserver::Client::Connect("com.apple.pasteboard.clipboard"));
    return NSPasteboardMBS(*general);
}

std::int64_t NSPasteboardMBS::clearContents() { return mClient->Clear(); }

bool NSPasteboardMBS::SetPasteboardItems(const std::vector<NSPasteboardItemMBS>& items) {
    if (!mClient->IsOwner()) return false;
    for (const NSPasteboardItemMBS& item : items) {
        // Ownership is checked just above and nothing in the loop gives it up, so AddItem has an
        // id to hand back.
        const pbserver::ItemID id = mClient->AddItem().value();
        for (const auto& [type, data] : item.mFlavors) mClient->WriteFlavor(id, type, data);
    }
    return true;
}
