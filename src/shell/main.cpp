#include "platform/framework/ProcessSignals.h"
#include "platform/framework/UserInterface.h"
#include "shell/App.h"
#include "shell/ChooseUserInterface.h"

int main() {
    framework::InstallSignalHandling();
    // The one place where the user interface back end is chosen.
    framework::SetUserInterface(MakeUserInterface());
    return App::Main();
}
