#pragma once
// Whether a display server answers, so that the Qt back end can run. Qt ends the process
// when it cannot reach the display it is told about, and a DISPLAY or WAYLAND_DISPLAY
// variable may outlive its server (a session carried over SSH, a terminal left open after
// logging out), so the program asks first.

namespace framework {

// True when the X server named by DISPLAY accepts a connection, or the Wayland compositor's
// socket named by WAYLAND_DISPLAY (absolute, or in XDG_RUNTIME_DIR) accepts one.
bool DisplayAnswers();

}  // namespace framework
