/*
 * Checks whether a display server accepts a connection before the Qt back end starts.
 * DisplayAnswers tries the Wayland compositor's Unix socket first and then an xcb connection to
 * the X server. Each check closes what it opened and keeps no state.
 */
#include "platform/framework/qt/DisplayProbe.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace framework {
namespace {

// Returns null for an unset variable and for an empty one alike, so callers test a single
// condition.
const char* SetVariable(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

bool XServerAnswers() {
    if (!SetVariable("DISPLAY")) return false;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);  // also frees a connection in the error state
    return answers;
}

bool WaylandAnswers() {
    const char* display = SetVariable("WAYLAND_DISPLAY");
    if (!display) return false;
    std::string path = display;
    // path is never empty here, since SetVariable rejects empty values. A relative name such as
    // "wayland-0" is joined to XDG_RUNTIME_DIR.
    if (path.front() != '/') {
        const char* runtime = SetVariable("XDG_RUNTIME_DIR");
        if (!runtime) return false;
        path = std::string(runtime) + "/" + path;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must hold the path and its terminating null, so a path of exactly sizeof sun_path
    // bytes is refused.
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool answers =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return answers;
}

}  // namespace

bool DisplayAnswers() { return WaylandAnswers() || XServerAnswers(); }

}  // namespace framework
