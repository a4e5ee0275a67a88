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

}  // namespace

int TerminalUserInterface::Run(Application&, Window& window) {
    window.Event_Open();
    return mExitCode;
}

void TerminalUserInterface::ShowMessage(const std::string& text) {
    mOutput << text << std::endl;
    std::string line;
    std::getline(mInput, line);
}

Ref<FolderItem> TerminalUserInterface::SelectFolder() {
    for (;;) {
        mOutput << "Folder: " << std::flush;
        std::string line;
        if (!std::getline(mInput, line) || line.empty()) return nullptr;
        if (auto folder = ExistingFolder(line)) return folder;
        mOutput << "Not a folder: " << line << std::endl;
    }
}

}  // namespace framework
