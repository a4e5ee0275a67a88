#pragma once
// The system's diagnostic output: errors go to the system debug log and, when a folder
// "Pastello Converter.log" stands beside the application, as stamped lines to its
// "Snip.log". Logging never fails in a way the caller sees.

#include <string_view>

#include "platform/framework/FolderItem.h"

namespace Debugging {

void LogError(std::string_view message);
void LogToFile(std::string_view message);
void DebugLog(std::string_view message);
framework::Ref<framework::FolderItem> outputFolder();

}  // namespace Debugging
