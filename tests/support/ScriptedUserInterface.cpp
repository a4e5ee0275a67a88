/*
 * Implements the test user interface. Each dialog, chooser, open and quit call appends a line to
 * Events, and where a choice is needed it takes the next scripted answer from the front of its
 * queue, so answers are used in call order. AskAlert and ShowFinished share Answer, which maps a
 * pressed caption to that button's index. Run only stores the menu bars and fires the window's
 * open handler, which drives the calls that follow. Quit merely records the exit code that Run
 * then returns.
 */
#include "support/ScriptedUserInterface.h"

#include <algorithm>
#include <stdexcept>

namespace testing_support {

int ScriptedUserInterface::Run(framework::Application& app, framework::Window& window) {
    AppMenuBar = app.MenuBar;
    WindowMenuBar = window.MenuBar;
    window.Event_Open();
    return mExitCode;
}

void ScriptedUserInterface::ShowMessage(const std::string& text) {
    Events.push_back("message: " + text);
}

std::size_t ScriptedUserInterface::Answer(const std::string& kind, const framework::Alert& alert) {
    std::string buttons;
    // Joins captions with '|', e.g. {"OK", "&Cancel"} gives "OK|&Cancel".
    for (const auto& button : alert.buttons) buttons += (buttons.empty() ? "" : "|") + button;
    Events.push_back(kind + ": " + alert.text + " [" + buttons + "]");
    if (ButtonAnswers.empty()) return alert.defaultButton;
    const std::string pressed = ButtonAnswers.front();
    ButtonAnswers.pop_front();
    const auto found = std::find(alert.buttons.begin(), alert.buttons.end(), pressed);
    // A scripted caption that this box lacks is a mistake in the test, so it fails loudly instead
    // of picking some button.
    if (found == alert.buttons.end()) throw std::logic_error("no button " + pressed);
    return static_cast<std::size_t>(found - alert.buttons.begin());
}

std::size_t ScriptedUserInterface::AskAlert(const framework::Alert& alert) {
    return Answer("ask", alert);
}

std::size_t ScriptedUserInterface::ShowFinished(const framework::Alert& alert) {
    return Answer("finished", alert);
}

framework::Ref<framework::FolderItem> ScriptedUserInterface::SelectFolder() {
    Events.push_back("choose folder");
    if (FolderAnswers.empty()) return nullptr;
    auto answer = FolderAnswers.front();
    FolderAnswers.pop_front();
    return answer;
}

framework::Ref<framework::FolderItem> ScriptedUserInterface::SelectFile(
    const framework::FileChoice& choice) {
    Events.push_back("choose file");
    FileChoices.push_back(choice);
    if (FileAnswers.empty()) return nullptr;
    auto answer = FileAnswers.front();
    FileAnswers.pop_front();
    return answer;
}

void ScriptedUserInterface::Quit(int exitCode) {
    Events.push_back("quit " + std::to_string(exitCode));
    mExitCode = exitCode;
}

// Recorded, and answered as a desktop that opened it.
bool ScriptedUserInterface::OpenWithDesktop(const std::string& path) {
    Events.push_back("open " + path);
    if (OnOpen) OnOpen(path);
    return true;
}

}  // namespace testing_support
