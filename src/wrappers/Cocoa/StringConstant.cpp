/*
 * Reads a Cocoa string constant by its exported symbol name and copies out its text.
 */
#include "wrappers/Cocoa/StringConstant.h"

#include "wrappers/CoreFoundation/CFBundle.h"
#include "wrappers/CoreFoundation/CFString.h"

namespace Cocoa {

std::string StringConstant(std::string_view name) {
    const auto bundle = CoreFoundation::CFBundle::NewCFBundleFromID("com.apple.Cocoa");
    // StringPointerRetained hands over a retain, so true makes the string wrapper release it.
    return CoreFoundation::CFString(bundle->StringPointerRetained(name), true).StringValue();
}

}  // namespace Cocoa
