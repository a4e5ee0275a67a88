#pragma once
// The user interface back end for a terminal, used when no display is available.
//
// - A message box writes its text and a line break to standard output, then reads one line
//   from standard input; any line, or the end of input, dismisses it.
// - The folder chooser writes a short prompt and reads one line: the path of a folder,
//   absolute or relative to the working directory. An empty line or the end of input
//   cancels. A path that is not an existing folder (a link to one counts as one) is refused
//   with a short message and asked for again. The chosen folder is given by its resolved
//   absolute path.
// - There is no window on screen and so nothing for an event loop to wait for: Run shows
//   nothing, runs the window's open handler once and ends when it returns, with the exit
//   code of the last quit request (0 when there was none).

#include <istream>
#include <ostream>

#include "platform/framework/UserInterface.h"

namespace framework {

class TerminalUserInterface : public UserInterface {
public:
    TerminalUserInterface(std::istream& input, std::ostream& output)
        : mInput(input), mOutput(output) {}

    int Run(Application& app, Window& window) override;
    void ShowMessage(const std::string& text) override;
    Ref<FolderItem> SelectFolder() override;
    void Quit(int exitCode) override { mExitCode = exitCode; }

private:
    std::istream& mInput;
    std::ostream& mOutput;
    int mExitCode = 0;
};

}  // namespace framework
