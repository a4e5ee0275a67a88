#pragma once
// Result codes of the Pasteboard Manager and the Drag Manager, shared by the pasteboard
// server and its Carbon interface; the values are the platform's documented ones.

#include <cstdint>

enum : std::int32_t {
    paramErr = -50,
    badDragRefErr = -1850,
    badPasteboardSyncErr = -25130,          // the pasteboard changed; synchronize first
    badPasteboardIndexErr = -25131,         // no item at that index
    badPasteboardItemErr = -25132,          // no item with that identifier
    badPasteboardFlavorErr = -25133,        // the item has no such flavor
    duplicatePasteboardFlavorErr = -25134,  // the item already has that flavor
    notPasteboardOwnerErr = -25135,         // the client did not clear the pasteboard
    noPasteboardPromiseKeeperErr = -25136,  // a promise with nobody to keep it
};
