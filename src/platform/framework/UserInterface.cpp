/*
 * Keeps the current back end in one shared pointer that SetUserInterface replaces, and routes the
 * free functions (MsgBox, AskAlert, SelectFolder, Quit and the rest) to it through
 * CurrentUserInterface. The default bodies of UserInterface's optional methods do the least they
 * can: an alert falls back to a plain message, a question is answered by its default button, and
 * choosing a file gives nothing. RunApplication turns an uncaught RuntimeException into a line on
 * standard error and exit code 1.
 */
#include "platform/framework/UserInterface.h"

#include <iostream>

namespace framework {
namespace {

// A function-local static, so the pointer exists on first use whatever order static objects are
// built in.
std::shared_ptr<UserInterface>& Current() {
    static std::shared_ptr<UserInterface> ui;
    return ui;
}

}  // namespace

// Depth first: each child is matched before its own subtree, and an earlier child's whole subtree
// before later siblings. The item itself is never matched.
std::shared_ptr<MenuItem> MenuItem::Child(const std::string& name) const {
    for (const auto& child : mChildren) {
        if (child->Name == name) return child;
        if (auto found = child->Child(name)) return found;
    }
    return nullptr;
}

void UserInterface::ShowAlert(const Alert& alert) { ShowMessage(alert.text); }
std::size_t UserInterface::AskAlert(const Alert& alert) {
    // Virtual call, so a back end that overrides ShowAlert but not AskAlert still shows its own
    // alert.
    ShowAlert(alert);
    return alert.defaultButton;
}
Ref<FolderItem> UserInterface::SelectFile(const FileChoice&) { return nullptr; }
void UserInterface::ShowStopped(const Alert& alert) { std::cerr << alert.text << std::endl; }
std::size_t UserInterface::ShowFinished(const Alert& alert) { return alert.defaultButton; }
void UserInterface::ShowStopping(const std::string& text) { std::cerr << text << std::endl; }
void UserInterface::ShowProgress(const std::string&, std::int64_t, std::int64_t) {}
void UserInterface::EndProgress() {}
void UserInterface::NameProgress(const std::string&) {}
bool UserInterface::CancelRequested() { return false; }
bool UserInterface::OpenWithDesktop(const std::string&) { return false; }

void SetUserInterface(std::shared_ptr<UserInterface> ui) { Current() = std::move(ui); }

UserInterface& CurrentUserInterface() {
    // Every free function below comes through here, so each throws when no back end was set.
    if (!Current()) throw NilObjectException("No user interface");
    return *Current();
}

int RunApplication(Application& app, Window& window) {
    try {
        return CurrentUserInterface().Run(app, window);
    } catch (const RuntimeException& error) {
        std::cerr << "Unhandled runtime error " << error.FullTypeName();
        if (!error.Message().empty()) std::cerr << ": " << error.Message();
        std::cerr << std::endl;
        return 1;
    }
}

void MsgBox(const std::string& text) { CurrentUserInterface().ShowMessage(text); }
void MsgBox(const Alert& alert) { CurrentUserInterface().ShowAlert(alert); }
std::size_t AskAlert(const Alert& alert) { return CurrentUserInterface().AskAlert(alert); }
Ref<FolderItem> SelectFolder() { return CurrentUserInterface().SelectFolder(); }
Ref<FolderItem> SelectFile(const FileChoice& choice) {
    return CurrentUserInterface().SelectFile(choice);
}
void Quit(int exitCode) { CurrentUserInterface().Quit(exitCode); }
bool OpenWithDesktop(const std::string& path) {
    return CurrentUserInterface().OpenWithDesktop(path);
}

}  // namespace framework
