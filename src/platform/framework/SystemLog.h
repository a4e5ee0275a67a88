#pragma once
// The system debug log: syslog, facility user, priority debug, identity
// "Pastello Converter". A message goes out as it is, one log entry each, and the log adds
// its own time stamp; syslog takes C strings, so a NUL byte ends the entry. Nothing about
// sending it can fail in a way the caller sees.

#include <functional>
#include <string_view>

namespace framework {

void SystemDebugLog(std::string_view message);

// Where SystemDebugLog sends its messages. By default they go to syslog; a test installs
// its own destination to see what reached the log, and an empty one restores syslog.
// Returns the destination it replaces.
using SystemLogDestination = std::function<void(std::string_view message)>;
SystemLogDestination SetSystemLogDestination(SystemLogDestination destination);

}  // namespace framework
