/*
 * Sends the pasteboard-item messages through Message. Types and strings go in as temporary Core
 * Foundation strings. Answers come back as text, or as data and array wrappers that retain the
 * object. The default constructor builds a fresh item with `alloc` and then `init`, and adopts the
 * retain they hand back.
 */
#include "wrappers/Cocoa/NSPasteboardItem.h"

#include "wrappers/Cocoa/Message.h"
#include "wrappers/CoreFoundation/CFString.h"

namespace Cocoa {
// `init` is sent to the object `alloc` returned. true hands the wrapper that retain, so no extra
// `retain` is sent.
NSPasteboardItem::NSPasteboardItem() : NSObject(Initialize(Allocate("NSPasteboardItem")), true) {}

std::string NSPasteboardItem::AvailableTypeFromArray(const NSArray& types) const {
    // A nil answer, meaning none of the types is held, gives empty text.
    return TextOf(Message(_id, "availableTypeFromArray:", Arg(types)));
}

framework::Ref<NSData> NSPasteboardItem::DataForType(const std::string& type) const {
    const id data = Message(_id, "dataForType:", Arg(CoreFoundation::CFString(type)));
    if (!data) return nullptr;
    // The data is not owned by the caller, so the data wrapper takes its own retain.
    return framework::Ref<NSData>::Make((CFTypeRef) data, false);
}

id NSPasteboardItem::PropertyList(const std::string& type) const {
    // Handed back as Cocoa answered it, with no retain and no wrapper.
    return Message(_id, "propertyListForType:", Arg(CoreFoundation::CFString(type)));
}

bool NSPasteboardItem::SetDataForType(const std::string& type, const NSData& data) {
    return Message<BOOL>(_id, "setData:forType:", Arg(data), Arg(CoreFoundation::CFString(type)));
}

bool NSPasteboardItem::SetPropertyListForType(const std::string& type,
                                              const NSObject& propertyList) {
    // The raw object goes as the argument, so a wrapper that holds nothing passes nil.
    return Message<BOOL>(_id, "setPropertyList:forType:", propertyList.Id(),
                         Arg(CoreFoundation::CFString(type)));
}

bool NSPasteboardItem::SetStringForType(const std::string& value, const std::string& type) {
    return Message<BOOL>(_id, "setString:forType:", Arg(CoreFoundation::CFString(value)),
                         Arg(CoreFoundation::CFString(type)));
}

std::string NSPasteboardItem::StringForType(const std::string& type) const {
    return TextOf(Message(_id, "stringForType:", Arg(CoreFoundation::CFString(type))));
}

framework::Ref<NSArray> NSPasteboardItem::Types() const {
    return framework::Ref<NSArray>::Make(Message(_id, "types"));
}

}  // namespace Cocoa
