#include <vector>

#include "store/PastelloDB.h"

using framework::FolderItem;
using framework::Ref;

std::int32_t PastelloDB::DeleteFolder(Ref<FolderItem> folder, bool continueOnError) {
    if (!folder || !folder->Exists()) return 0;

    // Everything is listed before anything goes, so deletions cannot shift the indexes.
    // A plain file or a link lists nothing and comes down to its own deletion below.
    std::vector<Ref<FolderItem>> files;
    std::vector<Ref<FolderItem>> folders;
    const int count = folder->Count();
    for (int index = 1; index <= count; ++index) {
        auto entry = folder->Item(index);
        if (!entry) continue;
        (entry->IsFolder() ? folders : files).push_back(entry);
    }

    std::int32_t result = 0;
    // Keeps the first failure; false when the walk must stop at once.
    auto noteFailure = [&](std::int32_t code) {
        if (code == 0) return true;
        if (!continueOnError) {
            result = code;
            return false;
        }
        if (result == 0) result = code;
        return true;
    };
    for (const auto& file : files) {
        file->Delete();
        if (!noteFailure(file->LastErrorCode())) return result;
    }
    files.clear();
    for (const auto& subfolder : folders)
        if (!noteFailure(DeleteFolder(subfolder, continueOnError))) return result;

    if (result == 0) {
        folder->Delete();
        result = folder->LastErrorCode();
        if (result == 0 && folder->Exists()) result = -1;
    }
    return result;
}
