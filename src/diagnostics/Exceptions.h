#pragma once
// Short, readable descriptions of runtime errors for the log: a fixed name for each
// well-known kind, the type's name for any other, and the error's message in parentheses
// when it has one ("Nil Object", "Out Of Bounds (index 7)", "IO (Cannot append to ...)").

#include <string>

#include "platform/framework/RuntimeException.h"

namespace Exceptions {

// `error` may be null ("<null>"). Kinds are tested in a fixed order and the first that the
// error is (a subclass counts as its base kind) decides. Raises nothing of its own.
std::string Description(const framework::RuntimeException* error);

}  // namespace Exceptions
