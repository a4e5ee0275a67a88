#pragma once
// The user interface back end for a terminal, used when no display is available.
//
// - A message box writes its text and a line break to standard output, then reads one line
//   from standard input; any line, or the end of input, dismisses it. An alert's informative
//   text follows its text, each of its lines indented by two blanks, so that the reason under
//   a message reads as part of it.
// - The folder chooser writes a short prompt and reads one line: the path of a folder,
//   absolute or relative to the working directory. An empty line or the end of input
//   cancels. A leading "~/" (or a lone "~") stands for the home folder, and one pair of
//   quotes around the path, single or double, is removed, with the blanks after it: a file
//   manager's drag and drop pastes a path that way. A path that is not an existing folder
//   (a link to one counts as one) is refused with a short message and asked for again. The
//   chosen folder is given by its resolved absolute path. The file chooser is the same, with
//   the prompt "File: ", for an existing file that is not a folder; it offers every file.
// - A message box with buttons of its own lists them after its text, as "(Enter: OK,
//   c: Choose a Store...)": a line of a button's mnemonic letter or caption presses it, any
//   other line the default one. ShowFinished shows nothing: the program ends quietly.
// - Progress is one line on standard error while it is a terminal (TerminalProgressLine),
//   wiped before a message or the folder prompt; nothing else shows it. That work is
//   stopping is a line of its own on standard error, terminal or not, written at once from
//   whichever thread tells it; the progress line goes on below it.
// - There is no window on screen and so nothing for an event loop to wait for: Run shows
//   nothing, runs the window's open handler once and ends when it returns, with the exit
//   code of the last quit request (0 when there was none).

#include <istream>
#include <mutex>
#include <ostream>

#include "platform/framework/TerminalProgressLine.h"
#include "platform/framework/UserInterface.h"

namespace framework {

class TerminalUserInterface : public UserInterface {
public:
    TerminalUserInterface(std::istream& input, std::ostream& output)
        : mInput(input), mOutput(output), mProgress(2) {}

    int Run(Application& app, Window& window) override;
    void ShowMessage(const std::string& text) override;
    void ShowAlert(const Alert& alert) override;
    std::size_t AskAlert(const Alert& alert) override;
    Ref<FolderItem> SelectFolder() override;
    Ref<FolderItem> SelectFile(const FileChoice& choice) override;
    void Quit(int exitCode) override { mExitCode = exitCode; }
    void ShowProgress(const std::string& text, std::int64_t done, std::int64_t total) override;
    void EndProgress() override;
    void ShowStopping(const std::string& text) override;

private:
    // Writes the alert's text and its informative text, indented, after wiping the progress.
    void WriteAlert(const Alert& alert);
    // Asks for the path of an existing folder, or of a file, until one is typed or the user
    // cancels; `kind` is the prompt.
    Ref<FolderItem> AskPath(const std::string& kind, bool folder);

    std::istream& mInput;
    std::ostream& mOutput;
    std::mutex mProgressLock;  // ShowStopping may come from another thread
    TerminalProgressLine mProgress;
    int mExitCode = 0;
};

}  // namespace framework
