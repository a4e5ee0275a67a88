/*
 * Boards live by name in one process-wide map, and each Client is one connection to one board.
 * Clear makes the calling client the owner, and only the owner may add items or flavors. A
 * generation counter, raised on every change, lets Synchronize report changes made by others.
 * Items keep their written flavors, and the plain-text translations are derived from those on
 * demand. A promise is a flavor without data that remembers its promiser weakly; the promiser's
 * keeper is called to fill it.
 */
#include "platform/pasteboard/PasteboardServer.h"

#include <algorithm>
#include <map>
#include <utility>

#include "platform/framework/NoDestructor.h"
#include "platform/framework/Text.h"
#include "platform/pasteboard/PasteboardStatus.h"
#include "platform/pasteboard/PlainTextTranslations.h"

namespace pbserver {

struct Item {
    ItemID id;
    std::vector<Flavor> written;
    // The types of the translations, found when first asked for and dropped whenever
    // `written` changes. Their bytes are never kept.
    mutable std::optional<std::vector<std::string_view>> translations;

    // Recomputed only after PutFlavor or WriteFlavor reset the cache, so repeated lookups on an
    // unchanged item cost one computation.
    const std::vector<std::string_view>& Translations() const {
        if (!translations) translations = PlainTextTranslationTypes(written);
        return *translations;
    }
};

struct Board {
    std::string name;
    std::int64_t changeCount = 0;  // raised by clears
    std::uint64_t generation = 0;  // raised by every change
    std::uint64_t owner = 0;       // serial of the owning client; 0 for none
    std::vector<Item> items;
    std::shared_ptr<const void> pasteLocation;
};

namespace {

std::map<std::string, std::shared_ptr<Board>, std::less<>>& Boards() {
    // The server lives as long as the process: clients kept in other statics may still
    // reach it while those are torn down.
    static framework::NoDestructor<std::map<std::string, std::shared_ptr<Board>, std::less<>>>
        boards;
    return *boards;
}

// Boards are created on first use and never removed, so every connection to the same name,
// compared case-sensitively, shares one Board.
std::shared_ptr<Board> BoardNamed(std::string_view name) {
    auto& boards = Boards();
    auto found = boards.find(name);
    if (found == boards.end()) {
        auto board = std::make_shared<Board>();
        board->name = std::string(name);
        // The key is the board's own copy of the name, not the caller's view.
        found = boards.emplace(board->name, board).first;
    }
    return found->second;
}

// These overloads let FlavorOfType search written flavors and translation type lists with one
// lambda.
std::string_view TypeOf(const Flavor& flavor) { return flavor.type; }
std::string_view TypeOf(std::string_view type) { return type; }

// Flavor* into written flavors, const Flavor* or const std::string_view* otherwise.
template <class Flavors>
auto FlavorOfType(Flavors& flavors, std::string_view type) -> decltype(flavors.data()) {
    const auto found = std::find_if(flavors.begin(), flavors.end(), [&](const auto& flavor) {
        // Types match ignoring case: asking for "public.UTF8-plain-text" finds
        // "public.utf8-plain-text". The first match is returned.
        return framework::EqualsIgnoreCase(TypeOf(flavor), type);
    });
    // The pointer goes into the vector itself and is good only until that vector grows or the item
    // list changes.
    return found == flavors.end() ? nullptr : &*found;
}

}  // namespace

std::shared_ptr<Client> Client::Connect(std::string_view name) {
    if (name.empty()) return nullptr;
    return std::make_shared<Client>(BoardNamed(name));
}

std::shared_ptr<Client> Client::ConnectUnique() {
    static std::uint64_t counter = 0;
    std::string name;
    do {
        // Names already taken are skipped: if "com.apple.pasteboard.unique.1" was connected to by
        // name, the next unique board is ".2".
        name = "com.apple.pasteboard.unique." + std::to_string(++counter);
    } while (Boards().contains(name));
    return Connect(name);
}

Client::Client(std::shared_ptr<Board> board) : mBoard(std::move(board)) {
    static std::uint64_t serials = 0;
    // Serials start at 1, so 0 in Board::owner means no owner.
    mSerial = ++serials;
    // Starting at the current generation means the first Synchronize reports no change.
    mSeenGeneration = mBoard->generation;
}

const std::string& Client::Name() const { return mBoard->name; }

std::int64_t Client::ChangeCount() const { return mBoard->changeCount; }

std::int64_t Client::Clear() {
    // Only the items go; the paste location is kept.
    mBoard->items.clear();
    mBoard->owner = mSerial;
    ++mBoard->changeCount;
    NoteOwnChange();
    // For example, a count of 3 becomes 4 and 4 is returned.
    return mBoard->changeCount;
}

bool Client::IsOwner() const { return mBoard->owner == mSerial; }

bool Client::Synchronize() {
    const bool modified = mSeenGeneration != mBoard->generation;
    mSeenGeneration = mBoard->generation;
    return modified;
}

// A change of this client's own does not count as a modification for it, unless others
// had already changed the pasteboard since it last looked.
void Client::NoteOwnChange() {
    // If seen and board generations are both 5, they both become 6 and Synchronize reports
    // nothing. If seen is 4 and board is 5, seen stays at 4 while the board moves to 6, so the
    // earlier outside change is still reported.
    if (mSeenGeneration == mBoard->generation) ++mSeenGeneration;
    ++mBoard->generation;
}

std::size_t Client::ItemCount() const { return mBoard->items.size(); }

Status Client::ItemAt(std::size_t index, ItemID& item) const {
    // The index counts from 1, so index 1 is items[0].
    if (index < 1 || index > mBoard->items.size()) return badPasteboardIndexErr;
    item = mBoard->items[index - 1].id;
    return 0;
}

Item* Client::FindItem(ItemID item) const {
    // The search is linear over the board; the method is const yet returns a mutable Item because
    // the board is reached through a pointer.
    for (Item& candidate : mBoard->items) {
        if (candidate.id == item) return &candidate;
    }
    return nullptr;
}

Status Client::FlavorTypes(ItemID item, std::vector<std::string_view>& types) const {
    const Item* found = FindItem(item);
    if (!found) return badPasteboardItemErr;
    types.clear();
    // The views stay valid only until this item's written flavors or the board's item list change.
    for (const Flavor& flavor : found->written) types.push_back(flavor.type);
    const std::vector<std::string_view>& translations = found->Translations();
    types.insert(types.end(), translations.begin(), translations.end());
    return 0;
}

Status Client::Flavors(ItemID item, std::vector<Flavor>& flavors) const {
    const Item* found = FindItem(item);
    if (!found) return badPasteboardItemErr;
    flavors = found->written;
    for (const std::string_view type : found->Translations())
        flavors.push_back(Flavor{std::string(type), nullptr, kFlavorSystemTranslated, {}});
    return 0;
}

Status Client::FindFlavor(ItemID item, std::string_view type, const Flavor*& written,
                          std::string_view& translation) const {
    const Item* found = FindItem(item);
    if (!found) return badPasteboardItemErr;
    // Written flavors are searched first, so a written type hides a translation of the same name.
    written = FlavorOfType(found->written, type);
    if (written) return 0;
    const std::string_view* translated = FlavorOfType(found->Translations(), type);
    if (!translated) return badPasteboardFlavorErr;
    translation = *translated;
    return 0;
}

Status Client::FlavorFlags(ItemID item, std::string_view type, std::uint32_t& flags) const {
    const Flavor* flavor = nullptr;
    std::string_view translation;
    const Status status = FindFlavor(item, type, flavor, translation);
    if (status != 0) return status;
    // Flags 0 with null data give kFlavorPromised. A translation gives kFlavorSystemTranslated
    // alone.
    flags = flavor ? flavor->flags | (flavor->data ? 0 : kFlavorPromised) : kFlavorSystemTranslated;
    return 0;
}

Status Client::FlavorData(ItemID item, std::string_view type, Bytes& data) {
    const Flavor* flavor = nullptr;
    std::string_view translation;
    Status status = FindFlavor(item, type, flavor, translation);
    if (status == 0 && flavor && !flavor->data) {
        const std::shared_ptr<Client> promiser = flavor->promiser.lock();
        // The promiser is held weakly, so a client that no longer exists counts as having no
        // keeper.
        if (!promiser || !promiser->mKeeper) return noPasteboardPromiseKeeperErr;
        // The keeper writes to the pasteboard, so nothing found before may be used after.
        const PromiseKeeper keeper = promiser->mKeeper;
        status = keeper(item, flavor->type);
        if (status != 0) return status;
        status = FindFlavor(item, type, flavor, translation);
        // A keeper that reports success but leaves the promise unkept makes the call fail.
        if (status == 0 && flavor && !flavor->data) return badPasteboardFlavorErr;
    }
    if (status != 0) return status;
    // Translations are computed from the written flavors on every call; their bytes are never
    // stored.
    data = flavor ? flavor->data : TranslatePlainText(FindItem(item)->written, translation);
    return 0;
}

Status Client::PutFlavor(ItemID item, std::string_view type, Bytes data, std::uint32_t flags) {
    if (!IsOwner()) return notPasteboardOwnerErr;
    if (type.empty()) return paramErr;
    Item* target = FindItem(item);
    // An unknown item ID creates the item, at the end of the board, with that ID.
    if (!target) target = &mBoard->items.emplace_back(Item{item, {}, {}});
    if (Flavor* existing = FlavorOfType(target->written, type)) {
        // The only second put allowed is data for an unkept promise; a second promise or a rewrite
        // of data gives duplicatePasteboardFlavorErr.
        if (existing->data || !data) return duplicatePasteboardFlavorErr;
        existing->data = std::move(data);  // the promise is kept
        existing->flags = flags;
        existing->promiser.reset();
    } else {
        std::weak_ptr<Client> promiser;
        // The promiser is recorded only for a promise; this requires the client to be held by a
        // shared_ptr, as Connect makes it.
        if (!data) promiser = weak_from_this();
        target->written.push_back(Flavor{std::string(type), std::move(data), flags, promiser});
    }
    // Written flavors changed, so translations must be worked out again.
    target->translations.reset();
    NoteOwnChange();
    return 0;
}

std::optional<ItemID> Client::AddItem() {
    if (!IsOwner()) return std::nullopt;
    // Starts at count + 1 and steps past taken IDs: for items {1, 3}, it tries 3, finds it taken,
    // and gives 4.
    ItemID id = mBoard->items.size() + 1;
    while (FindItem(id)) ++id;
    mBoard->items.push_back(Item{id, {}, {}});
    NoteOwnChange();
    return id;
}

bool Client::WriteFlavor(ItemID item, std::string_view type, Bytes data) {
    Item* target = FindItem(item);
    // Null data is refused, so no promises are made through this path.
    if (!IsOwner() || !target || type.empty() || !data) return false;
    if (Flavor* existing = FlavorOfType(target->written, type)) {
        *existing = Flavor{existing->type, std::move(data), 0, {}};
    } else {
        target->written.push_back(Flavor{std::string(type), std::move(data), 0, {}});
    }
    target->translations.reset();
    NoteOwnChange();
    return true;
}

void Client::SetPromiseKeeper(PromiseKeeper keeper) { mKeeper = std::move(keeper); }

Status Client::ResolvePromises() {
    // Promises are collected first because each keeper call puts flavors and so changes the
    // vectors being walked.
    std::vector<std::pair<ItemID, std::string>> promises;
    for (const Item& item : mBoard->items) {
        for (const Flavor& flavor : item.written) {
            // Only this client's own unkept promises are collected; promises made by other clients
            // are left alone.
            if (!flavor.data && flavor.promiser.lock().get() == this) {
                promises.emplace_back(item.id, flavor.type);
            }
        }
    }
    for (const auto& [item, type] : promises) {
        // Checked inside the loop so that with no promises the call succeeds even without a
        // keeper.
        if (!mKeeper) return noPasteboardPromiseKeeperErr;
        const Status status = mKeeper(item, type);
        if (status != 0) return status;
    }
    return 0;
}

std::shared_ptr<const void> Client::PasteLocation() const { return mBoard->pasteLocation; }

void Client::SetPasteLocation(std::shared_ptr<const void> location) {
    // The location is the board's and is shared with every client on the same name.
    mBoard->pasteLocation = std::move(location);
}

}  // namespace pbserver
