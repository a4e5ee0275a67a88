#pragma once
// Importing an export folder into the CopyQ that runs for the user: one tab per project
// (overflowing into numbered tabs), one item per clipping in the export's order, and a count
// of every tab afterwards, so that nothing is dropped unseen.
//
// What can be foreseen fails before CopyQ is changed: copyq missing, no server, a folder that
// holds no export, the clipboard tab below the prefix. Then `config maxitems` is raised when
// a project needs more (never lowered), the prefix's old tabs are removed (no other tab is
// touched), and the items are written many to a call. Failures raise framework::IOException
// with the message for the user.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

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
    ImportProgress progress;  // clippingsDone: the clippings CopyQ holds
    std::size_t tabs = 0;     // the tabs made
    std::size_t skipped = 0;  // clipping folders the reader could not read
};

// Checks that copyq is installed and its server answers (raises otherwise).
void CheckCopyQ(const CopyQServer& server = CopyQServer());

ImportResult ImportFolder(const std::filesystem::path& root, const std::string& prefix,
                          ImportObserver& observer, const CopyQServer& server = CopyQServer());

}  // namespace copyq
