#pragma once
// String constants that Cocoa exports by name.

#include <string>
#include <string_view>

namespace Cocoa {

// The value of the string constant of that name that the bundle "com.apple.Cocoa"
// exports; empty when the bundle or the name is missing.
std::string StringConstant(std::string_view name);

}  // namespace Cocoa
