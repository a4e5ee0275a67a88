/*
 * Builds the shared menu bar. One instance is made on first use and kept in a static holder. The
 * constructor fills it with the File menu, whose index item runs IndexChosenExportFolder, and then
 * the Edit menu.
 */
#include "shell/MenuBar1.h"

#include "platform/framework/NoDestructor.h"
#include "shell/IndexExportFolder.h"

namespace {

std::shared_ptr<MenuBar1>& SharedInstance() {
    // The holder is made once, on the first call. ReleaseInstance resets the pointer, so a later
    // Instance builds a new bar.
    static framework::NoDestructor<std::shared_ptr<MenuBar1>> instance;
    return *instance;
}

}  // namespace

MenuBar1::MenuBar1() {
    Untitled0();
    Untitled1();
}

std::shared_ptr<MenuBar1> MenuBar1::Instance() {
    auto& instance = SharedInstance();
    if (!instance) instance = std::make_shared<MenuBar1>();
    return instance;
}

void MenuBar1::ReleaseInstance() { SharedInstance().reset(); }

void MenuBar1::Untitled0() {
    Append(std::make_shared<framework::MenuItem>("FileMenu", "&File"));
    // Items go into the menu found by the name "FileMenu", the name just given to Append.
    const auto fileMenu = Child("FileMenu");
    auto index = std::make_shared<framework::MenuItem>("FileIndexExportFolder",
                                                       "&Index an Export Folder\u2026");
    index->Action = IndexChosenExportFolder;
    fileMenu->Append(std::move(index));
    fileMenu->Append(std::make_shared<framework::MenuItem>("UntitledSeparator", "-"));
    fileMenu->Append(std::make_shared<framework::QuitMenuItem>("FileQuit", "&Quit", "Cmd+Q"));
}

void MenuBar1::Untitled1() {
    Append(std::make_shared<framework::MenuItem>("EditMenu", "&Edit"));
    const auto editMenu = Child("EditMenu");
    const framework::MenuItem items[] = {
        {"EditUndo", "&Undo", "Cmd+Z"},   {"UntitledMenu1", "-"},
        {"EditCut", "Cu&t", "Cmd+X"},     {"EditCopy", "&Copy", "Cmd+C"},
        {"EditPaste", "&Paste", "Cmd+V"}, {"EditClear", "&Delete"},
        {"UntitledMenu0", "-"},           {"EditSelectAll", "Select &All", "Cmd+A"},
    };
    // Each array entry is copied into a new shared item, appended in order.
    for (const auto& item : items) editMenu->Append(std::make_shared<framework::MenuItem>(item));
}
