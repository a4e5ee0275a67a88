#pragma once
// The application's menu bar: the File menu with "Index an Export Folder…" and Quit, and
// the Edit menu. One instance is
// made on first use and shared by the application and the window.

#include <memory>

#include "platform/framework/UserInterface.h"

class MenuBar1 : public framework::MenuBar {
public:
    // Builds the File menu, then the Edit menu.
    MenuBar1();

    static std::shared_ptr<MenuBar1> Instance();
    // Drops the shared instance at the end of the run.
    static void ReleaseInstance();

private:
    void Untitled0();
    void Untitled1();
};
