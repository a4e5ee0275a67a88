#pragma once
// What the import asks of the CopyQ server that runs for the user, through its documented
// interfaces only: the copyq command line (`config maxitems`) and scripts run by `copyq eval`
// (tab, write, size, removeTab, File). CopyQ's own files are never touched.
//
// A script's text is fixed in this program; what varies (tab names, items) reaches it as a
// JSON request in a file of the server's work folder, whose path is the script's argument, so
// no name or byte of an export is ever part of script text. JSON goes out as ASCII, so the
// server reads it alike whatever its locale. Item bytes travel in one data file per call,
// each format given as a slice of it.
//
// Every call raises framework::IOException with the message for the user when it fails:
// "install CopyQ: apt install copyq" when the program is missing, "start CopyQ first" when no
// server answers, else what CopyQ said.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "copyq/CopyQProgram.h"
#include "copyq/WorkFolder.h"

namespace copyq {

struct ServerState {
    std::vector<std::string> tabs;  // every tab, in CopyQ's order
    std::string clipboardTab;       // the tab that keeps the clipboard's history
    std::size_t maxItems = 0;       // the most items a tab keeps
};

// One format of an item: its MIME type and its bytes, a slice of the call's data file.
struct ItemFormat {
    std::string mime;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};
using Item = std::vector<ItemFormat>;

class CopyQServer {
public:
    explicit CopyQServer(CopyQProgram program = CopyQProgram());

    ServerState State() const;
    // Sets `config maxitems` to `wanted`; the value CopyQ keeps, which it caps at its own
    // largest.
    std::size_t SetMaxItems(std::size_t wanted) const;
    // Removes the `old` tabs that exist, then makes each of the `made` tabs, which must not
    // exist or be empty, as an empty tab, in their order. Tells how write(row, items) orders
    // an array of items: true when the array's last item ends on top.
    bool ReplaceTabs(const std::vector<std::string>& old,
                     const std::vector<std::string>& made) const;
    // Appends `items` to `tab`, in their order, their bytes read from `data`; `reversed` is
    // what ReplaceTabs found. Returns the number of items in the tab afterwards.
    std::size_t Append(const std::string& tab, const std::vector<Item>& items,
                       const std::string& data, bool reversed) const;
    // How many items each tab holds; -1 for a tab that does not exist.
    std::vector<long long> CountItems(const std::vector<std::string>& tabs) const;

private:
    // Runs copyq with `arguments`; its standard output when it succeeded.
    std::string Call(const std::vector<std::string>& arguments) const;
    // Runs `script` (one of this program's) with `request` as its JSON request and `data`, if
    // given, as its data file; what it printed.
    std::string Eval(const std::string& script, const std::string& request,
                     const std::string* data = nullptr) const;

    CopyQProgram mProgram;
    WorkFolder mWork;
};

}  // namespace copyq
