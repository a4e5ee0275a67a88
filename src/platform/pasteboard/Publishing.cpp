/*
 * Turns Cocoa-style publishing into calls on the pasteboard server: a PublishingItem gathers
 * UTI-keyed data off the pasteboard, and SetPasteboardItems writes each item through the one
 * general client, which ClearContents must have made the owner first.
 */
#include "platform/pasteboard/Publishing.h"

#include <algorithm>

#include "platform/framework/Text.h"
#include "platform/framework/NoDestructor.h"
#include "platform/pasteboard/CocoaTypes.h"

namespace pbserver {

bool PublishingItem::SetDataForType(std::string_view type, const framework::MemoryBlock& block) {
    const std::optional<std::string> uti = UTIForCocoaType(type);
    // A type name that UTIForCocoaType cannot map gives no UTI, so the item is left exactly as it
    // was.
    if (!uti || block.Size() < 0) return false;
    // An empty block holds no bytes to share; the flavor still gets data, zero bytes long.
    Bytes data = block.Shared() ? block.Shared() : std::make_shared<const std::string>();
    // Matching ignores case, so setting the same type again in other letters replaces the earlier
    // data in its place.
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

PublishingPasteboard PublishingPasteboard::General() {
    static const framework::NoDestructor<std::shared_ptr<Client>> general(
        Client::Connect("com.apple.pasteboard.clipboard"));
    return PublishingPasteboard(*general);
}

std::int64_t PublishingPasteboard::ClearContents() { return mClient->Clear(); }

bool PublishingPasteboard::SetPasteboardItems(const std::vector<PublishingItem>& items) {
    if (!mClient->IsOwner()) return false;
    for (const PublishingItem& item : items) {
        // IsOwner was checked just above, so AddItem gives an id here; each item's flavors go on
        // in the order they were first set.
        const ItemID id = mClient->AddItem().value();
        for (const auto& [type, data] : item.mFlavors) mClient->WriteFlavor(id, type, data);
    }
    return true;
}

}  // namespace pbserver
