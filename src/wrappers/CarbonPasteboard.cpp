/*
 * Wraps one Pasteboard Manager pasteboard reference in an object that exists only under shared
 * ownership: every factory goes through Make, which hands the private destructor to the shared
 * pointer through Destroy. Most operations pass mRef to one Manager call and store its status in
 * mLastError. Promise keeping links three parts: SetPromiseKeeper installs the static proxy and
 * records a weak entry under the reference in the registry, the proxy follows that entry back to
 * the object's keeper, and the destructor drops the entry once it has expired.
 */
#include "wrappers/CarbonPasteboard.h"

#include "platform/framework/NoDestructor.h"
#include "platform/framework/RuntimeException.h"
#include "wrappers/CoreFoundation/CFArray.h"
#include "wrappers/CoreFoundation/CFData.h"
#include "wrappers/CoreFoundation/CFString.h"

CarbonPasteboard::Registry& CarbonPasteboard::Objects() {
    // NoDestructor keeps the registry alive past static destruction, so a destructor that runs
    // late still has a map to search.
    static framework::NoDestructor<Registry> objects;
    return *objects;
}

void CarbonPasteboard::ReleaseRegistry() { Objects().clear(); }

template <class... Args>
framework::Ref<CarbonPasteboard> CarbonPasteboard::Make(Args&&... args) {
    // The destructor is private, so the default deleter could not reach it; the static Destroy
    // can, and every pasteboard made here is deleted through it.
    return framework::Ref<CarbonPasteboard>(std::shared_ptr<CarbonPasteboard>(
        new CarbonPasteboard(std::forward<Args>(args)...), &CarbonPasteboard::Destroy));
}

framework::Ref<CarbonPasteboard> CarbonPasteboard::Clipboard() {
    return NamedPasteboard("com.apple.pasteboard.clipboard");
}

framework::Ref<CarbonPasteboard> CarbonPasteboard::FindPasteboard() {
    return NamedPasteboard("com.apple.pasteboard.find");
}

framework::Ref<CarbonPasteboard> CarbonPasteboard::NamedPasteboard(const std::string& name) {
    return Make(name);
}

framework::Ref<CarbonPasteboard> CarbonPasteboard::UniquePasteboard() { return Make(); }

framework::Ref<CarbonPasteboard> CarbonPasteboard::DragPasteboard(DragRef drag) {
    PasteboardRef pasteboard = nullptr;
    if (GetDragPasteboard(drag, &pasteboard) != 0) return nullptr;
    // One reference is retained here for the object; the PasteboardRef constructor takes it over
    // without retaining again, and the destructor releases it.
    CFRetain(pasteboard);
    return Make(pasteboard);
}

CarbonPasteboard::CarbonPasteboard(const std::string& name) {
    // The temporary CFString lives until the end of this full expression, so its reference stays
    // valid throughout PasteboardCreate.
    Create(static_cast<CFStringRef>(CoreFoundation::CFString(name).Reference()));
}

CarbonPasteboard::CarbonPasteboard() { Create(nullptr); }

CarbonPasteboard::CarbonPasteboard(PasteboardRef ref) : mRef(ref) {}

void CarbonPasteboard::Create(CFStringRef name) {
    mLastError = PasteboardCreate(name, &mRef);
    if (mLastError != 0) throw framework::NilObjectException();
}

CarbonPasteboard::~CarbonPasteboard() {
    Registry& objects = Objects();
    const auto entry = objects.find(mRef);
    // The test is expiry because this object's own weak pointer has already expired when its
    // deleter runs, while an entry of another live object sharing the reference has not.
    if (entry != objects.end() && entry->second.expired()) objects.erase(entry);
    if (mRef) {
        CFRelease(mRef);
        mRef = nullptr;
    }
}

void CarbonPasteboard::Clear() { mLastError = PasteboardClear(mRef); }

void CarbonPasteboard::Synchronize(bool& modified, bool& clientIsOwner) {
    const PasteboardSyncFlags flags = PasteboardSynchronize(mRef);
    modified = (flags & kPasteboardModified) != 0;
    clientIsOwner = (flags & kPasteboardClientIsOwner) != 0;
    // PasteboardSynchronize returns flags rather than a status, so the call counts as succeeding.
    mLastError = 0;
}

PasteboardItemID CarbonPasteboard::ItemIdentifier(std::int32_t index) {
    PasteboardItemID item = nullptr;
    mLastError = PasteboardGetItemIdentifier(mRef, index, &item);
    if (mLastError != 0)
        return reinterpret_cast<PasteboardItemID>(static_cast<std::intptr_t>(index));
    return item;
}

framework::Ref<std::vector<std::string>> CarbonPasteboard::ItemFlavors(PasteboardItemID item) {
    CFArrayRef flavors = nullptr;
    mLastError = PasteboardCopyItemFlavors(mRef, item, &flavors);
    if (mLastError != 0) return nullptr;
    return framework::Ref<std::vector<std::string>>::Make(
        CoreFoundation::CFArray(flavors, true).StringValues());
}

void CarbonPasteboard::ResolvePromises() { mLastError = PasteboardResolvePromises(mRef); }

std::int32_t CarbonPasteboard::LastError() const { return mLastError; }

std::uint32_t CarbonPasteboard::ItemFlavorFlags(PasteboardItemID item,
                                                const std::string& flavorType) {
    PasteboardFlavorFlags flags = 0;
    mLastError = PasteboardGetItemFlavorFlags(
        mRef, item, static_cast<CFStringRef>(CoreFoundation::CFString(flavorType).Reference()),
        &flags);
    // A flags value of 0 is also a valid answer, so only LastError tells a failure apart.
    return mLastError == 0 ? flags : 0;
}

framework::Ref<framework::MemoryBlock> CarbonPasteboard::ItemFlavorData(
    PasteboardItemID item, const std::string& flavorType) {
    CFDataRef data = nullptr;
    mLastError = PasteboardCopyItemFlavorData(
        mRef, item, static_cast<CFStringRef>(CoreFoundation::CFString(flavorType).Reference()),
        &data);
    if (mLastError != 0 || !data) return nullptr;
    return framework::Ref<framework::MemoryBlock>::Make(CoreFoundation::CFData(data, true).Data());
}

framework::Ref<CoreFoundation::CFURL> CarbonPasteboard::PasteLocation() {
    CFURLRef location = nullptr;
    mLastError = PasteboardCopyPasteLocation(mRef, &location);
    if (mLastError != 0) return nullptr;
    return framework::Ref<CoreFoundation::CFURL>::Make(location, true);
}

bool CarbonPasteboard::PutItemFlavor(PasteboardItemID item, const std::string& flavorType,
                                     const framework::Ref<framework::MemoryBlock>& data,
                                     std::uint32_t flags) {
    const CoreFoundation::CFData flavorData(data);
    mLastError = PasteboardPutItemFlavor(
        mRef, item, static_cast<CFStringRef>(CoreFoundation::CFString(flavorType).Reference()),
        static_cast<CFDataRef>(flavorData.Reference()), flags);
    return mLastError == 0;
}

bool CarbonPasteboard::SetPasteLocation(const framework::Ref<CoreFoundation::CFURL>& url) {
    mLastError = PasteboardSetPasteLocation(mRef, static_cast<CFURLRef>(url->Reference()));
    return mLastError == 0;
}

PasteboardRef CarbonPasteboard::Handle() const { return mRef; }

void CarbonPasteboard::SetPromiseKeeper(PromiseKeeperProc keeper, std::int32_t context) {
    // The context travels through the Manager as a pointer-sized value and the proxy casts it back
    // to 32 bits, so the keeper receives the same number.
    const OSStatus status =
        PasteboardSetPromiseKeeper(mRef, &CarbonPasteboard::_PromiseKeeperProxy,
                                   reinterpret_cast<void*>(static_cast<std::intptr_t>(context)));
    if (status != 0) return;
    myPromiseCallback = std::move(keeper);
    // weak_from_this works because every object is owned by a shared pointer from Make; the entry
    // replaces whatever was stored under this reference, and the keeper is only stored once the
    // Manager accepted the proxy.
    Objects()[mRef] = weak_from_this();
}

// Inside this method the bare name ItemCount means the method itself, hence ::ItemCount for the
// Manager's count type.
std::int32_t CarbonPasteboard::ItemCount() {
    ::ItemCount count = 0;
    mLastError = PasteboardGetItemCount(mRef, &count);
    return mLastError == 0 ? static_cast<std::int32_t>(count) : 0;
}

OSStatus CarbonPasteboard::_PromiseKeeperProxy(PasteboardRef pasteboard, PasteboardItemID item,
                                               CFStringRef flavorType, void* context) {
    try {
        const Registry& objects = Objects();
        const auto entry = objects.find(pasteboard);
        if (entry == objects.end()) return noPasteboardPromiseKeeperErr;
        const std::shared_ptr<CarbonPasteboard> object = entry->second.lock();
        // An entry whose object is gone fails to lock and gets the same answer as a missing entry.
        if (!object || !object->myPromiseCallback) return noPasteboardPromiseKeeperErr;
        return object->myPromiseCallback(
            *object, item, CoreFoundation::CFString(flavorType, false).StringValue(),
            static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(context)));
    } catch (...) {
        // Any exception from the lookup or the keeper stops here, since it must not unwind into
        // the Manager's C caller.
        return badPasteboardFlavorErr;
    }
}
