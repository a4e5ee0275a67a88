/*
 * Brings up a virtual X display and drives windows on it by running short X client programs. The
 * constructor checks the X server member, starts openbox on it as a session process, polls with
 * xprop until openbox has announced itself, and then checks that xdotool runs; the first problem
 * found goes into mFailure, so Ready is true only when all of these worked. Every query and action
 * goes through Client, which runs one program against this display and collects its standard
 * output through a pipe. Waiting is done by polling every 100 ms until a deadline, and keys reach
 * a window only after Activate has made it active and focused.
 */
#include "VirtualDisplay.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <thread>

namespace desktop {

using namespace std::chrono_literals;
using testing_support::SessionProcess;

VirtualDisplay::VirtualDisplay() {
    // Without a working X server there is nothing to start openbox on, so the server's own failure
    // is kept and the window manager stays unset.
    if (!mServer.Ready()) {
        mFailure = mServer.Failure();
        return;
    }
    mWindowManager.emplace(std::vector<std::string>{"openbox", "--sm-disable"}, Name());
    if (!mWindowManager->Started()) {
        mFailure = "openbox cannot be started (install the openbox package)";
        return;
    }
    // The window manager is up once it has announced itself on the root window.
    const auto end = std::chrono::steady_clock::now() + 60s;
    // A started openbox process is not yet managing windows; key presses sent before it has set
    // this root property could miss their window, so this loop waits up to 60 s for it.
    while (Client({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") ==
           std::string::npos) {
        if (std::chrono::steady_clock::now() > end) {
            mFailure = "openbox did not start (is xprop, from x11-utils, installed?)";
            return;
        }
        std::this_thread::sleep_for(100ms);
    }
    // Empty output from the version query means xdotool did not run, and every window query and
    // key press depends on it.
    if (Client({"xdotool", "version"}).empty())
        mFailure = "xdotool is missing (install the xdotool package)";
}

std::string VirtualDisplay::Client(const std::vector<std::string>& arguments) const {
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) return {};
    // The parent closes its own copy of the write end straight after starting the client, so the
    // read loop below sees end of file once the client exits. A failed pipe2 gives an empty
    // result, the same as a client that printed nothing.
    SessionProcess client(arguments, Name(), pipe[1]);
    ::close(pipe[1]);
    std::string output;
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(pipe[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, static_cast<std::size_t>(got));
    ::close(pipe[0]);
    // The wait comes after reading the output: a client that writes more than the pipe holds would
    // block on a full pipe if nobody were reading it.
    client.WaitForExit();
    return output;
}

std::vector<std::string> VirtualDisplay::Windows(const std::string& title) const {
    // xdotool prints one window id per match, and an empty result gives an empty vector. The title
    // is matched as a regular expression, which is why the titles in the tests are anchored with ^
    // and $.
    std::istringstream found(Client({"xdotool", "search", "--onlyvisible", "--name", title}));
    std::vector<std::string> windows;
    for (std::string window; found >> window;) windows.push_back(window);
    return windows;
}

std::string VirtualDisplay::WaitForWindow(const std::string& title,
                                          const std::vector<std::string>& besides,
                                          std::chrono::seconds limit) const {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        for (const auto& window : Windows(title))
            if (std::find(besides.begin(), besides.end(), window) == besides.end()) return window;
        std::this_thread::sleep_for(100ms);
    }
    return {};
}

bool VirtualDisplay::WaitUntilGone(const std::string& window, std::chrono::seconds limit) const {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        // Two signs count as gone: the window no longer exists, so there is no name to print, or
        // it still exists but is unmapped, so xwininfo no longer reports it as IsViewable.
        if (Client({"xdotool", "getwindowname", window}).empty()) return true;
        const auto visible = Client({"xwininfo", "-id", window});
        if (visible.find("IsViewable") == std::string::npos) return true;
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

void VirtualDisplay::Activate(const std::string& window) const {
    // With --sync each call waits until the change has taken effect, so the keys sent next go to
    // this window and not to whichever window had focus before.
    Client({"xdotool", "windowactivate", "--sync", window});
    Client({"xdotool", "windowfocus", "--sync", window});
}

void VirtualDisplay::Type(const std::string& window, const std::string& text) const {
    Activate(window);
    // The 20 ms pause between keystrokes gives the chooser time to take in each character.
    Client({"xdotool", "type", "--delay", "20", text});
}

void VirtualDisplay::Press(const std::string& window, const std::string& keys) const {
    Activate(window);
    Client({"xdotool", "key", keys});
}

void VirtualDisplay::SaveScreen(const std::string& path) const {
    Client({"import", "-window", "root", path});
}

void VirtualDisplay::SaveWindow(const std::string& window, const std::string& path) const {
    Client({"import", "-frame", "-window", window, path});
}

}  // namespace desktop
