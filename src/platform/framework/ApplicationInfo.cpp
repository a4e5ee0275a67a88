/*
 * Gives the application's short version from a macro fixed at compile time.
 */
#include "platform/framework/ApplicationInfo.h"

namespace framework {

std::string ApplicationShortVersion() { return PASTELLO_SHORT_VERSION; }

}  // namespace framework
