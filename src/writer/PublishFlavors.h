#pragma once
// Putting a clipping's stored flavors on the system clipboard, so that the system presents
// them under their UTIs and adds its translations when they are read back.

#include "platform/framework/Database.h"

namespace writer {

// Empties the general pasteboard, then publishes one item holding every flavor of
// `flavorRows` (ZPASTEBOARD rows, walked to their end) under its stored type text, as
// stored. A flavor without a type text (empty or NULL) cannot be published: it is left
// out and logged with its clipping's key and its size. The pasteboard is emptied before the rows
// are looked at: a missing cursor or column raises NilObjectException with the clipboard empty.
// Whether the system took the item is not checked: the reading side exports whatever the clipboard
// then holds.
void PublishStoredFlavors(const framework::Ref<framework::RecordSet>& flavorRows);

}  // namespace writer
