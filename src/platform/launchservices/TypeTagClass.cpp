/*
 * Maps class-name strings to TagClass by exact, case-sensitive comparison, and compares two tags
 * by their class: OSTypes and pasteboard names byte for byte, all other classes ignoring letter
 * case.
 */
#include "platform/launchservices/TypeTagClass.h"

#include "platform/framework/Text.h"

namespace launchservices {

std::optional<TagClass> TagClassNamed(std::string_view className) {
    if (className == "public.filename-extension") return TagClass::FilenameExtension;
    if (className == "com.apple.ostype") return TagClass::OSType;
    if (className == "public.mime-type") return TagClass::MIMEType;
    if (className == "com.apple.nspboard-type") return TagClass::NSPboardType;
    if (className == "public.url-scheme") return TagClass::URLScheme;
    return std::nullopt;
}

bool TagsEqual(TagClass tagClass, std::string_view a, std::string_view b) noexcept {
    if (tagClass == TagClass::OSType || tagClass == TagClass::NSPboardType) return a == b;
    return framework::EqualsIgnoreCase(a, b);
}

}  // namespace launchservices
