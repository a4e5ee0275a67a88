#include "copyq/ImportFolder.h"

#include <algorithm>
#include <future>
#include <memory>

#include "archive/ExportFolder.h"
#include "copyq/ClippingItem.h"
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

// The items of one call, on their way to their tabs. Calls to CopyQ run on a thread of their
// own, one at a time, while the next batch is read from the export, so that reading the files
// and CopyQ's work overlap. The first call also replaces the old tabs with the new ones; the
// last also counts every tab.
class Batch {
public:
    Batch(const CopyQServer& server, std::vector<std::string> old, std::vector<std::string> made,
          std::size_t clippings)
        : mServer(server), mLeft(clippings) {
        mData.reserve(kBytesPerCall);
        mWriting.removedTabs = std::move(old);
        mWriting.madeTabs = std::move(made);
    }
    // A call still running is waited for; its failure no longer matters then. The session
    // ends after it.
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

    // Sends the last call, which counts `tabs`, and waits for it. Returns how many items the
    // calls that ended meanwhile wrote, and the counts.
    std::size_t Last(std::vector<std::string> tabs, std::vector<long long>& counts) {
        mWriting.countedTabs = std::move(tabs);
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
    std::unique_ptr<WriteSession> mSession;  // made and used by the calls' thread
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

// The clippings of each project, in the export's order, by the names of their folders: as
// many as the walk will visit, or more when it cannot read some.
std::vector<ProjectSize> CountClippings(const std::filesystem::path& root) {
    std::vector<ProjectSize> projects;
    for (const auto& [project, folders] : archive::ProjectFolderSizes(root))
        projects.push_back({project, folders});
    return projects;
}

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

}  // namespace

void CheckCopyQ(const CopyQServer& server) { server.State(); }

ImportResult ImportFolder(const std::filesystem::path& root, const std::string& prefix,
                          ImportObserver& observer, const CopyQServer& server) {
    // The export is listed while CopyQ answers; CopyQ's failure comes first all the same.
    std::future<std::vector<ProjectSize>> counting;
    {
        const framework::StopSignalsBlocked blocked;
        counting = std::async(std::launch::async, [&root] { return CountClippings(root); });
    }
    const ServerState state = server.State();
    const std::vector<ProjectSize> projects = counting.get();
    std::size_t largest = 0;
    for (const auto& project : projects) largest = std::max(largest, project.clippings);

    ImportResult result;
    std::size_t capacity = state.maxItems;
    if (BelowPrefix(state.clipboardTab, prefix))
        throw framework::IOException("CopyQ keeps the clipboard in the tab " +
                                     Quoted(state.clipboardTab) + ", below " + Quoted(prefix) +
                                     "; choose another --tab-prefix");
    if (largest > capacity) {
        capacity = std::max(capacity, server.SetMaxItems(largest));
        if (capacity > state.maxItems) observer.MaxItemsRaised(state.maxItems, capacity);
    }
    const std::vector<PlannedTab> plan = PlanTabs(prefix, projects, capacity);

    std::vector<std::string> old;
    std::copy_if(state.tabs.begin(), state.tabs.end(), std::back_inserter(old),
                 [&](const std::string& tab) { return BelowPrefix(tab, prefix); });
    std::vector<std::string> names;
    for (const auto& tab : plan) names.push_back(tab.name);

    for (const auto& project : projects) result.progress.clippingsTotal += project.clippings;
    result.tabs = plan.size();

    Batch batch(server, std::move(old), names, result.progress.clippingsTotal);
    const auto written = [&](std::size_t items) {
        if (items == 0) return;
        result.progress.clippingsDone += items;
        result.progress.tab = batch.Tab();
        observer.ImportProgressed(result.progress);
    };
    TabCursor cursor(plan, root);
    std::vector<std::size_t> itemsOfTab(plan.size());
    std::vector<long long> counts;
    try {
        result.skipped = archive::ForEachClipping(root, [&](const archive::Clipping& clipping) {
            if (observer.StopRequested()) throw Stopped();
            const std::size_t tab = cursor.Next(clipping.project);
            ++itemsOfTab[tab];
            auto item = ClippingItem(root, clipping, batch.Data());
            written(batch.Add(plan[tab].name, std::move(item)));
        });
        written(batch.Last(names, counts));
    } catch (const Stopped&) {
        // The call already running ends first, so that the count says what CopyQ holds.
        written(batch.Wait());
        result.stopped = true;
        return result;
    }
    CheckCounts(plan, itemsOfTab, counts);
    return result;
}

}  // namespace copyq
