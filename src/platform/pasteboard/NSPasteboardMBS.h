#pragma once
// The framework plug-in's pasteboard classes, NSPasteboardMBS and NSPasteboardItemMBS: the
// Cocoa side of the system clipboard as far as publishing on it goes. Take the general
// pasteboard, clear it, make items, set their data by type name, publish them. Like the
// plug-in's, the classes are global; what stands behind them is the pasteboard server.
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

// An item made off the pasteboard.
class NSPasteboardItemMBS {
public:
    // The item's dataForType for `type`.
    bool SetDataForType(std::string_view type, const framework::MemoryBlock& data);

private:
    friend class NSPasteboardMBS;
    std::vector<std::pair<std::string, pbserver::Bytes>> mFlavors;
};

class NSPasteboardMBS {
public:
    // The general pasteboard, "com.apple.pasteboard.clipboard".
    static NSPasteboardMBS generalPasteboard();

    // Empties the pasteboard and takes it over; gives the new change count.
    std::int64_t clearContents();
    bool SetPasteboardItems(const std::vector<NSPasteboardItemMBS>& items);

private:
    explicit NSPasteboardMBS(std::shared_ptr<pbserver::Client> client)
        : mClient(std::move(client)) {}
    std::shared_ptr<pbserver::Client> mClient;
};
