#pragma once
// The folder of one clipping, as the steps that fill and date it (writer/FileWork.h) see it.
// The first file written opens the folder (framework::OpenFolder), and it stays open until
// the clipping's dates are set. So each file is made and dated relative to the folder, not
// looked up from the root again; and once the folder is open, a link or another folder put
// in its place cannot take the rest of its files elsewhere.
//
// Copies share one folder, so that every step of the clipping can hold it; it is closed with
// the last copy. The steps of a clipping run one after another, its dates after its files,
// so no two threads use it at once.
//
// Until its properties file is written, the folder and its files are registered with
// framework::RemovedOnSignal: a stop signal that ends the process at once (a second Ctrl+C)
// then takes them with it, so that no folder stays without its properties file where that
// can be helped (a clipping with more files than the registrations hold keeps the rest).

#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/framework/FolderItem.h"
#include "platform/framework/OpenFolder.h"

namespace framework {
class RemovedOnSignal;
}

namespace writer {

// The last file of a clipping folder (writer/PropertiesFile.h): a folder that has it is
// complete.
inline constexpr std::string_view kPropertiesFileName = "properties.json";

class ClippingFolder {
public:
    explicit ClippingFolder(framework::FolderItem folder);

    const framework::FolderItem& Item() const noexcept { return mShared->item; }

    // WriteChildFile (writer/ChildFile.h) in the folder, opened first if need be. Raises as
    // it does, and IOException when the folder cannot be opened.
    void WriteFile(std::string_view name, std::string_view bytes) const;
    // Gives each file that WriteFile wrote, and then the folder itself, `time` as modification
    // time: the folder last, since making entries changes its time. An item that cannot take
    // the time keeps its own. Nothing when no file was written: the folder is not open.
    void SetModificationTimes(const std::timespec& time) const;

private:
    struct Shared {
        explicit Shared(framework::FolderItem folder) : item(std::move(folder)) {}
        framework::FolderItem item;
        std::optional<framework::OpenFolder> open;
        std::vector<std::string> written;
        // While the folder is not complete: itself, then each file begun in it.
        std::vector<std::shared_ptr<framework::RemovedOnSignal>> removedOnSignal;
    };

    // Registers `path` with the others of the folder, while the registrations have room.
    void RemoveOnSignal(const std::string& path) const;

    std::shared_ptr<Shared> mShared;
};

}  // namespace writer
