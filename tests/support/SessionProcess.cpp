/*
 * Spawns a child with posix_spawnp as the leader of a new session. Its process ID then doubles as
 * a process group ID, which kill can target with a negative PID to reach the processes still in
 * that group. Start builds argv and envp as null-terminated pointer arrays over strings that must
 * outlive the spawn call, and it redirects the standard descriptors before the program runs.
 * Waiting only peeks, through waitid with WNOWAIT, so the leader stays a zombie and keeps its ID
 * reserved until End sends SIGTERM, allows five seconds, sends SIGKILL and finally reaps it.
 */
#include "SessionProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace testing_support {
namespace {

using namespace std::chrono_literals;

// This process's environment with DISPLAY naming `display`. A Wayland display is left out
// too, so that toolkits use the X display given.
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

std::vector<char*> NullTerminated(const std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    // The pointers borrow from `strings`, so the vector passed in must live until the spawn has
    // used them; the const_cast only fits the char* that the exec interface takes.
    for (const auto& string : strings) pointers.push_back(const_cast<char*>(string.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

// Whether `pid` has exited, without reaping it: until it is reaped its process ID, and with
// it the session's, cannot be given to another process, so the session can still be killed.
bool HasExited(pid_t pid, int options) {
    siginfo_t info{};
    // With WNOHANG, waitid can succeed while no child has changed state; si_pid then stays zero
    // from the zeroed info, and the pid comparison reports that as not exited.
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT | options) == 0 &&
           info.si_pid == pid;
}

}  // namespace

SessionProcess::SessionProcess(const std::vector<std::string>& arguments,
                               const std::string& display, const std::string& log) {
    // An empty log becomes /dev/null, so output is dropped while descriptors 1 and 2 are still
    // open in the child.
    Start(arguments, display, log.empty() ? "/dev/null" : log, -1);
}

SessionProcess::SessionProcess(const std::vector<std::string>& arguments,
                               const std::string& display, int output) {
    Start(arguments, display, "/dev/null", output);
}

void SessionProcess::Start(const std::vector<std::string>& arguments, const std::string& display,
                           const std::string& log, int output) {
    const auto environment = EnvironmentWith(display);
    const auto argv = NullTerminated(arguments);
    const auto envp = NullTerminated(environment);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // File actions run in order in the child, so standard input is reopened first and descriptor 1
    // is set up before anything is duplicated from it onto 2.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (output >= 0) {
        posix_spawn_file_actions_adddup2(&actions, output, 1);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                         0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = -1;
    // On failure mLeader stays -1, so Started is false and every wait, as well as End, returns at
    // once.
    if (::posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data()) == 0)
        mLeader = pid;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
}

bool SessionProcess::WaitForExit(std::chrono::milliseconds limit) const {
    if (!Started()) return true;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!HasExited(mLeader, WNOHANG)) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

void SessionProcess::WaitForExit() const {
    if (!Started()) return;
    // Blocks until exit and retries only when a signal interrupts waitid; any other error ends the
    // wait.
    while (!HasExited(mLeader, 0) && errno == EINTR) {
    }
}

void SessionProcess::End() {
    if (!Started()) return;
    // The session's ID is its leader's process ID (setsid).
    ::kill(-mLeader, SIGTERM);
    WaitForExit(5s);
    ::kill(-mLeader, SIGKILL);
    ::waitpid(mLeader, nullptr, 0);
    mLeader = -1;
}

}  // namespace testing_support
