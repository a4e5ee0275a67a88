#include <exception>
#include <iostream>

#include "archive/Images.h"
#include "platform/framework/ProcessSignals.h"
#include "platform/framework/UserInterface.h"
#include "shell/App.h"
#include "shell/ChooseUserInterface.h"
#include "shell/CommandLine.h"
#include "shell/IndexExportFolder.h"

int main(int argc, char** argv) {
    framework::InstallSignalHandling();
    archive::KeepImagePluginsOnThisThread();
    const auto parsed = ParseCommandLine(argc, argv, std::cout, std::cerr);
    if (const int* exitCode = std::get_if<int>(&parsed)) return *exitCode;
    const auto& commandLine = std::get<CommandLine>(parsed);
    // The index command reads an export folder only: no store, no window, no clipboard.
    if (commandLine.indexFolder)
        return IndexExportFolder(*commandLine.indexFolder, commandLine.quiet);
    // The one place where the user interface back end is chosen.
    framework::SetUserInterface(MakeUserInterface(commandLine));
    // Every error is caught, so that the stack unwinds and temporary files go with their owners.
    try {
        return App::Run(commandLine);
    } catch (const std::exception& error) {
        std::cerr << "Unhandled error: " << error.what() << std::endl;
    } catch (...) {
        std::cerr << "Unhandled error" << std::endl;
    }
    return 1;
}
