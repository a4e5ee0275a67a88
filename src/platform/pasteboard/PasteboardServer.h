#pragma once
// The pasteboard server: one per process, holding the named pasteboards that every client
// of the process shares. A client is one connection to one pasteboard: a Carbon
// pasteboard reference, a Cocoa pasteboard object, the clipping writer's publisher, or a
// test playing another program. Every client of a name sees the others' writes at once.
//
// A pasteboard holds items in the order they were made; an item holds flavors in the
// order they were written, each a type (a UTI) with its data and flag bits. Flavor data
// is immutable once written and is handed out by reference, never copied.
//
// Decisions of this stand-in:
// - Only the owner writes: the client that cleared the pasteboard last.
// - The change count rises with every clear (what the Cocoa side reports). Synchronize
//   tells a client whether anything changed, by any other client, since it last looked.
// - A flavor put without data is a promise; reading it calls the promise keeper of the
//   client that made it, which keeps it by putting the data. A keeper that returns 0
//   without doing so leaves the read failing with badPasteboardFlavorErr.
// - After the written flavors come the system's plain-text translations (see
//   PlainTextTranslations.h). While the flavor they come from is still promised, an item
//   has none. A translation's bytes are made when its data is read, handed to that reader
//   and not kept: a reader who lets one go before reading the next holds one at a time.
// - Listing an item's flavors copies nothing: FlavorTypes gives views of the names.
// - Pasteboards live as long as the process; a new unique name is never one in use.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pbserver {

using Bytes = std::shared_ptr<const std::string>;
using ItemID = std::uintptr_t;  // a pointer-sized value that the writer of the item picks
using Status = std::int32_t;    // 0 or a code of PasteboardStatus.h

// Flag bits that the server sets: on flavors that the system made by translation, not a
// client, and, when flags are asked for, on flavors still promised.
constexpr std::uint32_t kFlavorSystemTranslated = 256;
constexpr std::uint32_t kFlavorPromised = 512;

class Client;

struct Flavor {
    std::string type;
    Bytes data;  // null while promised
    std::uint32_t flags = 0;
    std::weak_ptr<Client> promiser;  // who keeps the promise, while there is one
};

struct Board;
struct Item;

// Keeps a promise of this client: puts the data of `type` on `item`, returns a status.
using PromiseKeeper = std::function<Status(ItemID item, const std::string& type)>;

class Client : public std::enable_shared_from_this<Client> {
public:
    // Connects to the pasteboard of that name, making it on first use; nothing for an
    // empty name.
    static std::shared_ptr<Client> Connect(std::string_view name);
    // Connects to a new pasteboard with a name of its own.
    static std::shared_ptr<Client> ConnectUnique();

    explicit Client(std::shared_ptr<Board> board);
    const std::string& Name() const;

    std::int64_t ChangeCount() const;
    // Empties the pasteboard and makes this client its owner; gives the new change count.
    std::int64_t Clear();
    bool IsOwner() const;
    // Whether another client changed the pasteboard since this one last synchronised.
    bool Synchronize();

    std::size_t ItemCount() const;
    Status ItemAt(std::size_t index, ItemID& item) const;  // index from 1
    // The types of the written flavors in order, then of the translations: views that stay
    // valid until the item next changes.
    Status FlavorTypes(ItemID item, std::vector<std::string_view>& types) const;
    // The written flavors in order, then the translations, which come without data (reading
    // it makes it) and with kFlavorSystemTranslated.
    Status Flavors(ItemID item, std::vector<Flavor>& flavors) const;
    // The flags the flavor was written with, and kFlavorPromised while it is a promise.
    Status FlavorFlags(ItemID item, std::string_view type, std::uint32_t& flags) const;
    // The flavor's data; a promise is kept first.
    Status FlavorData(ItemID item, std::string_view type, Bytes& data);

    // The Carbon write: adds a flavor, or a promise when `data` is null. A flavor of the
    // same type may only be written again to keep its promise.
    Status PutFlavor(ItemID item, std::string_view type, Bytes data, std::uint32_t flags);
    // The Cocoa writes: a new empty item at the end (nothing when not the owner), and data
    // for a type, which replaces that type's data in its place; false when not the owner.
    std::optional<ItemID> AddItem();
    bool WriteFlavor(ItemID item, std::string_view type, Bytes data);

    void SetPromiseKeeper(PromiseKeeper keeper);
    // Keeps every promise this client made that is still open.
    Status ResolvePromises();

    // The paste location: an object of the client's layer, kept as given.
    std::shared_ptr<const void> PasteLocation() const;
    void SetPasteLocation(std::shared_ptr<const void> location);

private:
    Item* FindItem(ItemID item) const;
    // The written flavor of `type`, or else the translation of that type as the item lists
    // it; the status says when there is neither.
    Status FindFlavor(ItemID item, std::string_view type, const Flavor*& written,
                      std::string_view& translation) const;
    void NoteOwnChange();

    std::shared_ptr<Board> mBoard;
    std::uint64_t mSerial;
    std::uint64_t mSeenGeneration;
    PromiseKeeper mKeeper;
};

}  // namespace pbserver
