#pragma once
// The application's one window. It has no controls; opening it runs the whole conversion:
// open the store (or one the user chooses in place of one missing, or of a named one that was
// refused), ask for a destination folder, export, say how it ended (EndOfExport.h), quit.

#include <memory>

#include "platform/framework/UserInterface.h"
#include "shell/CommandLine.h"

class Window1 : public framework::Window {
public:
    // Attaches the shared menu bar and applies the window's settings.
    Window1();

    void Layout();
    void CreateControls();

    // The menu items of the window's menu bar, by name.
    std::shared_ptr<framework::MenuItem> EditMenu() const;
    std::shared_ptr<framework::MenuItem> EditSelectAll() const;
    std::shared_ptr<framework::MenuItem> UntitledMenu0() const;
    std::shared_ptr<framework::MenuItem> EditClear() const;
    std::shared_ptr<framework::MenuItem> EditPaste() const;
    std::shared_ptr<framework::MenuItem> EditCopy() const;
    std::shared_ptr<framework::MenuItem> EditCut() const;
    std::shared_ptr<framework::MenuItem> UntitledMenu1() const;
    std::shared_ptr<framework::MenuItem> EditUndo() const;
    std::shared_ptr<framework::MenuItem> FileMenu() const;
    std::shared_ptr<framework::QuitMenuItem> FileQuit() const;

    void Event_Open() override;

    // What the command line asked for: the store to convert, and with an output folder the
    // flow that exports there without asking (ExportWithoutAsking.h).
    CommandLine Options;

private:
    std::shared_ptr<framework::MenuItem> MenuItemNamed(const char* name) const;
};
