// What NSPasteboard and NSPasteboardItem share: type names and the values of flavors.

#include "platform/objc/CocoaPasteboard.h"

#include "platform/corefoundation/CFArray.h"
#include "platform/corefoundation/CFData.h"
#include "platform/corefoundation/CFStringConvenience.h"
#include "platform/objc/ClassBuilding.h"
#include "platform/objc/Exception.h"
#include "platform/pasteboard/CocoaTypes.h"

namespace objc_internal {

std::string FlavorTypeOf(id receiver, SEL selector, id typeName) {
    // The class check comes before any conversion, so an object of another type raises here.
    RequireArgumentType(receiver, selector, typeName, CFStringGetTypeID());
    const std::optional<std::string> uti =
        pbserver::UTIForCocoaType(CFStringToUTF8(AsCF<CFStringRef>(typeName)));
    if (!uti)
        Raise(NSInvalidArgumentException,
              MethodName(receiver, selector) + ": no type for the type name");
    return *uti;
}

id DataOfFlavor(const pbserver::Bytes& data) {
    // Bytes is a shared pointer; null means the flavor has no data, and nil is handed back.
    if (!data) return nullptr;
    // The autorelease takes over the one retain that the Create call gives.
    return objc_autorelease(AsID(CFDataCreateWithSharedBytes(data)));
}

id StringOfFlavor(const pbserver::Bytes& data) {
    if (!data) return nullptr;
    // CFStringCreateWithBytes returns null for bytes that are not valid UTF-8, so such data reads
    // as nil.
    return objc_autorelease(AsID(
        CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(data->data()),
                                static_cast<CFIndex>(data->size()), kCFStringEncodingUTF8, false)));
}

id TypeArrayOf(const std::vector<pbserver::Flavor>& flavors) {
    const CFMutableArrayRef types =
        CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
    for (const std::string& type : pbserver::CocoaTypeList(flavors)) {
        const CFStringRef name = CFStringCreateWithUTF8(type);
        CFArrayAppendValue(types, name);
        // The array holds its own retain on each name through kCFTypeArrayCallBacks, so the
        // created name's retain is released at once.
        CFRelease(name);
    }
    return objc_autorelease(AsID(types));
}

pbserver::Bytes BytesOfData(id receiver, SEL selector, id data) {
    RequireArgumentType(receiver, selector, data, CFDataGetTypeID());
    // Nil passes the type check above and then gives null bytes.
    if (data == nullptr) return nullptr;
    return CFDataCopySharedBytes(AsCF<CFDataRef>(data));
}

pbserver::Bytes BytesOfString(id receiver, SEL selector, id string) {
    RequireArgumentType(receiver, selector, string, CFStringGetTypeID());
    if (string == nullptr) return nullptr;
    // The UTF-8 text is copied into a new shared string.
    return std::make_shared<const std::string>(CFStringToUTF8(AsCF<CFStringRef>(string)));
}

}  // namespace objc_internal
