#include "writer/ClippingFolder.h"

#include "writer/ChildFile.h"

namespace writer {

ClippingFolder::ClippingFolder(framework::FolderItem folder)
    : mShared(std::make_shared<Shared>(std::move(folder))) {}

void ClippingFolder::WriteFile(std::string_view name, std::string_view bytes) const {
    if (!mShared->open) mShared->open.emplace(mShared->item);
    WriteChildFile(*mShared->open, name, bytes);
    mShared->written.emplace_back(name);
}

void ClippingFolder::SetModificationTimes(const std::timespec& time) const {
    if (!mShared->open) return;  // opened by the first file written
    for (const std::string& name : mShared->written) mShared->open->SetModificationTime(name, time);
    mShared->open->SetModificationTime(time);
}

}  // namespace writer
