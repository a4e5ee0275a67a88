#include <iostream>

#include "platform/framework/ProcessSignals.h"
#include "platform/framework/UserInterface.h"
#include "shell/App.h"
#include "shell/ChooseUserInterface.h"
#include "shell/CommandLine.h"

int main(int argc, char** argv) {
    framework::InstallSignalHandling();
    const auto parsed = ParseCommandLine(argc, argv, std::cout, std::cerr);
    if (const int* exitCode = std::get_if<int>(&parsed)) return *exitCode;
    const auto& commandLine = std::get<CommandLine>(parsed);
    // The one place where the user interface back end is chosen.
    framework::SetUserInterface(MakeUserInterface(commandLine));
    return App::Run(commandLine);
}
