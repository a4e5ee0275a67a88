#include "shell/App.h"

#include "shell/MenuBar1.h"
#include "shell/Window1.h"

int App::Main() {
    int exitCode = 0;
    {
        App app;
        app.MenuBar = MenuBar1::Instance();
        Window1 window;
        exitCode = framework::RunApplication(app, window);
    }
    MenuBar1::ReleaseInstance();
    return exitCode;
}
