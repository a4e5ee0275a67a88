#include "shell/ChooseUserInterface.h"

#include <cstdlib>
#include <iostream>

#include "platform/framework/TerminalUserInterface.h"
#include "platform/framework/qt/QtUserInterface.h"

namespace {

bool IsSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

}  // namespace

// With a display (DISPLAY or WAYLAND_DISPLAY set, as a desktop session sets them) the program
// shows its window; without one it talks through the terminal.
std::shared_ptr<framework::UserInterface> MakeUserInterface() {
    if (IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY")) {
        return std::make_shared<framework::QtUserInterface>();
    }
    return std::make_shared<framework::TerminalUserInterface>(std::cin, std::cout);
}
