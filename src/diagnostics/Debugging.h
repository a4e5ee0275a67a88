#pragma once
// The system's diagnostic output: errors go to the system debug log and, when a folder
// "Pastello Converter.log" stands beside the application, as stamped lines to its
// "Snip.log". Logging never fails in a way the caller sees.
//
// A line of "Snip.log" is the local date and time ("2010-06-01 14:03:27"), " (v", the
// application's short version, ") ", the message with trailing white space removed and
// every line ending turned into LF, and one LF. The file is only ever appended to.

#include <string_view>

#include "platform/framework/FolderItem.h"

namespace Debugging {

// Logs "[Error] " + message, unless the message equals (ignoring case) the last one
// passed on, so that an error repeated back to back is written once.
void LogError(std::string_view message);
// Sends the trimmed message to the system debug log, then appends its line to the log
// file. Runtime errors on the way are swallowed; other exceptions pass on.
void LogToFile(std::string_view message);
// Discards the message.
void DebugLog(std::string_view message);
// The log folder beside the application, looked up on the first call; may not exist.
framework::Ref<framework::FolderItem> outputFolder();

}  // namespace Debugging
