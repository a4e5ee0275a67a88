/*
 * Reads the string that the bundle "com.apple.Cocoa" exports under `name` and returns its text as
 * a std::string.
 */
#include "pasteboard/Cocoa/StringConstant.h"

#include "pasteboard/CoreFoundation/CFBundle.h"
#include "pasteboard/CoreFoundation/CFString.h"

namespace Cocoa {

std::string StringConstant(std::string_view name) {
    const auto bundle = CoreFoundation::CFBundle::NewCFBundleFromID("com.apple.Cocoa");
    return CoreFoundation::CFString(bundle->StringPointerRetained(name), true).StringValue();
}

}  // namespace Cocoa
