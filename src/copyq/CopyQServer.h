#pragma once
// What the import asks of the CopyQ server that runs for the user, through its documented
// interfaces only: the copyq command line (`config maxitems`) and scripts run by `copyq eval`
// (tab, write, size, removeTab, renameTab, unload, info, Dir, File). CopyQ's own files are
// never touched. Starting a copyq
// client costs more than CopyQ's work on a few hundred items, so the writing is done by one
// client for the whole import (a WriteSession), whose script takes one request after another.
//
// A script's text is fixed in this program; what varies (tab names, items) reaches it as a
// JSON request in a file of the server's work folder, whose path is the script's argument, so
// no name or byte of an export is ever part of script text. (copyq also reads backslash
// escapes in its arguments, so the scripts hold no backslash.) JSON goes out as ASCII, so the
// server reads it alike whatever its locale. Item bytes travel in one data file per call,
// each format given as a slice of it.
//
// Every call raises framework::IOException with the message for the user when it fails:
// "install CopyQ: apt install copyq" when the program is missing, "start CopyQ first" when no
// server answers, else what CopyQ said.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "copyq/CopyQProgram.h"
#include "copyq/WorkFolder.h"

namespace copyq {

struct ServerState {
    std::vector<std::string> tabs;  // every tab, in CopyQ's order
    std::string clipboardTab;       // the tab that keeps the clipboard's history
    std::size_t maxItems = 0;       // the most items a tab keeps
    // Whether CopyQ's plug-in folder holds the notes plug-in, without which CopyQ keeps an
    // item's notes but does not show them. CopyQ lists its loaded plug-ins nowhere, so its
    // folder (`info("plugins")`) is what tells.
    bool notesPlugin = false;
};

// One format of an item: its MIME type and its bytes, a slice of the call's data file.
struct ItemFormat {
    std::string mime;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};
using Item = std::vector<ItemFormat>;

struct TabItems {
    std::string tab;
    std::vector<Item> items;
};

// What one call does, in this order.
struct Writing {
    std::vector<std::string> removedTabs;  // removed where they exist
    // Made as empty tabs, in their order; each must not exist or be empty.
    std::vector<std::string> madeTabs;
    std::vector<TabItems> appended;  // appended to their tabs, in their order
    // Each tab renamed from the pair's first name to its second, in their order.
    std::vector<std::pair<std::string, std::string>> renamedTabs;
    std::vector<std::string> countedTabs;  // counted after the rest
    // Unloaded last: CopyQ writes each to its disk and frees its items (it keeps a tab that
    // its window shows or uses).
    std::vector<std::string> unloadedTabs;
    // How write(row, items) orders an array of items, as a call that made tabs found it: true
    // when the array's last item ends on top. A call that makes tabs finds it anew.
    bool reversed = false;
};

struct Written {
    bool reversed = false;  // as found, or as given
    // How many items each of the counted tabs holds; -1 for a tab that does not exist.
    std::vector<long long> counts;
    // Those of the unloaded tabs that exist and that CopyQ wrote to its disk.
    std::vector<std::string> unloaded;
};

// One copyq client running this program's writing script, which does one request after
// another until the session ends; a server has one session at a time. Every call raises
// framework::IOException with the message for the user when it fails.
class WriteSession {
public:
    WriteSession(const WorkFolder& work, std::unique_ptr<RunningProgram> program);
    // Asks the script to end and waits for it.
    ~WriteSession();
    WriteSession(const WriteSession&) = delete;
    WriteSession& operator=(const WriteSession&) = delete;

    // Does `writing`, the bytes of its items read from `data`.
    Written Write(const Writing& writing, const std::string& data);

private:
    // Raises what the script said when it ended, else `otherwise`.
    [[noreturn]] void Ended(const std::string& otherwise);

    const WorkFolder& mWork;
    std::unique_ptr<RunningProgram> mProgram;
};

class CopyQServer {
public:
    explicit CopyQServer(CopyQProgram program = CopyQProgram());

    ServerState State() const;
    // Sets `config maxitems` to `wanted`; the value CopyQ keeps, which it caps at its own
    // largest.
    std::size_t SetMaxItems(std::size_t wanted) const;
    // Starts the client that writes.
    std::unique_ptr<WriteSession> StartWriting() const;

private:
    // Runs copyq with `arguments`; its standard output when it succeeded.
    std::string Call(const std::vector<std::string>& arguments) const;

    CopyQProgram mProgram;
    WorkFolder mWork;
};

}  // namespace copyq
