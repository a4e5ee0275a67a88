#pragma once
// Putting a clipping's stored flavors on the system clipboard, so that the system presents
// them under their UTIs and adds its translations when they are read back.

#include <memory>
#include <string>

#include "platform/framework/Database.h"

namespace writer {

// Empties the general pasteboard, then publishes one item holding every flavor of
// `flavorRows` (ZPASTEBOARD rows, walked to their end) under its stored type text, as stored
// (StoredFlavorBytes), each in one buffer, which the pasteboard shares. A flavor without a
// type text (empty or NULL) cannot be published: it is left out and logged with its
// clipping's key and its size. The pasteboard is emptied before the rows are looked at: a
// missing cursor or column raises NilObjectException with the clipboard empty. Whether the
// system took the item is not checked: the reading side exports whatever the clipboard then
// holds.
void PublishStoredFlavors(const framework::Ref<framework::RecordSet>& flavorRows);

// The stored bytes of the flavor row's ZCONTENTS, in a buffer of their own. The row needs
// the column ZCONTENTS; where it also has ZCONTENTSROWID and that is not NULL, ZCONTENTS
// was left out of the row (store/FlavorSelection.h), and the bytes are read from
// ZPASTEBOARD's row of that row id. Raises IOException when they cannot be read.
std::shared_ptr<const std::string> StoredFlavorBytes(framework::RecordSet& flavorRow);

}  // namespace writer
