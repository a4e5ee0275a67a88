#pragma once
// The modification time of file-system items.

#include <ctime>

#include "platform/framework/FolderItem.h"

namespace framework {

// Sets the item's modification time (its access time stays), on the entry itself: a
// symbolic link gets the time, not what it points to. False when the item cannot take it.
bool SetModificationTime(const FolderItem& item, const std::timespec& time);

}  // namespace framework
