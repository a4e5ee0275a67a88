#include "writer/ClippingFolder.h"

#include "platform/framework/RuntimeException.h"
#include "writer/ChildFile.h"

namespace writer {

ClippingFolder::ClippingFolder(framework::FolderItem folder)
    : mShared(std::make_shared<Shared>(std::move(folder))) {}

const framework::OpenFolder& ClippingFolder::Open() const {
    if (!mShared->open) mShared->open.emplace(mShared->item);
    return *mShared->open;
}

void ClippingFolder::WriteFile(std::string_view name, std::string_view bytes) const {
    WriteChildFile(Open(), name, bytes);
    mShared->written.emplace_back(name);
}

void ClippingFolder::SetModificationTimes(const std::timespec& time) const {
    try {
        const framework::OpenFolder& folder = Open();
        for (const std::string& name : mShared->written) folder.SetModificationTime(name, time);
        folder.SetModificationTime(time);
    } catch (const framework::IOException&) {
        // The folder could not be opened: it keeps the times of writing.
    }
}

}  // namespace writer
