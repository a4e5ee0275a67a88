#include "support/ScriptedUserInterface.h"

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

framework::Ref<framework::FolderItem> ScriptedUserInterface::SelectFolder() {
    Events.push_back("choose folder");
    if (FolderAnswers.empty()) return nullptr;
    auto answer = FolderAnswers.front();
    FolderAnswers.pop_front();
    return answer;
}

void ScriptedUserInterface::Quit(int exitCode) {
    Events.push_back("quit " + std::to_string(exitCode));
    mExitCode = exitCode;
}

// Recorded, and answered as a desktop that opened it.
bool ScriptedUserInterface::OpenWithDesktop(const std::string& path) {
    Events.push_back("open " + path);
    return true;
}

}  // namespace testing_support
