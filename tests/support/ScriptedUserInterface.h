#pragma once
// A user interface back end for tests: it answers the choosers and the buttons of message
// boxes from lists the test gives, and records what the program showed, in order:
//   "message: <text>", "ask: <text> [<button>|<button>]", "finished: <text> [<button>|...]",
//   "choose folder", "choose file", "open <path>", "quit <exit code>"
// (buttons as captioned, "&" and all).
// Run runs the window's open handler once and returns the last quit's exit code (0 when
// there was none); runtime errors pass on to the test.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/framework/UserInterface.h"

namespace testing_support {

class ScriptedUserInterface : public framework::UserInterface {
public:
    int Run(framework::Application& app, framework::Window& window) override;
    void ShowMessage(const std::string& text) override;
    std::size_t AskAlert(const framework::Alert& alert) override;
    std::size_t ShowFinished(const framework::Alert& alert) override;
    framework::Ref<framework::FolderItem> SelectFolder() override;
    framework::Ref<framework::FolderItem> SelectFile(const framework::FileChoice& choice) override;
    void Quit(int exitCode) override;
    bool OpenWithDesktop(const std::string& path) override;
    // Whether Cancel is pressed in the progress dialog, asked as the work asks; never when not
    // given.
    bool CancelRequested() override { return CancelPressed && CancelPressed(); }
    std::function<bool()> CancelPressed;

    // The chooser's answers in order; nothing, or no answer left, is a cancel.
    std::deque<framework::Ref<framework::FolderItem>> FolderAnswers;
    std::deque<framework::Ref<framework::FolderItem>> FileAnswers;
    // The buttons pressed in boxes with buttons of their own, by caption; no answer left is
    // the default button.
    std::deque<std::string> ButtonAnswers;
    // Called with each path opened, after it is recorded: a test changes the files there as
    // the user might while the program waits.
    std::function<void(const std::string&)> OnOpen;
    // What each file chooser offered.
    std::vector<framework::FileChoice> FileChoices;
    std::vector<std::string> Events;
    // The menu bars that the application and the window of the last Run had.
    std::shared_ptr<framework::MenuBar> AppMenuBar;
    std::shared_ptr<framework::MenuBar> WindowMenuBar;

private:
    std::size_t Answer(const std::string& kind, const framework::Alert& alert);

    int mExitCode = 0;
};

}  // namespace testing_support
