#pragma once
// A folder held open, so that many entries can be made in it and dated: each is named
// relative to the open folder, instead of its whole path being looked up again from the root
// every time. Once open, the folder stays the one that was opened: if it is moved, or its
// path is taken by a link or another folder, its entries still go into it, never elsewhere.
//
// Entry names follow FolderItem's rule: one path component, "/" kept as ":", and a name
// that can name no item fails with EINVAL. Failures are recorded (FileSystemFailure.h)
// with the entry's path, as FolderItem records them.

#include <ctime>
#include <string>
#include <string_view>

#include "platform/framework/FolderItem.h"
#include "platform/framework/Ref.h"

namespace framework {

class BinaryStream;

class OpenFolder {
public:
    // Opens `folder`, which must be a folder itself, not a link to one. Raises IOException
    // when it cannot be opened.
    explicit OpenFolder(const FolderItem& folder);
    ~OpenFolder();
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;

    const FolderItem& Item() const noexcept { return mFolder; }

    // FolderItem::CreateBinaryFile for the entry `name`: creates (or replaces) the file and
    // opens it for writing, never through a link. Raises IOException.
    Ref<BinaryStream> CreateBinaryFile(std::string_view name) const;
    // Removes the entry `name`, a file or a link, never a folder. False when it could not.
    bool RemoveFile(std::string_view name) const;
    // Sets the modification time of the entry `name` (its access time stays), on the entry
    // itself: a link gets the time, not what it points to. False when it cannot take it.
    bool SetModificationTime(std::string_view name, const std::timespec& time) const;
    // The same for the open folder itself.
    bool SetModificationTime(const std::timespec& time) const;

private:
    FolderItem mFolder;
    int mFd;
};

}  // namespace framework
