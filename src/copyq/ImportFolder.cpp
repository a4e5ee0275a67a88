#include "copyq/ImportFolder.h"

#include <algorithm>
#include <future>
#include <memory>

#include "archive/ExportFolder.h"
#include "copyq/ClippingItem.h"
#include "copyq/ClippingOrder.h"
#include "copyq/TabPlan.h"
#include "platform/framework/ProcessSignals.h"
#include "platform/framework/RuntimeException.h"

namespace copyq {
namespace {

// The calls are requests to one copyq client: the first carries a few items, so that CopyQ
// starts working soon, and each next one up to twice as many as the one before, up to
// kItemsPerCall, but no more than half of what is left to read, so that the last call, which
// nothing overlaps, is short. A call is sent once its data file holds kBytesPerCall bytes.
constexpr std::size_t kFirstCallItems = 250;
constexpr std::size_t kItemsPerCall = 2000;
constexpr std::size_t kBytesPerCall = 64 * 1024 * 1024;

// Ends the walk over the export when the user stops the import.
struct Stopped {};

// The tabs are written below PREFIX/kWritingFolder until the import is complete. Tab names
// below the prefix are "PREFIX/<project>", so none of them lies below it.
constexpr const char* kWritingFolder = "(importing)";

// The items of one call, on their way to their tabs. Calls to CopyQ run on a thread of their
// own, one at a time, while the next batch is read from the export, so that reading the files
// and CopyQ's work overlap. The first call also removes the tabs `gone` and makes the new ones;
// the last also counts them and has CopyQ write them to its disk. The calls go through
// `session`, which the first call starts.
class Batch {
public:
    Batch(const CopyQServer& server, std::unique_ptr<WriteSession>& session,
          std::vector<std::string> gone, std::vector<std::string> made, std::size_t clippings)
        : mServer(server), mSession(session), mLeft(clippings) {
        mData.reserve(kBytesPerCall);
        mWriting.removedTabs = std::move(gone);
        mWriting.madeTabs = std::move(made);
    }
    // A call still running is waited for; its failure no longer matters then.
    ~Batch() {
        if (mCall.valid()) mCall.wait();
    }

    // The end of the data of the call being gathered, where the next item's bytes go.
    std::string& Data() { return mData; }

    // Adds the item, whose bytes are already at the end of Data(), and sends the call when it
    // is full. Returns how many items the calls that ended meanwhile wrote.
    std::size_t Add(const std::string& tab, ClippingItemData item) {
        auto& appended = mWriting.appended;
        if (appended.empty() || appended.back().tab != tab) appended.push_back({tab, {}});
        if (!item.pngFrom.empty())
            mPngs.push_back(
                {appended.size() - 1, appended.back().items.size(), std::move(item.pngFrom)});
        appended.back().items.push_back(std::move(item.item));
        if (++mItems < mItemsPerCall && mData.size() < kBytesPerCall) return 0;
        mLeft -= std::min(mLeft, mItems);
        mItemsPerCall = std::clamp(mLeft / 2, kFirstCallItems, 2 * mItemsPerCall);
        mItemsPerCall = std::min(mItemsPerCall, kItemsPerCall);
        return Send();
    }

    // Sends the last call, which counts `tabs` and unloads them, and waits for it. Returns
    // how many items the calls that ended meanwhile wrote, and the counts.
    std::size_t Last(const std::vector<std::string>& tabs, std::vector<long long>& counts) {
        mWriting.countedTabs = tabs;
        mWriting.unloadedTabs = tabs;
        std::size_t written = Send();
        const Done done = Finish();
        counts = done.counts;
        return written + done.items;
    }

    // Waits for the running call; how many items it wrote. Raises what the call raised.
    std::size_t Wait() { return Finish().items; }

    // The last tab written to.
    const std::string& Tab() const { return mTab; }

private:
    struct Done {
        std::size_t items = 0;
        std::string tab;
        std::string data;  // handed back, to be filled again without growing anew
        std::vector<long long> counts;
    };

    // Starts the call for what waits, after the call before it ended, on a thread of its own
    // that never takes a stop signal (the walk's thread polls for it). Returns how many items
    // the call before wrote.
    std::size_t Send() {
        Done before = Finish();
        mWriting.reversed = mReversed;
        const framework::StopSignalsBlocked blocked;
        mCall = std::async(
            std::launch::async, [this, writing = std::move(mWriting), items = mItems,
                                 pngs = std::move(mPngs), data = std::move(mData)]() mutable {
                // The images are converted here, while the walk reads on.
                for (const auto& png : pngs)
                    AddPng(writing.appended[png.tab].items[png.item], png.from, data);
                if (!mSession) mSession = mServer.StartWriting();
                const Written written = mSession->Write(writing, data);
                mReversed = written.reversed;
                const std::string tab = writing.appended.empty() ? "" : writing.appended.back().tab;
                return Done{items, tab, std::move(data), written.counts};
            });
        mWriting = Writing();
        mPngs.clear();
        mItems = 0;
        // The call before is done with its data: fill it again, at the size a call may reach,
        // so that it never moves while it fills.
        mData = std::move(before.data);
        mData.clear();
        mData.reserve(kBytesPerCall);
        return before.items;
    }

    Done Finish() {
        if (!mCall.valid()) return {};
        Done done = mCall.get();
        if (!done.tab.empty()) mTab = done.tab;
        return done;
    }

    const CopyQServer& mServer;
    std::unique_ptr<WriteSession>& mSession;  // made and used by the calls' thread
    std::size_t mLeft;  // the clippings not yet sent, as far as they were counted
    // An item of the call whose image/png is still to be made from one of `from`.
    struct PendingPng {
        std::size_t tab;   // in mWriting.appended
        std::size_t item;  // in that tab's items
        std::vector<std::filesystem::path> from;
    };

    Writing mWriting;
    std::vector<PendingPng> mPngs;
    std::size_t mItems = 0;
    std::string mData;
    std::size_t mItemsPerCall = kFirstCallItems;
    bool mReversed = false;  // set by the first call, read by the later ones
    std::string mTab;
    std::future<Done> mCall;
};

// Walks the plan along with the export: the tab of each next clipping.
class TabCursor {
public:
    TabCursor(const std::vector<PlannedTab>& plan, const std::filesystem::path& root)
        : mPlan(plan), mRoot(root) {}

    // The index in the plan of the next clipping's tab.
    std::size_t Next(const std::string& project) {
        while (mTab < mPlan.size() &&
               (mPlan[mTab].project != project || mUsed >= mPlan[mTab].count)) {
            ++mTab;
            mUsed = 0;
        }
        if (mTab == mPlan.size())
            throw framework::IOException("The export in " + mRoot.string() +
                                         " changed during the import");
        ++mUsed;
        return mTab;
    }

private:
    const std::vector<PlannedTab>& mPlan;
    const std::filesystem::path& mRoot;
    std::size_t mTab = 0;
    std::size_t mUsed = 0;
};

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Fails, naming every tab, when CopyQ holds other numbers of items than were written.
void CheckCounts(const std::vector<PlannedTab>& plan, const std::vector<std::size_t>& written,
                 const std::vector<long long>& counts) {
    std::string problems;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const long long held = i < counts.size() ? counts[i] : -1;
        if (held == static_cast<long long>(written[i])) continue;
        if (!problems.empty()) problems += "; ";
        problems += held < 0 ? "tab " + Quoted(plan[i].name) + " is missing"
                             : "tab " + Quoted(plan[i].name) + " holds " + std::to_string(held) +
                                   " of the " + std::to_string(written[i]) + " items written";
    }
    if (!problems.empty())
        throw framework::IOException("CopyQ did not keep every clipping: " + problems);
}

// What a stopped or failed import leaves in CopyQ. `removed`: whether the tabs it wrote are
// gone.
std::string LeftInCopyQ(bool earlierImport, bool removed, const std::string& writingRoot) {
    std::string left = earlierImport ? "the earlier import in CopyQ is as it was"
                                     : "nothing was imported into CopyQ";
    if (!removed)
        left +=
            " (the unfinished tabs below " + Quoted(writingRoot) + " stay until the next import)";
    return left;
}

// Removes `tabs` where they exist, through `session` or, when there is none, a new one;
// whether CopyQ holds none of them afterwards. Never raises: it runs after a stop or a failure,
// and CopyQ may be the failure.
bool RemoveTabs(const CopyQServer& server, std::unique_ptr<WriteSession>& session,
                const std::vector<std::string>& tabs) {
    try {
        if (!session) session = server.StartWriting();
        Writing writing;
        writing.removedTabs = tabs;
        writing.countedTabs = tabs;
        const auto counts = session->Write(writing, {}).counts;
        return std::all_of(counts.begin(), counts.end(), [](long long held) { return held < 0; });
    } catch (const framework::RuntimeException&) {
        return false;
    }
}

// The names of the tabs below the prefix.
struct TabNames {
    std::string writingRoot;              // PREFIX/kWritingFolder
    std::vector<std::string> earlier;     // an earlier import's tabs
    std::vector<std::string> unfinished;  // an import's that was killed before its swap
    std::vector<std::string> names;       // the plan's tabs, as they end
    std::vector<std::string> writing;     // the same while they are written
};

TabNames NameTabs(const std::vector<std::string>& existing, const std::vector<PlannedTab>& plan,
                  const std::string& prefix) {
    TabNames tabs;
    tabs.writingRoot = prefix + "/" + kWritingFolder;
    for (const auto& tab : existing) {
        if (BelowPrefix(tab, tabs.writingRoot))
            tabs.unfinished.push_back(tab);
        else if (BelowPrefix(tab, prefix))
            tabs.earlier.push_back(tab);
    }
    for (const auto& tab : plan) {
        tabs.names.push_back(tab.name);
        tabs.writing.push_back(tabs.writingRoot + tab.name.substr(prefix.size()));
    }
    return tabs;
}

// Writes the clippings of `folders` into the tabs `tabs.writing` (removing the unfinished
// ones first), counts them and has CopyQ write them to its disk; false when the user stopped
// it first. Keeps `result`'s progress and skipped count.
bool WriteTabs(const std::filesystem::path& root,
               const std::vector<archive::ClippingFolder>& folders,
               const std::vector<PlannedTab>& plan, const TabNames& tabs, ImportObserver& observer,
               const CopyQServer& server, std::unique_ptr<WriteSession>& session,
               ImportResult& result) {
    std::vector<std::size_t> itemsOfTab(plan.size());
    std::vector<long long> counts;
    Batch batch(server, session, tabs.unfinished, tabs.writing, result.progress.clippingsTotal);
    const auto written = [&](std::size_t items) {
        if (items == 0) return;
        result.progress.clippingsDone += items;
        // The tab as it will be named.
        const std::size_t tab = static_cast<std::size_t>(
            std::find(tabs.writing.begin(), tabs.writing.end(), batch.Tab()) -
            tabs.writing.begin());
        result.progress.tab = tab < tabs.names.size() ? tabs.names[tab] : batch.Tab();
        observer.ImportProgressed(result.progress);
    };
    TabCursor cursor(plan, root);
    try {
        for (const auto& folder : folders) {
            if (observer.StopRequested()) throw Stopped();
            const auto clipping = archive::OpenClipping::Open(root, folder);
            if (!clipping) {
                ++result.skipped;
                continue;
            }
            const std::size_t tab = cursor.Next(clipping->Get().project);
            ++itemsOfTab[tab];
            auto item = ClippingItem(root, clipping->Get(), batch.Data());
            written(batch.Add(tabs.writing[tab], std::move(item)));
        }
        written(batch.Last(tabs.writing, counts));
    } catch (const Stopped&) {
        // The call already running ends first, so that the progress says what CopyQ held.
        written(batch.Wait());
        return false;
    }
    CheckCounts(plan, itemsOfTab, counts);
    return true;
}

// Removes the earlier import's tabs and renames the new ones into their place, in one call
// that nothing stops, so that only CopyQ's own end in its midst can leave a part of each;
// then has CopyQ write them to its disk. Returns the tabs it kept in memory instead.
std::vector<std::string> SwapIn(WriteSession& session, const TabNames& tabs,
                                const std::string& prefix) {
    Writing swap;
    swap.removedTabs = tabs.earlier;
    for (std::size_t i = 0; i < tabs.names.size(); ++i)
        swap.renamedTabs.push_back({tabs.writing[i], tabs.names[i]});
    swap.unloadedTabs = tabs.names;
    Written swapped;
    try {
        swapped = session.Write(swap, {});
    } catch (const framework::RuntimeException& failure) {
        throw framework::IOException(failure.Message() + "; the tabs below " + Quoted(prefix) +
                                     " may hold a part of the earlier import and a part of this "
                                     "one: import again");
    }
    std::vector<std::string> unsaved;
    for (const auto& name : tabs.names)
        if (std::find(swapped.unloaded.begin(), swapped.unloaded.end(), name) ==
            swapped.unloaded.end())
            unsaved.push_back(name);
    return unsaved;
}

}  // namespace

void CheckCopyQ(const CopyQServer& server) { server.State(); }

ImportResult ImportFolder(const std::filesystem::path& root, const std::string& prefix,
                          ImportObserver& observer, const CopyQServer& server,
                          const std::optional<std::vector<std::string>>& projectFolders) {
    // The export is listed while CopyQ answers; CopyQ's failure comes first all the same.
    std::future<ExportClippings> listing;
    {
        const framework::StopSignalsBlocked blocked;
        listing = std::async(std::launch::async, [&root, &projectFolders] {
            return ListExportClippings(root, projectFolders);
        });
    }
    const ServerState state = server.State();
    const ExportClippings clippings = listing.get();
    std::size_t largest = 0;
    for (const auto& project : clippings.projects) largest = std::max(largest, project.clippings);

    ImportResult result;
    result.skipped = clippings.skipped;
    result.projectFoldersLeftOut = clippings.projectFoldersLeftOut;
    result.notesPluginMissing = !state.notesPlugin;
    std::size_t capacity = state.maxItems;
    if (BelowPrefix(state.clipboardTab, prefix))
        throw framework::IOException("CopyQ keeps the clipboard in the tab " +
                                     Quoted(state.clipboardTab) + ", below " + Quoted(prefix) +
                                     "; choose another --tab-prefix");
    if (largest > capacity) {
        capacity = std::max(capacity, server.SetMaxItems(largest));
        if (capacity > state.maxItems) observer.MaxItemsRaised(state.maxItems, capacity);
    }
    const std::vector<PlannedTab> plan = PlanTabs(prefix, clippings.projects, capacity);
    const TabNames tabs = NameTabs(state.tabs, plan, prefix);
    for (const auto& project : clippings.projects)
        result.progress.clippingsTotal += project.clippings;
    result.tabs = plan.size();

    std::unique_ptr<WriteSession> session;
    std::vector<std::string> made = tabs.unfinished;
    made.insert(made.end(), tabs.writing.begin(), tabs.writing.end());
    try {
        if (!WriteTabs(root, clippings.folders, plan, tabs, observer, server, session, result)) {
            result.stopped = true;
            result.leftInCopyQ = LeftInCopyQ(!tabs.earlier.empty(),
                                             RemoveTabs(server, session, made), tabs.writingRoot);
            return result;
        }
    } catch (const framework::RuntimeException& failure) {
        // The session may be what failed: the new tabs go through a new one.
        session.reset();
        throw framework::IOException(failure.Message() + "; " +
                                     LeftInCopyQ(!tabs.earlier.empty(),
                                                 RemoveTabs(server, session, made),
                                                 tabs.writingRoot));
    }
    result.unsavedTabs = SwapIn(*session, tabs, prefix);
    return result;
}

std::vector<std::string> ImportNotices(const ImportResult& result) {
    std::vector<std::string> notices;
    if (!result.unsavedTabs.empty()) {
        std::string tabs;
        for (const auto& tab : result.unsavedTabs) tabs += (tabs.empty() ? "" : ", ") + Quoted(tab);
        notices.push_back(
            "CopyQ has not written " + tabs +
            " to its disk yet (it keeps a tab that its window shows in memory): should CopyQ "
            "end before it saves, those items are lost; import again then");
    }
    if (result.notesPluginMissing)
        notices.push_back(
            "CopyQ's notes plug-in is missing, so the items' names, applications and dates do "
            "not show (apt install copyq-plugins)");
    return notices;
}

}  // namespace copyq
