// The class NSPasteboard: named pasteboards of the pasteboard server. CocoaPasteboard.h
// has the rules.

#include <map>
#include <optional>

#include "platform/corefoundation/CFArray.h"
#include "platform/corefoundation/CFRuntime.h"
#include "platform/corefoundation/CFStringConvenience.h"
#include "platform/framework/NoDestructor.h"
#include "platform/objc/ClassBuilding.h"
#include "platform/objc/CocoaPasteboard.h"
#include "platform/objc/Exception.h"

namespace objc_internal {
namespace {

// Instance data of an NSPasteboard; item views made by -pasteboardItems share the same client
// pointer.
struct PasteboardObject : CFRuntimeObject {
    explicit PasteboardObject(std::shared_ptr<pbserver::Client> serverClient)
        : CFRuntimeObject(TypeID()), client(std::move(serverClient)) {}
    static CFTypeID TypeID() {
        static const CFTypeID typeID = CFRuntimeRegisterType("NSPasteboard");
        return typeID;
    }

    const std::shared_ptr<pbserver::Client> client;
};

// Casts without checking, relying on the receiver being an NSPasteboard instance as the class's
// type id mapping gives.
pbserver::Client& Client(id self) {
    return *static_cast<PasteboardObject*>(CFRuntimeObjectOf(self))->client;
}

// Server item indices start at 1; a nonzero status from ItemAt, as for an empty pasteboard, means
// there is no first item.
std::optional<pbserver::ItemID> FirstItem(const pbserver::Client& client) {
    pbserver::ItemID item = 0;
    if (client.ItemAt(1, item) != 0) return std::nullopt;
    return item;
}

// The caller gets the same null Bytes for an empty pasteboard and for a flavor the first item
// lacks or the server fails to read.
pbserver::Bytes FirstItemData(pbserver::Client& client, const std::string& type) {
    pbserver::Bytes data;
    const std::optional<pbserver::ItemID> item = FirstItem(client);
    if (!item || client.FlavorData(*item, type, data) != 0) return nullptr;
    return data;
}

// Writes only while this client is owner, and null data (from a nil or refused argument) gives NO.
// With no item yet one is added, so the first write after clearing creates the first item; a
// failed AddItem gives NO.
BOOL WriteFirstItem(pbserver::Client& client, const std::string& type, pbserver::Bytes data) {
    if (!client.IsOwner() || !data) return NO;
    std::optional<pbserver::ItemID> item = FirstItem(client);
    if (!item) item = client.AddItem();
    return item && client.WriteFlavor(*item, type, std::move(data)) ? YES : NO;
}

// The first call for a name connects and stores the object with its creation reference; later
// calls answer that same object, not autoreleased. A failed connection answers nil and stores
// nothing, so a later call tries again.
id PasteboardWithName(id self, SEL selector, id name) {
    // Kept for the run, with one retain each, as the pasteboards of Cocoa are.
    static framework::NoDestructor<std::map<std::string, id, std::less<>>> pasteboards;
    RequireArgumentType(self, selector, name, CFStringGetTypeID());
    const std::string text = CFStringToUTF8(AsCF<CFStringRef>(name));
    const auto found = pasteboards->find(text);
    if (found != pasteboards->end()) return found->second;
    std::shared_ptr<pbserver::Client> client = pbserver::Client::Connect(text);
    if (!client) return nullptr;
    const id pasteboard = AsID(new PasteboardObject(std::move(client)));
    pasteboards->emplace(text, pasteboard);
    return pasteboard;
}

NSInteger ClearContents(id self, SEL) { return static_cast<NSInteger>(Client(self).Clear()); }

// Only checks that types is an array or nil; neither the types nor the owner is recorded, the
// pasteboard is just cleared as by -clearContents.
NSInteger DeclareTypes(id self, SEL selector, id types, id) {
    RequireArgumentType(self, selector, types, CFArrayGetTypeID());
    return ClearContents(self, selector);
}

NSInteger ChangeCount(id self, SEL) { return static_cast<NSInteger>(Client(self).ChangeCount()); }

id Name(id self, SEL) {
    // A new string on each call, autoreleased, so the caller does not own it.
    return objc_autorelease(AsID(CFStringCreateWithUTF8(Client(self).Name())));
}

// Lists the first item's flavors only; with no item, TypeArrayOf gets an empty list.
id Types(id self, SEL) {
    const pbserver::Client& client = Client(self);
    std::vector<pbserver::Flavor> flavors;
    if (const std::optional<pbserver::ItemID> item = FirstItem(client))
        client.Flavors(*item, flavors);
    return TypeArrayOf(flavors);
}

id DataForType(id self, SEL selector, id type) {
    return DataOfFlavor(FirstItemData(Client(self), FlavorTypeOf(self, selector, type)));
}

id StringForType(id self, SEL selector, id type) {
    return StringOfFlavor(FirstItemData(Client(self), FlavorTypeOf(self, selector, type)));
}

BOOL SetDataForType(id self, SEL selector, id data, id type) {
    // Converted in a statement of its own so the type is converted before the data; function
    // arguments have no fixed order of evaluation.
    const std::string uti = FlavorTypeOf(self, selector, type);
    return WriteFirstItem(Client(self), uti, BytesOfData(self, selector, data));
}

BOOL SetStringForType(id self, SEL selector, id string, id type) {
    const std::string uti = FlavorTypeOf(self, selector, type);
    return WriteFirstItem(Client(self), uti, BytesOfString(self, selector, string));
}

id PasteboardItems(id self, SEL) {
    const auto& client = static_cast<PasteboardObject*>(CFRuntimeObjectOf(self))->client;
    const CFMutableArrayRef items =
        CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
    pbserver::ItemID item = 0;
    // Walks indices until ItemAt fails, e.g. three items give views for 1, 2 and 3 and stop at 4.
    // Each view is autoreleased by NewItemView and retained by the array through
    // kCFTypeArrayCallBacks.
    for (std::size_t index = 1; client->ItemAt(index, item) == 0; ++index) {
        CFArrayAppendValue(items, NewItemView(client, item));
    }
    // The array's creation reference goes to the autorelease pool, so the caller does not own it.
    return objc_autorelease(AsID(items));
}

BOOL WriteObjects(id self, SEL selector, id objects) {
    RequireArgumentType(self, selector, objects, CFArrayGetTypeID());
    pbserver::Client& client = Client(self);
    // A nil array, or a client that is not owner, answers NO without writing.
    if (objects == nullptr || !client.IsOwner()) return NO;
    const auto array = AsCF<CFArrayRef>(objects);
    const CFIndex count = CFArrayGetCount(array);
    // Every element is checked before anything is written, so one view or foreign object in the
    // array means nothing is written and NO is answered.
    for (CFIndex index = 0; index < count; ++index) {
        if (!IsOwnItem(AsID(CFArrayGetValueAtIndex(array, index)))) return NO;
    }
    for (CFIndex index = 0; index < count; ++index)
        WriteOwnItem(client, AsID(CFArrayGetValueAtIndex(array, index)));
    return YES;
}

}  // namespace

// NSObject must already be registered: objc_getClass would answer Nil and DefineClass would then
// make NSPasteboard the root.
void DefinePasteboardClass() {
    const Class cls =
        DefineClass("NSPasteboard", objc_getClass("NSObject"), PasteboardObject::TypeID());
    AddClassMethod(cls, "pasteboardWithName:", PasteboardWithName);
    AddInstanceMethod(cls, "clearContents", ClearContents);
    AddInstanceMethod(cls, "declareTypes:owner:", DeclareTypes);
    AddInstanceMethod(cls, "changeCount", ChangeCount);
    AddInstanceMethod(cls, "name", Name);
    AddInstanceMethod(cls, "types", Types);
    AddInstanceMethod(cls, "dataForType:", DataForType);
    AddInstanceMethod(cls, "stringForType:", StringForType);
    AddInstanceMethod(cls, "setData:forType:", SetDataForType);
    AddInstanceMethod(cls, "setString:forType:", SetStringForType);
    AddInstanceMethod(cls, "pasteboardItems", PasteboardItems);
    AddInstanceMethod(cls, "writeObjects:", WriteObjects);
}

}  // namespace objc_internal
