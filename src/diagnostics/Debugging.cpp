#include "diagnostics/Debugging.h"

#include <string>

#include "platform/framework/ApplicationInfo.h"
#include "platform/framework/Date.h"
#include "platform/framework/NoDestructor.h"
#include "platform/framework/Streams.h"
#include "platform/framework/SystemLog.h"
#include "platform/framework/Text.h"

namespace Debugging {
namespace {

// Process-wide, set on first use and never reset (main thread only, so no lock).
// "Snip.log"; looked up again while unset.
framework::Ref<framework::FolderItem>& LogFile() {
    static framework::NoDestructor<framework::Ref<framework::FolderItem>> file;
    return *file;
}

// The last message LogError passed on.
std::string& PreviousError() {
    static framework::NoDestructor<std::string> message;
    return *message;
}

}  // namespace

void LogError(std::string_view message) {
    if (framework::EqualsIgnoreCase(message, PreviousError())) return;
    LogToFile("[Error] " + std::string(message));
    PreviousError() = message;
}

void LogToFile(std::string_view message) {
    try {
        const std::string trimmed = framework::TrimRight(message);
        framework::SystemDebugLog(trimmed);
        auto& logFile = LogFile();
        if (!logFile) logFile = outputFolder()->Child("Snip.log");
        const framework::Date now;
        // Opened and closed for every line, so that each line is on disk when we return.
        const auto stream = logFile->AppendToTextFile();
        stream->Write(now.SQLDateTime() + " (v" + framework::ApplicationShortVersion() + ") " +
                      framework::ReplaceLineEndings(trimmed, "\n") + "\n");
        stream->Close();
    } catch (const framework::RuntimeException&) {
        // No log folder, or the file cannot be written: the line is lost, the caller goes on.
    }
}

void DebugLog(std::string_view) {}

framework::Ref<framework::FolderItem> outputFolder() {
    // A bare name resolves beside the application. Looked up once, also when it is missing;
    // the folder is never created: only where somebody made it is there a log file.
    static const framework::NoDestructor<framework::Ref<framework::FolderItem>> folder(
        framework::GetFolderItem("Pastello Converter.log"));
    return *folder;
}

}  // namespace Debugging
