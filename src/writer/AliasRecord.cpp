/*
 * Turns file URL text into the folder item it names, and writes a clipping's alias record file as
 * a step of the file work.
 */
#include "writer/AliasRecord.h"

#include "wrappers/CoreFoundation/CFURL.h"
#include "writer/ChildFile.h"

namespace writer {

framework::Ref<framework::FolderItem> ItemForFileURL(std::string_view fileURLText) {
    return CoreFoundation::CFURL(fileURLText).Item();
}

framework::Ref<framework::FolderItem> PlaceOfFileURL(std::string_view fileURLText) {
    const std::string path = CoreFoundation::CFURL(fileURLText).Path();
    // Unlike ItemForFileURL, there is no existence check, so the item may not exist yet.
    return path.empty() ? nullptr : framework::GetFolderItem(path);
}

bool WriteAliasRecord(const ClippingFolder& folder, const std::string& record, std::string& msg) {
    return WriteChildFileStep(folder, "alias record", framework::MemoryBlock(record),
                              "Failed to write alias record", msg);
}

}  // namespace writer
