// The questions UTI_Conversion puts to the system's type-identifier service, and the
// tag-class constants it reads from the system's Core Foundation bundle.

#include "platform/corefoundation/CFBundle.h"
#include "platform/launchservices/UTType.h"
#include "types/OSTypeUtilities.h"
#include "types/UTI_Conversion.h"
#include "wrappers/CoreFoundation/CFText.h"

namespace UTI_Conversion {

using CoreFoundation::TakeText;
using CoreFoundation::TemporaryString;

std::int32_t DynamicUTIToScrapType(std::string_view uti) {
    // Kept for the run even when empty; then the system answers nothing.
    static const std::string asOStype = StringConstant("kUTTagClassOSType");
    const std::string tag =
        TakeText(UTTypeCopyPreferredTagWithClass(TemporaryString(uti), TemporaryString(asOStype)));
    return OSTypeUtilities::OSType(tag);
}

std::string DynamicScrapTypeToUTI(std::int32_t code) {
    static const std::string theType = StringConstant("kUTTagClassOSType");
    return TakeText(UTTypeCreatePreferredIdentifierForTag(
        TemporaryString(theType), TemporaryString(OSTypeUtilities::OSType(code, false)), nullptr));
}

std::string StringConstant(std::string_view name) {
    // Not owned: the system keeps its bundles for the life of the process.
    static const CFBundleRef b =
        CFBundleGetBundleWithIdentifier(TemporaryString("com.apple.CoreFoundation"));
    if (!b) return {};
    const void* address = CFBundleGetDataPointerForName(b, TemporaryString(name));
    if (!address) return {};
    const CFStringRef constant = *static_cast<const CFStringRef*>(address);
    if (!constant) return {};
    CFRetain(constant);
    return TakeText(constant);
}

bool UTIConformsTo(std::string_view uti, std::string_view conformsTo) {
    return UTTypeConformsTo(TemporaryString(uti), TemporaryString(conformsTo));
}

}  // namespace UTI_Conversion
