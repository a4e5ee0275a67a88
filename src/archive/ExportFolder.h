#pragma once
// Reading an export folder: the ".snipset" project folders below its root, the numbered
// ".snipping" clipping folders in them, and what each clipping folder holds. The folder is
// the whole input; nothing here knows the store, so any export of this layout reads alike.
//
// The reader never follows a symbolic link below the root and never writes. A clipping folder
// whose name is not a clipping folder's, that is not a folder, or that cannot be listed, is
// skipped and counted; a file of a clipping folder is listed whatever its name.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace archive {

struct ClippingFile {
    std::string file;                     // the file's name in the clipping folder
    std::string uti;                      // from the data file name ("" for any other file)
    std::optional<std::string> type;      // the scrap type's display form, null when none
    std::optional<std::string> encoding;  // the Internet name, null for a flavor not text
    std::uint64_t bytes = 0;
};

struct Clipping {
    std::string project;                     // project folder name without ".snipset"
    int number = 0;                          // from the clipping folder name
    std::optional<std::string> name;         // properties.json "name"
    std::optional<std::string> application;  // properties.json metaInfo "AppName"
    std::string date;                        // folder modification time, "2019-03-04T10:20:30Z"
    std::filesystem::path folder;            // relative to the export root
    std::vector<ClippingFile> files;         // every file but properties.json, in name order
};

// A clipping folder as its name gives it, before it is read.
struct ClippingFolder {
    std::string project;
    int number = 0;
    std::filesystem::path folder;  // relative to the export root
};

// The names of the export's project folders in ForEachClipping's order; `skipped` counts the
// entries named like one that are no folder of their own. Raises framework::IOException,
// naming the path and the reason, when `root` is missing, is not a folder, cannot be listed,
// or holds no ".snipset" folder.
std::vector<std::string> ProjectFolderNames(const std::filesystem::path& root,
                                            std::size_t& skipped);

// The clipping folders of the project folder `projectFolder` (a name in `root`) in
// ForEachClipping's order, read by name alone; `skipped` counts the entries that are no
// clipping folder, or the project folder itself when it is no folder or cannot be listed.
std::vector<ClippingFolder> ProjectClippingFolders(const std::filesystem::path& root,
                                                   const std::string& projectFolder,
                                                   std::size_t& skipped);

// The clipping folders of the whole export in ForEachClipping's order, as the two above give
// them. Raises what ProjectFolderNames raises.
std::vector<ClippingFolder> ListClippingFolders(const std::filesystem::path& root,
                                                std::size_t& skipped);

// A clipping folder that is open for reading: its files are read relative to the open
// folder, so that a folder renamed or replaced meanwhile is never mixed with another. Objects
// are independent of one another and may be used on different threads.
class OpenClipping {
public:
    // Lists the folder and reads its properties.json; nothing when the folder cannot be read.
    static std::optional<OpenClipping> Open(const std::filesystem::path& root,
                                            const ClippingFolder& folder);

    const Clipping& Get() const { return mClipping; }
    // The whole content of one of its files (a regular file, never through a link); nothing
    // when it cannot be read.
    std::optional<std::string> Read(const ClippingFile& file) const;
    // As PlainText below.
    std::optional<std::string> PlainText() const;

    OpenClipping(OpenClipping&& other) noexcept
        : mClipping(std::move(other.mClipping)), mFolder(std::exchange(other.mFolder, -1)) {}
    OpenClipping& operator=(OpenClipping&& other) noexcept {
        std::swap(mClipping, other.mClipping);
        std::swap(mFolder, other.mFolder);
        return *this;
    }
    ~OpenClipping();

private:
    OpenClipping(Clipping clipping, int folder) : mClipping(std::move(clipping)), mFolder(folder) {}

    Clipping mClipping;
    int mFolder;  // the folder's descriptor, owned; -1 once moved from
};

// Calls `each` once per clipping, in project name order and then number order, reading one
// clipping folder at a time. Returns the number of clipping folders skipped. Raises what
// ProjectFolderNames raises, before it calls `each`.
std::size_t ForEachClipping(const std::filesystem::path& root,
                            const std::function<void(const Clipping&)>& each);

struct ProjectFolderSize {
    std::string project;
    std::size_t clippingFolders = 0;
};

// Each project in ForEachClipping's order, with the number of clipping folders it holds by
// their names alone: what ForEachClipping visits, less any it then cannot read. Reads no
// clipping folder, so it costs one listing per project. Raises what ProjectFolderNames raises.
std::vector<ProjectFolderSize> ProjectFolderSizes(const std::filesystem::path& root);

// Appends the whole content of the clipping's file below `root` (a regular file, never read
// through a link) to `data`, as OpenClipping::Read reads it; false, with `data` as it was,
// when it cannot be read.
bool AppendClippingFile(const std::filesystem::path& root, const Clipping& clipping,
                        const ClippingFile& file, std::string& data);

// The clipping's whole plain text as UTF-8: its UTF-8 plain-text file when it has one, else
// its UTF-16 or Mac Roman text converted; nothing without plain text. Bytes that are not
// valid UTF-8 read as U+FFFD.
std::optional<std::string> PlainText(const std::filesystem::path& root, const Clipping& clipping);

}  // namespace archive
