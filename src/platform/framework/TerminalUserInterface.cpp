#include "platform/framework/TerminalUserInterface.h"

#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace framework {
namespace {

// The absolute, resolved path of an existing folder, or nothing.
Ref<FolderItem> ExistingFolder(const std::string& path) {
    if (path.find('\0') != std::string::npos) return nullptr;
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                         std::free);
    struct stat info;
    if (!resolved || ::stat(resolved.get(), &info) != 0 || !S_ISDIR(info.st_mode)) return nullptr;
    return Ref<FolderItem>::Make(resolved.get());
}

// The path a user means by a typed line: without one pair of quotes around it (and the
// blanks a drag and drop adds after them), with a leading "~" made the home folder.
std::string TypedPath(const std::string& line) {
    std::string path = line;
    const auto end = path.find_last_not_of(" \t\r");
    if (end != std::string::npos && end > 0 && (path[0] == '\'' || path[0] == '"') &&
        path[end] == path[0])
        path = path.substr(1, end - 1);
    if (path == "~" || path.starts_with("~/")) {
        if (const auto home = HomeFolder()) path = home->NativePath() + path.substr(1);
    }
    return path;
}

}  // namespace

int TerminalUserInterface::Run(Application&, Window& window) {
    window.Event_Open();
    return mExitCode;
}

void TerminalUserInterface::ShowMessage(const std::string& text) {
    mProgress.Clear();
    mOutput << text << std::endl;
    std::string line;
    std::getline(mInput, line);
}

Ref<FolderItem> TerminalUserInterface::SelectFolder() {
    mProgress.Clear();
    for (;;) {
        mOutput << "Folder: " << std::flush;
        std::string line;
        if (!std::getline(mInput, line) || line.empty()) return nullptr;
        if (auto folder = ExistingFolder(TypedPath(line))) return folder;
        mOutput << "Not a folder: " << line << std::endl;
    }
}

void TerminalUserInterface::ShowProgress(const std::string& text, std::int64_t, std::int64_t) {
    const std::lock_guard lock(mProgressLock);
    mProgress.Show(text);
}

void TerminalUserInterface::EndProgress() {
    const std::lock_guard lock(mProgressLock);
    mProgress.Clear();
}

void TerminalUserInterface::ShowStopping(const std::string& text) {
    const std::lock_guard lock(mProgressLock);
    mProgress.Clear();
    UserInterface::ShowStopping(text);
}

}  // namespace framework
