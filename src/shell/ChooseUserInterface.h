#pragma once
// Picks the user interface back end for this run.

#include <memory>

#include "platform/framework/UserInterface.h"

std::shared_ptr<framework::UserInterface> MakeUserInterface();
