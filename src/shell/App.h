#pragma once
// The application object. It adds nothing to the framework's application; Main is the
// start-up, the run and the stop of the program on the current user interface back end.

#include "platform/framework/UserInterface.h"
#include "shell/CommandLine.h"

class App : public framework::Application {
public:
    App() = default;

    // Creates the application and its one window, runs the window until it quits, releases
    // the shared objects and returns the exit code.
    static int Main() { return Run(CommandLine{}); }
    // The same, for what the command line asks.
    static int Run(const CommandLine& commandLine);
};
