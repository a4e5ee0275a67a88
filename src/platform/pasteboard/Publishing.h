#pragma once
// The Cocoa side of the system clipboard, as far as publishing on it goes: take the
// general pasteboard, clear it, make items, set their data by type name, publish them.
//
// - Type names are taken as the Cocoa view takes them (CocoaTypes.h). An empty name, or a
//   block of unknown size, is refused: SetDataForType gives false and the item stays as it
//   was, where Cocoa itself would raise an exception. A type set again keeps its place.
//   The block's bytes are shared, not copied.
// - The general pasteboard is one client of the server for the whole process, as Cocoa's
//   general pasteboard object is one. Publishing adds the items after what the pasteboard
//   holds; it is refused (false, nothing added) when another client has cleared the
//   pasteboard since this one did, so that nothing is mixed into another program's items.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/framework/MemoryBlock.h"
#include "platform/pasteboard/PasteboardServer.h"

namespace pbserver {

// An item made off the pasteboard.
class PublishingItem {
public:
    bool SetDataForType(std::string_view type, const framework::MemoryBlock& data);

private:
    friend class PublishingPasteboard;
    std::vector<std::pair<std::string, Bytes>> mFlavors;
};

class PublishingPasteboard {
public:
    // The general pasteboard, "com.apple.pasteboard.clipboard".
    static PublishingPasteboard General();

    // Empties the pasteboard and takes it over; gives the new change count.
    std::int64_t ClearContents();
    bool SetPasteboardItems(const std::vector<PublishingItem>& items);

private:
    explicit PublishingPasteboard(std::shared_ptr<Client> client) : mClient(std::move(client)) {}
    std::shared_ptr<Client> mClient;
};

}  // namespace pbserver
