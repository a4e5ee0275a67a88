/*
 * Runs the program through standard input and output. Alerts write their text and read one line;
 * the choosers read paths until one resolves to an existing item of the requested kind. Progress
 * goes to descriptor 2 through a TerminalProgressLine guarded by a mutex, and is wiped before
 * every alert and prompt.
 */
#include "platform/framework/TerminalUserInterface.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace framework {
namespace {

// The absolute, resolved path of an existing folder (or, with `folder` false, of an existing
// item that is not a folder), or nothing.
Ref<FolderItem> ExistingItem(const std::string& path, bool folder) {
    // A path containing a NUL would be cut short as a C string, so it is refused.
    if (path.find('\0') != std::string::npos) return nullptr;
    // realpath resolves links and relative parts, and fails on a missing item; the deleter frees
    // its malloc'd result.
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                         std::free);
    struct stat info;
    // The item's kind must match `folder`: a folder is refused when a file is asked for, and the
    // reverse.
    if (!resolved || ::stat(resolved.get(), &info) != 0 || S_ISDIR(info.st_mode) != folder)
        return nullptr;
    return Ref<FolderItem>::Make(resolved.get());
}

// The path a user means by a typed line: without one pair of quotes around it (and the
// blanks a drag and drop adds after them), with a leading "~" made the home folder.
std::string TypedPath(const std::string& line) {
    std::string path = line;
    // Trailing blanks are skipped to find the closing quote. For "'/tmp/a b' ", end is 9 and the
    // quotes match, so substr(1, 8) gives "/tmp/a b"; end > 0 keeps a lone quote from counting as
    // a pair.
    const auto end = path.find_last_not_of(" \t\r");
    if (end != std::string::npos && end > 0 && (path[0] == '\'' || path[0] == '"') &&
        path[end] == path[0])
        path = path.substr(1, end - 1);
    // Only a lone "~" or "~/…" is expanded, and only when a home folder is found; otherwise the
    // path stays as typed.
    if (path == "~" || path.starts_with("~/")) {
        if (const auto home = HomeFolder()) path = home->NativePath() + path.substr(1);
    }
    return path;
}

// A caption without its mnemonic mark; the mnemonic letter, in lower case, in `key`.
std::string Plain(const std::string& caption, char& key) {
    std::string plain;
    key = 0;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        // "&&" yields a literal "&", and a trailing "&" is kept as is. For "&Choose a Store...",
        // key becomes 'c' and the plain caption is "Choose a Store...".
        if (caption[i] == '&' && i + 1 < caption.size()) {
            ++i;
            if (caption[i] != '&')
                key = static_cast<char>(std::tolower(static_cast<unsigned char>(caption[i])));
        }
        plain += caption[i];
    }
    return plain;
}

}  // namespace

int TerminalUserInterface::Run(Application&, Window& window) {
    window.Event_Open();
    return mExitCode;
}

void TerminalUserInterface::ShowMessage(const std::string& text) { ShowAlert(Alert{text}); }

void TerminalUserInterface::ShowAlert(const Alert& alert) {
    WriteAlert(alert);
    std::string line;
    std::getline(mInput, line);
}

void TerminalUserInterface::WriteAlert(const Alert& alert) {
    mProgress.Clear();
    mOutput << alert.text << '\n';
    std::istringstream details(alert.details);
    for (std::string line; std::getline(details, line);) mOutput << "  " << line << '\n';
    mOutput << std::flush;
}

std::size_t TerminalUserInterface::AskAlert(const Alert& alert) {
    // With fewer than two buttons there is nothing to choose, so the alert is only shown.
    if (alert.buttons.size() < 2) {
        ShowAlert(alert);
        return alert.defaultButton;
    }
    WriteAlert(alert);
    // "(Enter: OK, c: Choose a Store...)": the default button answers any other line.
    std::vector<std::pair<char, std::string>> keys;
    std::string choices;
    for (std::size_t i = 0; i < alert.buttons.size(); ++i) {
        char key;
        const std::string caption = Plain(alert.buttons[i], key);
        keys.emplace_back(key, caption);
        const std::string name = i == alert.defaultButton ? "Enter" : std::string(1, key);
        choices += (choices.empty() ? "(" : ", ") + name + ": " + caption;
    }
    mOutput << choices << ")" << std::endl;
    std::string line;
    std::getline(mInput, line);
    // A button is pressed by a one-letter line matching its mnemonic in any case, or by its exact
    // plain caption. The default is skipped here because any unmatched line returns it anyway.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const bool byKey = keys[i].first != 0 && line.size() == 1 &&
                           std::tolower(static_cast<unsigned char>(line[0])) == keys[i].first;
        if (i != alert.defaultButton && (byKey || line == keys[i].second)) return i;
    }
    return alert.defaultButton;
}

Ref<FolderItem> TerminalUserInterface::SelectFolder() { return AskPath("Folder", true); }

Ref<FolderItem> TerminalUserInterface::SelectFile(const FileChoice&) {
    return AskPath("File", false);
}

Ref<FolderItem> TerminalUserInterface::AskPath(const std::string& kind, bool folder) {
    mProgress.Clear();
    for (;;) {
        mOutput << kind << ": " << std::flush;
        std::string line;
        // The end of input or an empty line cancels with an empty Ref.
        if (!std::getline(mInput, line) || line.empty()) return nullptr;
        if (auto item = ExistingItem(TypedPath(line), folder)) return item;
        mOutput << (folder ? "Not a folder: " : "Not a file: ") << line << std::endl;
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
    // The wipe happens under the same lock as redraws, so the stopping text never lands on a
    // progress line drawn from another thread.
    mProgress.Clear();
    UserInterface::ShowStopping(text);
}

}  // namespace framework
