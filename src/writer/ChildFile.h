#pragma once
// Writing one file of a clipping folder.

#include <string_view>

#include "platform/framework/FolderItem.h"

namespace writer {

// Creates (or replaces) the file `name` in `folder`, writes `bytes` and closes it, so that a
// late write error is seen here. Any failure raises a framework::RuntimeException; a file
// that was created but could not be filled is removed first, so that no truncated file
// passes for a written one.
void WriteChildFile(const framework::FolderItem& folder, std::string_view name,
                    std::string_view bytes);

}  // namespace writer
