#pragma once
// What the application knows about itself.

#include <string>

namespace framework {

// The short version string ("1.0"): the project's version, compiled in.
std::string ApplicationShortVersion();

}  // namespace framework
