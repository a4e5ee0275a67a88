#pragma once
// CarbonPasteboard: one pasteboard of the Carbon Pasteboard Manager as an object. Every
// operation makes one Pasteboard Manager call and keeps its status for LastError; a
// failed call gives an empty result (0, no list, no block, false, nothing) and raises
// nothing. Only creating a pasteboard raises, the nil-object error.
//
// The object owns one reference to its pasteboard. References and item identifiers are
// pointer-sized here: the pasteboard reference is kept, handed out by Handle and used as
// the registry's key whole, never cut to 32 bits.
//
// Promise keepers: the Pasteboard Manager calls the shared proxy, which finds the object
// through the registry (Objects()) and calls that object's keeper. When there is no entry,
// the object is gone or no keeper is set, the proxy answers noPasteboardPromiseKeeperErr;
// when the keeper raises, badPasteboardFlavorErr. Nothing it raises reaches the Manager.
// An object that goes removes its registry entry only while that entry is not another
// live object's, since two objects (of one drag) may share a reference.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/framework/MemoryBlock.h"
#include "platform/framework/Ref.h"
#include "platform/pasteboard/Drag.h"
#include "platform/pasteboard/Pasteboard.h"
#include "wrappers/CoreFoundation/CFURL.h"

class CarbonPasteboard : public std::enable_shared_from_this<CarbonPasteboard> {
public:
    // The keeper of this pasteboard's promises: gets the object, the item, the flavor type
    // and the context given with it; returns a status.
    using PromiseKeeperProc =
        std::function<std::int32_t(CarbonPasteboard& pasteboard, PasteboardItemID item,
                                   const std::string& flavorType, std::int32_t context)>;

    static framework::Ref<CarbonPasteboard> Clipboard();
    static framework::Ref<CarbonPasteboard> FindPasteboard();
    static framework::Ref<CarbonPasteboard> NamedPasteboard(const std::string& name);
    static framework::Ref<CarbonPasteboard> UniquePasteboard();
    // Nothing when the drag has no pasteboard.
    static framework::Ref<CarbonPasteboard> DragPasteboard(DragRef drag);
    // Empties the shared promise-keeper registry at the end of the run.
    static void ReleaseRegistry();

    void Clear();
    void Synchronize(bool& modified, bool& clientIsOwner);
    // The item at a 1-based index; when there is none, the index itself as an identifier.
    PasteboardItemID ItemIdentifier(std::int32_t index);
    // The item's flavor types in order; no list when the call fails.
    framework::Ref<std::vector<std::string>> ItemFlavors(PasteboardItemID item);
    void ResolvePromises();
    std::int32_t LastError() const;
    std::uint32_t ItemFlavorFlags(PasteboardItemID item, const std::string& flavorType);
    // The flavor's bytes; nothing when the call fails. The block shares the bytes that were
    // put (they never change, so it reads as a copy would): it is their only copy.
    framework::Ref<framework::MemoryBlock> ItemFlavorData(PasteboardItemID item,
                                                          const std::string& flavorType);
    framework::Ref<CoreFoundation::CFURL> PasteLocation();
    // Without a block the flavor is promised.
    bool PutItemFlavor(PasteboardItemID item, const std::string& flavorType,
                       const framework::Ref<framework::MemoryBlock>& data, std::uint32_t flags);
    // Raises the nil-object error without a URL object.
    bool SetPasteLocation(const framework::Ref<CoreFoundation::CFURL>& url);
    PasteboardRef Handle() const;
    void SetPromiseKeeper(PromiseKeeperProc keeper, std::int32_t context);
    std::int32_t ItemCount();

protected:
    // A pasteboard of that name, or a new one with a unique name; both raise the
    // nil-object error when the Pasteboard Manager refuses.
    explicit CarbonPasteboard(const std::string& name);
    CarbonPasteboard();
    // Takes over one reference that is already retained for the object.
    explicit CarbonPasteboard(PasteboardRef ref);

private:
    using Registry = std::map<PasteboardRef, std::weak_ptr<CarbonPasteboard>>;

    ~CarbonPasteboard();
    static void Destroy(CarbonPasteboard* pasteboard) { delete pasteboard; }
    template <class... Args>
    static framework::Ref<CarbonPasteboard> Make(Args&&... args);
    // PasteboardCreate with the name, null for a unique one; raises when refused.
    void Create(CFStringRef name);

    static OSStatus _PromiseKeeperProxy(PasteboardRef pasteboard, PasteboardItemID item,
                                        CFStringRef flavorType, void* context);
    // Made on first use and never destroyed, so that an object that goes after static
    // destruction can still look for its entry.
    static Registry& Objects();

    PasteboardRef mRef = nullptr;
    std::int32_t mLastError = 0;
    PromiseKeeperProc myPromiseCallback;
};
