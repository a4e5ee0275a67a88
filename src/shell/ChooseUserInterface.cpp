#include "shell/ChooseUserInterface.h"

#include <iostream>

#include "platform/framework/TerminalUserInterface.h"
#include "platform/framework/qt/DisplayProbe.h"
#include "platform/framework/qt/QtUserInterface.h"

// Exporting into a folder named on the command line, and importing one into CopyQ, are for
// scripts: they never open a window, and what they have to say goes to standard error. Otherwise
// the program shows its window when a display answers (a desktop session sets DISPLAY or
// WAYLAND_DISPLAY; a variable left over from elsewhere may name a display that is gone) and talks
// through the terminal when none does, or when the user asks for the terminal.
std::shared_ptr<framework::UserInterface> MakeUserInterface(const CommandLine& commandLine) {
    if (commandLine.output || commandLine.copyqFolder)
        return std::make_shared<framework::TerminalUserInterface>(std::cin, std::cerr);
    if (!commandLine.terminal && framework::DisplayAnswers())
        return std::make_shared<framework::QtUserInterface>();
    return std::make_shared<framework::TerminalUserInterface>(std::cin, std::cout);
}
