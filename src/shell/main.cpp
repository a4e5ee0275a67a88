#include <exception>
#include <iostream>

#include "platform/framework/ProcessSignals.h"
#include "platform/framework/UserInterface.h"
#include "shell/App.h"
#include "shell/ChooseUserInterface.h"

int main() {
    framework::InstallSignalHandling();
    // The one place where the user interface back end is chosen.
    framework::SetUserInterface(MakeUserInterface());
    // Every error is caught, so that the stack unwinds and temporary files go with their owners.
    try {
        return App::Main();
    } catch (const std::exception& error) {
        std::cerr << "Unhandled error: " << error.what() << std::endl;
    } catch (...) {
        std::cerr << "Unhandled error" << std::endl;
    }
    return 1;
}
