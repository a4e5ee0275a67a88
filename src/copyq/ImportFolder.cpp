#include "copyq/ImportFolder.h"

#include <algorithm>
#include <functional>
#include <future>

#include "archive/ExportFolder.h"
#include "copyq/ClippingItem.h"
#include "copyq/TabPlan.h"
#include "platform/framework/ProcessSignals.h"
#include "platform/framework/RuntimeException.h"

namespace copyq {
namespace {

// Each call starts a copyq client, so calls are few: the first carries a few items, so that
// CopyQ starts working soon, and each next one up to twice as many as the one before, up to
// kItemsPerCall; a call carries about kBytesPerCall bytes at most (one larger item goes
// alone), the data file that CopyQ reads at once.
constexpr std::size_t kFirstCallItems = 250;
constexpr std::size_t kItemsPerCall = 4000;
constexpr std::size_t kBytesPerCall = 64 * 1024 * 1024;

// Ends the walk over the export when the user stops the import.
struct Stopped {};

// The items of one call on their way to one tab. Calls to CopyQ run on a thread of their
// own, one at a time, while the next batch is read from the export, so that reading the files
// and CopyQ's work overlap. The first call replaces the old tabs with the new ones.
class Batch {
public:
    Batch(const CopyQServer& server, const std::vector<std::string>& old,
          const std::vector<std::string>& made)
        : mServer(server) {
        Start([this, old, made] {
            mReversed = mServer.ReplaceTabs(old, made);
            return std::size_t{0};
        });
    }
    // A call still running is waited for; its failure no longer matters then.
    ~Batch() {
        if (mWriting.valid()) mWriting.wait();
    }

    // Adds the item; first sends what waits when the item is for another tab or would make
    // the call too large. Returns how many items the calls that ended meanwhile wrote.
    std::size_t Add(const std::string& tab, const std::vector<ItemData>& formats) {
        std::size_t bytes = 0;
        for (const auto& format : formats) bytes += format.bytes.size();
        std::size_t written = 0;
        if (tab != mTab || mItems.size() >= mItemsPerCall || mData.size() + bytes > kBytesPerCall)
            written = Send();
        mTab = tab;
        Item item;
        for (const auto& format : formats) {
            item.push_back({format.mime, mData.size(), format.bytes.size()});
            mData += format.bytes;
        }
        mItems.push_back(std::move(item));
        return written;
    }

    // Starts the call for what waits, after the call before it ended; how many items that
    // one wrote. Raises what a call raised.
    std::size_t Send() {
        const std::size_t written = Finish();
        if (mItems.empty()) return written;
        Start([this, tab = mTab, items = std::move(mItems), data = std::move(mData)] {
            mServer.Append(tab, items, data, mReversed);
            return items.size();
        });
        mItems.clear();
        mData.clear();
        mItemsPerCall = std::min(2 * mItemsPerCall, kItemsPerCall);
        return written;
    }

    // Starts `call` on a thread of its own, which never takes a stop signal: the walk's
    // thread polls for it.
    void Start(std::function<std::size_t()> call) {
        const framework::StopSignalsBlocked blocked;
        mWriting = std::async(std::launch::async, std::move(call));
    }

    // Waits for the running call; how many items it wrote.
    std::size_t Finish() { return mWriting.valid() ? mWriting.get() : 0; }

    const std::string& Tab() const { return mTab; }

private:
    const CopyQServer& mServer;
    bool mReversed = false;  // set by the first call, read by the later ones
    std::string mTab;
    std::vector<Item> mItems;
    std::string mData;
    std::size_t mItemsPerCall = kFirstCallItems;
    std::future<std::size_t> mWriting;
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
void CheckCounts(const CopyQServer& server, const std::vector<PlannedTab>& plan,
                 const std::vector<std::size_t>& written) {
    std::vector<std::string> names;
    for (const auto& tab : plan) names.push_back(tab.name);
    const auto counts = server.CountItems(names);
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
    const ServerState state = server.State();
    const std::vector<ProjectSize> projects = CountClippings(root);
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

    Batch batch(server, old, names);
    const auto written = [&](std::size_t items) {
        if (items == 0) return;
        result.progress.clippingsDone += items;
        result.progress.tab = batch.Tab();
        observer.ImportProgressed(result.progress);
    };
    TabCursor cursor(plan, root);
    std::vector<std::size_t> itemsOfTab(plan.size());
    try {
        result.skipped = archive::ForEachClipping(root, [&](const archive::Clipping& clipping) {
            if (observer.StopRequested()) throw Stopped();
            const std::size_t tab = cursor.Next(clipping.project);
            ++itemsOfTab[tab];
            written(batch.Add(plan[tab].name, ClippingItem(root, clipping)));
        });
        written(batch.Send());
        written(batch.Finish());
    } catch (const Stopped&) {
        // The call already running ends first, so that the count says what CopyQ holds.
        written(batch.Finish());
        result.stopped = true;
        return result;
    }
    CheckCounts(server, plan, itemsOfTab);
    return result;
}

}  // namespace copyq
