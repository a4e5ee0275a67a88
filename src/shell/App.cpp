#include "shell/App.h"

#include "shell/MenuBar1.h"
#include "shell/Window1.h"
#include "types/UTI_Conversion_Pasteboard.h"
#include "wrappers/CarbonPasteboard.h"

int App::Run(const CommandLine& commandLine) {
    int exitCode = 0;
    {
        App app;
        app.MenuBar = MenuBar1::Instance();
        Window1 window;
        window.Options = commandLine;
        exitCode = framework::RunApplication(app, window);
    }
    // The shared objects are released at the end of the run: the menu bar, the two views of
    // the private translation pasteboard and the registry of Carbon pasteboard objects. Their
    // holders outlive everything, so any order is safe.
    MenuBar1::ReleaseInstance();
    UTI_Conversion::ReleaseTranslationPasteboard();
    CarbonPasteboard::ReleaseRegistry();
    return exitCode;
}
