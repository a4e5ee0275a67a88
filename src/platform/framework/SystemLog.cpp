#include "platform/framework/SystemLog.h"

#include <syslog.h>

#include <string>
#include <utility>

namespace framework {
namespace {

SystemLogDestination& Destination() {
    static SystemLogDestination destination;
    return destination;
}

void SendToSyslog(std::string_view message) {
    // openlog keeps the identity pointer, so it must point at storage that lives on.
    static const bool opened = (::openlog("Pastello Converter", LOG_PID, LOG_USER), true);
    (void) opened;
    ::syslog(LOG_USER | LOG_DEBUG, "%s", std::string(message).c_str());
}

}  // namespace

void SystemDebugLog(std::string_view message) {
    if (const auto& destination = Destination())
        destination(message);
    else
        SendToSyslog(message);
}

SystemLogDestination SetSystemLogDestination(SystemLogDestination destination) {
    return std::exchange(Destination(), std::move(destination));
}

}  // namespace framework
