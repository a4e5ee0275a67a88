#pragma once
// A user interface back end for tests: it answers the folder chooser from a list the test
// gives, and records what the program showed, in order:
//   "message: <text>", "choose folder", "open <path>", "quit <exit code>".
// Run runs the window's open handler once and returns the last quit's exit code (0 when
// there was none); runtime errors pass on to the test.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/framework/UserInterface.h"

namespace testing_support {

class ScriptedUserInterface : public framework::UserInterface {
public:
    int Run(framework::Application& app, framework::Window& window) override;
    void ShowMessage(const std::string& text) override;
    framework::Ref<framework::FolderItem> SelectFolder() override;
    void Quit(int exitCode) override;
    bool OpenWithDesktop(const std::string& path) override;

    // The chooser's answers in order; nothing, or no answer left, is a cancel.
    std::deque<framework::Ref<framework::FolderItem>> FolderAnswers;
    std::vector<std::string> Events;
    // The menu bars that the application and the window of the last Run had.
    std::shared_ptr<framework::MenuBar> AppMenuBar;
    std::shared_ptr<framework::MenuBar> WindowMenuBar;

private:
    int mExitCode = 0;
};

}  // namespace testing_support
