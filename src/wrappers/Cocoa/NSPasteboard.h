#pragma once
// Cocoa.NSPasteboard: a wrapper of one Cocoa pasteboard. Messages raise the runtime's
// Objective-C error on a Cocoa exception, except SetString and SetData (false) and
// DataForType (logs the error, gives nothing).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/framework/Ref.h"
#include "wrappers/Cocoa/NSArray.h"
#include "wrappers/Cocoa/NSData.h"
#include "wrappers/Cocoa/NSObject.h"
#include "wrappers/Cocoa/NSPasteboardItem.h"
#include "wrappers/CoreFoundation/CFArray.h"

namespace Cocoa {

class NSPasteboard : public NSObject {
public:
    using NSObject::NSObject;

    // The pasteboard of that name, retained by the new wrapper; nothing when Cocoa has none.
    static framework::Ref<NSPasteboard> WithName(const std::string& name);
    // The system's pasteboards, by the names that Cocoa exports.
    static framework::Ref<NSPasteboard> GeneralPboard();
    static framework::Ref<NSPasteboard> FindPboard();
    static framework::Ref<NSPasteboard> FontPboard();
    static framework::Ref<NSPasteboard> RulerPboard();
    static framework::Ref<NSPasteboard> DragPboard();

    // Nothing when there is no data of the type or the message failed; a failure is logged.
    framework::Ref<NSData> DataForType(const std::string& type);
    void ClearContents();
    std::vector<framework::Ref<NSPasteboardItem>> Items();
    // The data string's bytes as the data of the type.
    bool SetData(const std::string& data, const std::string& type);
    // Empty when there is no string of the type.
    std::string StringForType(const std::string& type);
    bool WriteObjects(const CoreFoundation::CFArray& objects);
    void DeclareTypes(const std::vector<std::string>& types, id owner);
    bool SetString(const std::string& value, const std::string& type);

    std::int32_t ChangeCount() const;
    std::string Name() const;
    // A wrapper even when Cocoa answers nil; it then holds nothing.
    framework::Ref<NSArray> Types() const;
    // One line per item: the description of the item's type array.
    std::string DebugItems();

private:
    // The class object of NSPasteboard, looked up on first use.
    static Class gClassRef;
};

}  // namespace Cocoa
