#pragma once
// File-system items of the application framework: a location of a file or folder.
//
// A child name is always one path component: a "/" in a name is stored as ":" (as the Mac
// file system stores a "/" typed in a name), and a name that holds a NUL byte, or is "."
// or "..", names an item that cannot be created: every operation on it fails with EINVAL
// and it never exists. The same holds for a native path with a NUL byte and for every item
// below such an item. Paths are kept as std::string, so no NUL byte can cut them short.
// Existence, the folder test, listing and deleting look at an entry itself and never
// follow a symbolic link: a link to a folder lists no entries. Operations that report
// through LastErrorCode set it to the errno value of their failure, or 0.

#include <string>
#include <string_view>
#include <vector>

#include "platform/framework/Ref.h"

namespace framework {

class BinaryStream;
class TextOutputStream;

class FolderItem {
public:
    // An item at an absolute native path, taken as it is.
    explicit FolderItem(std::string nativePath);

    const std::string& NativePath() const noexcept { return mPath; }
    // The last path component (with ":" where the name was given a "/").
    std::string Name() const;
    Ref<FolderItem> Parent() const;
    // The item named `name` inside this folder; always one component (see above).
    Ref<FolderItem> Child(std::string_view name) const;

    bool Exists() const;
    bool IsFolder() const;

    void CreateAsFolder();
    // Deletes a file, an empty folder, or a link itself (never what it points to).
    void Delete();
    int LastErrorCode() const noexcept { return mLastError; }

    // Entries of a folder, without "." and "..", in name order. Count reads the listing
    // afresh; Item uses the listing of the last Count, so that entries appearing or going
    // meanwhile do not shift the indexes. Item is 1-based and gives nothing out of range.
    int Count();
    Ref<FolderItem> Item(int index);

    // Creates (or replaces) the file and opens it for writing bytes. Raises IOException.
    Ref<BinaryStream> CreateBinaryFile();
    // Opens the file for appending text, creating it when absent. Raises IOException.
    Ref<TextOutputStream> AppendToTextFile();

    // False when the item's name, or a name in its path, can name no item (see above).
    bool NameIsValid() const noexcept { return mValidName; }

private:
    std::string mPath;
    bool mValidName = true;
    int mLastError = 0;
    std::vector<std::string> mListing;
};

// The item for a path; a relative path is taken relative to the folder that holds the
// running application. Gives nothing for an empty path.
Ref<FolderItem> GetFolderItem(std::string_view path);
// The folder that holds the running executable.
Ref<FolderItem> ApplicationFolder();
// The current user's home folder: HOME, else the password database.
Ref<FolderItem> HomeFolder();
// The folder "Library" in the home folder.
Ref<FolderItem> UserLibraryFolder();

}  // namespace framework
