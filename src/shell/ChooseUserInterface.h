#pragma once
// Picks the user interface back end for this run.

#include <memory>

#include "platform/framework/UserInterface.h"
#include "shell/CommandLine.h"

std::shared_ptr<framework::UserInterface> MakeUserInterface(const CommandLine& commandLine = {});
