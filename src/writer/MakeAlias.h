#pragma once
// Alias records of file-system items, made by the platform's alias service.

#include <string>

#include "platform/framework/FolderItem.h"
#include "platform/framework/Ref.h"

namespace writer {

// The alias record of `target`, or "" when the alias service cannot make one.
std::string MakeAlias(framework::Ref<framework::FolderItem> target,
                      framework::Ref<framework::FolderItem> relativeTo);

}  // namespace writer
