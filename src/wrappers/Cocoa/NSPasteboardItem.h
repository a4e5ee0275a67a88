#pragma once
// Cocoa.NSPasteboardItem: a wrapper of one Cocoa pasteboard item.

#include <string>

#include "platform/framework/Ref.h"
#include "wrappers/Cocoa/NSArray.h"
#include "wrappers/Cocoa/NSData.h"
#include "wrappers/Cocoa/NSObject.h"

namespace Cocoa {

class NSPasteboardItem : public NSObject {
public:
    // A new empty item (`alloc`, `init`), owned by the wrapper.
    NSPasteboardItem();
    NSPasteboardItem(id object, bool hasOwnership) : NSObject(object, hasOwnership) {}

    // The first of the types that the item holds, in the array's order; empty for none.
    std::string AvailableTypeFromArray(const NSArray& types) const;
    // Nothing when the item has no data of that type.
    framework::Ref<NSData> DataForType(const std::string& type) const;
    // The property-list object, not owned by the caller; nil for none.
    id PropertyList(const std::string& type) const;
    bool SetDataForType(const std::string& type, const NSData& data);
    bool SetPropertyListForType(const std::string& type, const NSObject& propertyList);
    bool SetStringForType(const std::string& value, const std::string& type);
    // Empty when the item has no string of that type.
    std::string StringForType(const std::string& type) const;
    framework::Ref<NSArray> Types() const;
};

}  // namespace Cocoa
