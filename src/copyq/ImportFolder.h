#pragma once
// Importing an export folder into the CopyQ that runs for the user: one tab per project
// (overflowing into numbered tabs), one item per clipping, the newest on top as in CopyQ's
// own history, and a count of every tab afterwards, so that nothing is dropped unseen.
//
// What can be foreseen fails before CopyQ is changed: copyq missing, no server, a folder that
// holds no export, the clipboard tab below the prefix. Then `config maxitems` is raised when
// a project needs more (never lowered), and the items are written many to a call into tabs
// below "PREFIX/(importing)", so that an earlier import stays whole while they fill. Once they
// are written and counted, CopyQ writes them to its disk, and one call swaps them in: it
// removes the prefix's earlier tabs (no other tab is touched), renames the new ones into
// their place and has CopyQ write them to its disk again under their names. A stop or a
// failure before the swap removes the new tabs and leaves the earlier import as it was.
// Failures raise framework::IOException with the message for the user, which says, once
// tabs were written, what CopyQ holds.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "copyq/CopyQServer.h"

namespace copyq {

struct ImportProgress {
    std::size_t clippingsDone = 0;
    std::size_t clippingsTotal = 0;
    std::string tab;  // the tab being written
};

class ImportObserver {
public:
    virtual ~ImportObserver() = default;
    // Called after each clipping is read and after each call that wrote items.
    virtual void ImportProgressed(const ImportProgress&) {}
    // Polled between clippings; true ends the import after the items already written.
    virtual bool StopRequested() { return false; }
    // Called once, before anything is written, when maxitems was raised.
    virtual void MaxItemsRaised(std::size_t /*from*/, std::size_t /*to*/) {}
};

struct ImportResult {
    bool stopped = false;
    // After a stop, what CopyQ holds: "the earlier import in CopyQ is as it was" or "nothing
    // was imported into CopyQ".
    std::string leftInCopyQ;
    // clippingsDone: the clippings CopyQ holds (after a stop, those written before it, since
    // removed).
    ImportProgress progress;
    std::size_t tabs = 0;                   // the tabs made
    std::size_t skipped = 0;                // clipping folders the reader could not read
    std::size_t projectFoldersLeftOut = 0;  // project folders not among those to take
    // The tabs that CopyQ kept in memory instead of writing them to its disk (it does so with
    // a tab that its window shows or uses): a crash of CopyQ before it saves them loses them.
    std::vector<std::string> unsavedTabs;
    bool notesPluginMissing = false;  // CopyQ keeps the items' notes without showing them
};

// Checks that copyq is installed and its server answers (raises otherwise).
void CheckCopyQ(const CopyQServer& server = CopyQServer());

// Imports the export in `root` into the tabs below `prefix`: every project folder, or those
// named in `projectFolders` ("Work.snipset") alone.
ImportResult ImportFolder(
    const std::filesystem::path& root, const std::string& prefix, ImportObserver& observer,
    const CopyQServer& server = CopyQServer(),
    const std::optional<std::vector<std::string>>& projectFolders = std::nullopt);

// The lines that tell about a finished import what its user should know beside the summary:
// the tabs CopyQ did not write to its disk, and that the notes do not show; none when all
// is well.
std::vector<std::string> ImportNotices(const ImportResult& result);

}  // namespace copyq
