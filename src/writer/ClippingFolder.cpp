/*
 * Writes a clipping's files through one shared open folder and registers each for removal on
 * signal until the properties file completes the folder. Later it dates every written file, and
 * the folder last.
 */
#include "writer/ClippingFolder.h"

#include "platform/framework/ProcessSignals.h"
#include "platform/framework/RuntimeException.h"
#include "writer/ChildFile.h"

namespace writer {

ClippingFolder::ClippingFolder(framework::FolderItem folder)
    : mShared(std::make_shared<Shared>(std::move(folder))) {}

void ClippingFolder::WriteFile(std::string_view name, std::string_view bytes) const {
    if (!mShared->open) {
        // The folder is registered before its first file, so its registration comes first in the
        // list.
        mShared->open.emplace(mShared->item);
        RemoveOnSignal(mShared->item.NativePath());
    }
    RemoveOnSignal(mShared->item.NativePath() + "/" + std::string(name));
    WriteChildFile(*mShared->open, name, bytes);
    mShared->written.emplace_back(name);
    // The properties file completes the folder, so all its registrations are dropped.
    if (name == kPropertiesFileName) mShared->removedOnSignal.clear();
}

void ClippingFolder::RemoveOnSignal(const std::string& path) const {
    try {
        mShared->removedOnSignal.push_back(std::make_shared<framework::RemovedOnSignal>(path));
    } catch (const framework::OutOfBoundsException&) {
        // No room (or a path too long): a signal that ends the process leaves this one.
    }
}

void ClippingFolder::SetModificationTimes(const std::timespec& time) const {
    if (!mShared->open) return;  // opened by the first file written
    for (const std::string& name : mShared->written) mShared->open->SetModificationTime(name, time);
    mShared->open->SetModificationTime(time);
}

}  // namespace writer
