#include "VirtualDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <thread>

extern char** environ;

namespace desktop {
namespace {

using namespace std::chrono_literals;

// This process's environment with DISPLAY naming `display`.
std::vector<std::string> EnvironmentWith(const std::string& display) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string variable = *entry;
        if (!variable.starts_with("DISPLAY=") && !variable.starts_with("WAYLAND_DISPLAY="))
            environment.push_back(variable);
    }
    if (!display.empty()) environment.push_back("DISPLAY=" + display);
    return environment;
}

// Starts `arguments` (looked up in PATH) with standard output into `output` (or /dev/null)
// and standard error into /dev/null; -1 when it cannot be started. Descriptors without
// close-on-exec are passed on.
pid_t Spawn(const std::vector<std::string>& arguments, const std::string& display,
            int output = -1) {
    std::vector<char*> argv;
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const auto environment = EnvironmentWith(display);
    std::vector<char*> envp;
    for (const auto& variable : environment) envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (output >= 0) {
        posix_spawn_file_actions_adddup2(&actions, output, 1);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int error = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

// The display number Xvfb writes to its -displayfd once it accepts connections.
std::string ReadDisplayNumber(int fd, std::chrono::seconds limit) {
    std::string number;
    pollfd ready{fd, POLLIN, 0};
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (::poll(&ready, 1, 100) <= 0) continue;
        char buffer[32];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0) break;
        number.append(buffer, static_cast<std::size_t>(got));
        if (number.find('\n') != std::string::npos) break;
    }
    number.erase(std::remove(number.begin(), number.end(), '\n'), number.end());
    return number;
}

void End(pid_t& pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
}

}  // namespace

VirtualDisplay::VirtualDisplay() {
    int pipe[2];
    if (::pipe(pipe) != 0) {
        mFailure = "no pipe for Xvfb";
        return;
    }
    ::fcntl(pipe[0], F_SETFD, FD_CLOEXEC);
    mServer = Spawn({"Xvfb", "-displayfd", std::to_string(pipe[1]), "-screen", "0", "1024x768x24",
                     "-nolisten", "tcp"},
                    "");
    ::close(pipe[1]);
    if (mServer < 0) {
        ::close(pipe[0]);
        mFailure = "Xvfb cannot be started (install the xvfb package)";
        return;
    }
    const std::string number = ReadDisplayNumber(pipe[0], 60s);
    ::close(pipe[0]);
    if (number.empty()) {
        mFailure = "Xvfb did not start a display";
        return;
    }
    mName = ":" + number;

    mWindowManager = Spawn({"openbox", "--sm-disable"}, mName);
    if (mWindowManager < 0) {
        mFailure = "openbox cannot be started (install the openbox package)";
        return;
    }
    // The window manager is up once it has announced itself on the root window.
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (Client({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") ==
           std::string::npos) {
        if (std::chrono::steady_clock::now() > end) {
            mFailure = "openbox did not start (is xprop, from x11-utils, installed?)";
            return;
        }
        std::this_thread::sleep_for(100ms);
    }
    if (Client({"xdotool", "version"}).empty())
        mFailure = "xdotool is missing (install the xdotool package)";
}

VirtualDisplay::~VirtualDisplay() {
    End(mWindowManager);
    End(mServer);
}

std::string VirtualDisplay::Client(const std::vector<std::string>& arguments) const {
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) return {};
    pid_t pid = Spawn(arguments, mName, pipe[1]);
    ::close(pipe[1]);
    std::string output;
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(pipe[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, static_cast<std::size_t>(got));
    ::close(pipe[0]);
    if (pid > 0) ::waitpid(pid, nullptr, 0);
    return output;
}

std::vector<std::string> VirtualDisplay::Windows(const std::string& title) const {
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
        if (Client({"xdotool", "getwindowname", window}).empty()) return true;
        const auto visible = Client({"xwininfo", "-id", window});
        if (visible.find("IsViewable") == std::string::npos) return true;
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

void VirtualDisplay::Activate(const std::string& window) const {
    Client({"xdotool", "windowactivate", "--sync", window});
    Client({"xdotool", "windowfocus", "--sync", window});
}

void VirtualDisplay::Type(const std::string& window, const std::string& text) const {
    Activate(window);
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
