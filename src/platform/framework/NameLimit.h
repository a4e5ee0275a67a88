#pragma once
// How long a name the file system takes.

#include <cstddef>

#include "platform/framework/FolderItem.h"

namespace framework {

// The longest name, in bytes, that the file system holding `folder` takes for an entry
// inside it (NAME_MAX, asked with pathconf). 255, the limit of the usual Linux file systems,
// when the file system does not say or `folder` cannot be asked.
std::size_t MaxNameBytes(const FolderItem& folder);

}  // namespace framework
