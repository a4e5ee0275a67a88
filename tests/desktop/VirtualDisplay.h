#pragma once
// A virtual X display with a window manager, for driving the program's windows as a user
// would: Xvfb, openbox on it, and xdotool to find windows, type and press keys. Both servers
// run in sessions of their own and end with the object. Where one of them is missing or does
// not start, the display is not there and Failure says why.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "support/SessionProcess.h"
#include "support/XServer.h"

namespace desktop {

class VirtualDisplay {
public:
    VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool Ready() const { return mFailure.empty(); }
    const std::string& Failure() const { return mFailure; }
    // ":N", for DISPLAY.
    const std::string& Name() const { return mServer.Name(); }

    // The visible windows whose title matches the regular expression `title`.
    std::vector<std::string> Windows(const std::string& title) const;
    // Waits for a visible window matching `title` that is not one of `besides`; "" on timeout.
    std::string WaitForWindow(const std::string& title,
                              const std::vector<std::string>& besides = {},
                              std::chrono::seconds limit = std::chrono::seconds(120)) const;
    // Whether the window is gone within the limit.
    bool WaitUntilGone(const std::string& window,
                       std::chrono::seconds limit = std::chrono::seconds(120)) const;
    // Makes the window the active one and types `text` into it, or presses `keys` ("Return").
    void Type(const std::string& window, const std::string& text) const;
    void Press(const std::string& window, const std::string& keys) const;
    // Saves the screen, or one window with its frame, as a PNG image.
    void SaveScreen(const std::string& path) const;
    void SaveWindow(const std::string& window, const std::string& path) const;

private:
    // Runs xdotool (or another X client) with this display; its standard output.
    std::string Client(const std::vector<std::string>& arguments) const;
    void Activate(const std::string& window) const;

    testing_support::XServer mServer;
    std::optional<testing_support::SessionProcess> mWindowManager;
    std::string mFailure;
};

}  // namespace desktop
