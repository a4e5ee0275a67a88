// The class NSPasteboardItem: items of their own, made to be written, and views of the
// items on a pasteboard. CocoaPasteboard.h has the rules.

#include <algorithm>

#include "platform/corefoundation/CFArray.h"
#include "platform/corefoundation/CFData.h"
#include "platform/corefoundation/CFRuntime.h"
#include "platform/corefoundation/CFString.h"
#include "platform/framework/Text.h"
#include "platform/objc/ClassBuilding.h"
#include "platform/objc/CocoaPasteboard.h"
#include "platform/objc/Exception.h"

namespace objc_internal {
namespace {

// One type serves two kinds of item: with a client it views a server item and reads through to the
// server; without one it keeps its flavors in own, which only such items can write.
struct ItemObject : CFRuntimeObject {
    ItemObject() : CFRuntimeObject(TypeID()) {}
    ItemObject(std::shared_ptr<pbserver::Client> serverClient, pbserver::ItemID serverItem)
        : CFRuntimeObject(TypeID()), client(std::move(serverClient)), item(serverItem) {}
    static CFTypeID TypeID() {
        static const CFTypeID typeID = CFRuntimeRegisterType("NSPasteboardItem");
        return typeID;
    }

    // A view asks the server on each call, so it follows the server's current contents; an own
    // item returns a copy of its list.
    std::vector<pbserver::Flavor> Flavors() const {
        if (!client) return own;
        std::vector<pbserver::Flavor> flavors;
        client->Flavors(item, flavors);
        return flavors;
    }
    // Null Bytes when the type is absent; own flavors match ignoring case, e.g. "public.text"
    // finds a flavor stored as "Public.Text".
    pbserver::Bytes Data(const std::string& type) const {
        pbserver::Bytes data;
        if (client) {
            client->FlavorData(item, type, data);
        } else if (const pbserver::Flavor* flavor = OwnFlavor(type)) {
            data = flavor->data;
        }
        return data;
    }
    // Views and null data answer NO. A type already present in any case has its data replaced in
    // place, keeping its first spelling and position; a new type is appended.
    BOOL Write(const std::string& type, pbserver::Bytes data) {
        if (client || !data) return NO;
        if (pbserver::Flavor* flavor = OwnFlavor(type)) {
            flavor->data = std::move(data);
        } else {
            own.push_back(pbserver::Flavor{type, std::move(data), 0, {}});
        }
        return YES;
    }
    pbserver::Flavor* OwnFlavor(std::string_view type) {
        const auto found =
            std::find_if(own.begin(), own.end(), [&](const pbserver::Flavor& flavor) {
                return framework::EqualsIgnoreCase(flavor.type, type);
            });
        return found == own.end() ? nullptr : &*found;
    }
    // Reuses the non-const search; nothing is changed through the returned pointer.
    const pbserver::Flavor* OwnFlavor(std::string_view type) const {
        return const_cast<ItemObject*>(this)->OwnFlavor(type);
    }

    // The pasteboard's item that this one views; no client for an item of its own.
    const std::shared_ptr<pbserver::Client> client;
    // Zero for an item of its own; meaningful only together with client.
    const pbserver::ItemID item = 0;
    std::vector<pbserver::Flavor> own;
};

// Unchecked cast; IsOwnItem checks the type id before calling it on an arbitrary object.
ItemObject& Item(id self) { return *static_cast<ItemObject*>(CFRuntimeObjectOf(self)); }

// Allocator for +alloc, so +[NSPasteboardItem alloc] makes an empty item of its own; views come
// only from NewItemView.
id NewOwnItem(Class) { return AsID(new ItemObject()); }

id Types(id self, SEL) { return TypeArrayOf(Item(self).Flavors()); }

// Answers the first type in the given array's order, not the item's, that the item has, ignoring
// case: asking ["b", "a"] of an item with a and b answers the caller's own "b" element. A nil
// array answers nil.
id AvailableTypeFromArray(id self, SEL selector, id types) {
    RequireArgumentType(self, selector, types, CFArrayGetTypeID());
    if (types == nullptr) return nullptr;
    // Fetched once, so every candidate is compared against the same list and a view asks the
    // server only once.
    const std::vector<pbserver::Flavor> flavors = Item(self).Flavors();
    const auto array = AsCF<CFArrayRef>(types);
    for (CFIndex index = 0; index < CFArrayGetCount(array); ++index) {
        const id name = AsID(CFArrayGetValueAtIndex(array, index));
        const std::string type = FlavorTypeOf(self, selector, name);
        if (std::any_of(flavors.begin(), flavors.end(), [&](const pbserver::Flavor& flavor) {
                return framework::EqualsIgnoreCase(flavor.type, type);
            })) {
            return name;
        }
    }
    return nullptr;
}

id DataForType(id self, SEL selector, id type) {
    return DataOfFlavor(Item(self).Data(FlavorTypeOf(self, selector, type)));
}

id StringForType(id self, SEL selector, id type) {
    return StringOfFlavor(Item(self).Data(FlavorTypeOf(self, selector, type)));
}

// A string when StringOfFlavor makes one from the bytes, otherwise data from the same bytes; no
// other property list kind is produced.
id PropertyListForType(id self, SEL selector, id type) {
    const pbserver::Bytes data = Item(self).Data(FlavorTypeOf(self, selector, type));
    const id string = StringOfFlavor(data);
    return string ? string : DataOfFlavor(data);
}

BOOL SetDataForType(id self, SEL selector, id data, id type) {
    const std::string uti = FlavorTypeOf(self, selector, type);
    return Item(self).Write(uti, BytesOfData(self, selector, data));
}

BOOL SetStringForType(id self, SEL selector, id string, id type) {
    const std::string uti = FlavorTypeOf(self, selector, type);
    return Item(self).Write(uti, BytesOfString(self, selector, string));
}

// The type is converted even when the value is nil. Only a string or data is written; nil or any
// other kind answers NO.
BOOL SetPropertyListForType(id self, SEL selector, id propertyList, id type) {
    const std::string uti = FlavorTypeOf(self, selector, type);
    if (propertyList == nullptr) return NO;
    const CFTypeID kind = CFGetTypeID(propertyList);
    if (kind == CFStringGetTypeID())
        return Item(self).Write(uti, BytesOfString(self, selector, propertyList));
    if (kind == CFDataGetTypeID())
        return Item(self).Write(uti, BytesOfData(self, selector, propertyList));
    return NO;
}

}  // namespace

// Each call makes a new, autoreleased view, so two views of one item are different objects.
id NewItemView(const std::shared_ptr<pbserver::Client>& client, pbserver::ItemID item) {
    return objc_autorelease(AsID(new ItemObject(client, item)));
}

// Checks the type id before Item, so any object may be passed; views and non-items answer false.
bool IsOwnItem(id object) {
    return object != nullptr && CFGetTypeID(object) == ItemObject::TypeID() && !Item(object).client;
}

void WriteOwnItem(pbserver::Client& client, id item) {
    // Each own item becomes a new server item, with its flavors written in the order they were
    // first set.
    const pbserver::ItemID added = client.AddItem().value();
    for (const pbserver::Flavor& flavor : Item(item).own)
        client.WriteFlavor(added, flavor.type, flavor.data);
}

// Alloc reads the allocator of the receiving class only, so NewOwnItem is what lets +alloc work
// here instead of raising.
void DefinePasteboardItemClass() {
    const Class cls = DefineClass("NSPasteboardItem", objc_getClass("NSObject"),
                                  ItemObject::TypeID(), NewOwnItem);
    AddInstanceMethod(cls, "types", Types);
    AddInstanceMethod(cls, "availableTypeFromArray:", AvailableTypeFromArray);
    AddInstanceMethod(cls, "dataForType:", DataForType);
    AddInstanceMethod(cls, "stringForType:", StringForType);
    AddInstanceMethod(cls, "propertyListForType:", PropertyListForType);
    AddInstanceMethod(cls, "setData:forType:", SetDataForType);
    AddInstanceMethod(cls, "setString:forType:", SetStringForType);
    AddInstanceMethod(cls, "setPropertyList:forType:", SetPropertyListForType);
}

}  // namespace objc_internal
