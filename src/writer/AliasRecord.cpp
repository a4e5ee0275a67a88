#include "writer/AliasRecord.h"

#include "wrappers/CoreFoundation/CFURL.h"
#include "writer/ChildFile.h"

namespace writer {

framework::Ref<framework::FolderItem> ItemForFileURL(std::string_view fileURLText) {
    return CoreFoundation::CFURL(fileURLText).Item();
}

bool WriteAliasRecord(const framework::FolderItem& folder, const std::string& record,
                      std::string& msg) {
    try {
        WriteChildFile(folder, "alias record", record);
    } catch (const framework::RuntimeException&) {
        msg = "Failed to write alias record";
        return false;
    }
    return true;
}

}  // namespace writer
