#include "shell/App.h"

#include "pasteboard/CarbonPasteboard.h"
#include "types/UTI_Conversion_Pasteboard.h"

#include "shell/MenuBar1.h"
#include "shell/Window1.h"

int App::Run(const CommandLine& commandLine) {
    int exitCode = 0;
    {
        App app;
        app.MenuBar = MenuBar1::Instance();
        Window1 window;
        window.Options = commandLine;
        exitCode = framework::RunApplication(app, window);
    }
    // The shared objects go last: the menu bar, the two views of the private translation
    // pasteboard, then the registry of Carbon pasteboard objects they may still be in.
    MenuBar1::ReleaseInstance();
    UTI_Conversion::ReleaseTranslationPasteboard();
    CarbonPasteboard::ReleaseRegistry();
    return exitCode;
}
