/*
 * Starts the converter in a forked child and collects how it ended. The Program constructor builds
 * every argument, environment string and id map before the fork, since the child then makes only
 * system calls. The child points its standard streams at files in mIO (standard error may go to a
 * pseudo-terminal instead) and changes folder. It may make a folder read-only in namespaces of its
 * own and drop to "nobody", then execs. The parent polls Ended, which drains the terminal and
 * reaps the child without blocking; WaitUntil and Wait are built on it, and Wait kills the child
 * once time runs out.
 */
#include "ProgramRun.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

extern char** environ;

namespace cli {
namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// This process's environment without the display variables, then HOME and the test's own.
std::vector<std::string> ChildEnvironment(const ProgramOptions& options) {
    std::vector<std::string> environment;
    // Each entry is "NAME=value". An entry without '=' keeps its whole text as the name, since
    // find returns npos.
    for (char** entry = environ; *entry; ++entry) {
        const std::string variable = *entry;
        const std::string name = variable.substr(0, variable.find('='));
        if (name != "HOME" && name != "DISPLAY" && name != "WAYLAND_DISPLAY" &&
            !options.environment.count(name))
            environment.push_back(variable);
    }
    // HOME and the test's variables come last, after their inherited copies were dropped above, so
    // each name appears once.
    environment.push_back("HOME=" + options.home);
    for (const auto& [name, value] : options.environment) environment.push_back(name + "=" + value);
    return environment;
}

// The user "nobody", when this process is root and has it; nothing otherwise.
const passwd* NobodyForRoot() { return ::geteuid() == 0 ? ::getpwnam("nobody") : nullptr; }

bool WriteTo(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    return ::close(fd) == 0 && written;
}

// The same user and group inside a user namespace as outside it.
struct IdMaps {
    // One line of the map: an id inside, the same id outside, a range of 1. Only the caller's own
    // ids are mapped, which an unprivileged process may write.
    std::string user = std::to_string(::getuid()) + " " + std::to_string(::getuid()) + " 1";
    std::string group = std::to_string(::getgid()) + " " + std::to_string(::getgid()) + " 1";
};

// Makes `folder` read-only for this process and what it runs: a mount namespace of its own
// (in a user namespace of its own, so that no privilege is needed), where the folder is bound
// onto itself read-only. Only system calls: it runs between fork and exec.
bool MountReadOnly(const char* folder, const IdMaps& maps) {
    struct statvfs info;
    // The kernel lets an unprivileged process write gid_map only after setgroups is denied, so the
    // order of these writes matters.
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !WriteTo("/proc/self/setgroups", "deny") ||
        !WriteTo("/proc/self/uid_map", maps.user) || !WriteTo("/proc/self/gid_map", maps.group) ||
        ::statvfs(folder, &info) != 0)
        return false;
    // A namespace of a user's own may not clear the flags that the folder's mount has.
    unsigned long kept = 0;
    // Remounting without a flag the outer mount has, such as nosuid, is refused inside a user
    // namespace, so each flag found by statvfs is carried into the remount.
    for (const auto& [flag, mountFlag] : {std::pair{ST_NOSUID, MS_NOSUID},
                                          {ST_NODEV, MS_NODEV},
                                          {ST_NOEXEC, MS_NOEXEC},
                                          {ST_NOATIME, MS_NOATIME},
                                          {ST_NODIRATIME, MS_NODIRATIME},
                                          {ST_RELATIME, MS_RELATIME}})
        if (info.f_flag & flag) kept |= mountFlag;
    // Making every mount private first keeps the bind from reaching the parent's namespace. A bind
    // mount's read-only flag can be set only by remounting it, hence the two steps.
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount(folder, folder, nullptr, MS_BIND | MS_REC, nullptr) == 0 &&
           ::mount(nullptr, folder, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY | kept, nullptr) == 0;
}

}  // namespace

bool CanMakeFoldersReadOnly() {
    // Probed once per process and cached. The probe child succeeds only if the folder could be
    // bound read-only and a mkdir in it then fails with EROFS.
    static const bool can = [] {
        const testing_support::TempFolder folder;
        const std::string probe = folder.Path() + "/probe";
        const IdMaps maps;
        const pid_t pid = ::fork();
        if (pid == 0)
            ::_exit(MountReadOnly(folder.Path().c_str(), maps) &&
                            ::mkdir(probe.c_str(), 0700) != 0 && errno == EROFS
                        ? 0
                        : 1);
        int status = 0;
        return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
               WEXITSTATUS(status) == 0;
    }();
    return can;
}

// True when not root, or when root has a "nobody" entry to switch to.
bool CanRunUnprivileged() { return ::geteuid() != 0 || NobodyForRoot(); }

Program::Program(const ProgramOptions& options) {
    const std::string in = mIO.Path() + "/in", out = mIO.Path() + "/out", err = mIO.Path() + "/err";
    testing_support::WriteFile(in, options.input);
    // With no working folder given, the child changes into the home folder, which must therefore
    // exist.
    const std::string folder = options.workingFolder.empty() ? options.home : options.workingFolder;

    // Everything the child needs is made before the fork: after it only system calls run.
    const std::vector<std::string> environment = ChildEnvironment(options);
    std::vector<char*> envp;
    for (const auto& variable : environment) envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);
    std::vector<char*> argv;
    // Any runUnder command comes first, so the converter's path and arguments become its trailing
    // arguments.
    for (const auto& part : options.runUnder) argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(const_cast<char*>(PASTELLO_CONVERTER_EXE));
    for (const auto& argument : options.arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const IdMaps maps;
    // userId and groupId are read here because getpwnam may not be called in the child.
    const passwd* user = options.unprivileged ? NobodyForRoot() : nullptr;
    const uid_t userId = user ? user->pw_uid : 0;
    const gid_t groupId = user ? user->pw_gid : 0;
    int terminal = -1;
    if (options.errorsOnTerminal &&
        ::openpty(&mTerminal, &terminal, nullptr, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty failed");

    mPid = ::fork();
    if (mPid == 0) {
        const int input = ::open(in.c_str(), O_RDONLY);
        const int output = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int errors =
            terminal >= 0 ? terminal : ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Setup failures end the child with 126, a failed read-only mount with 125 and a failed
        // exec with 127, so a test can tell them from the converter's own codes.
        if (input < 0 || output < 0 || errors < 0 || ::dup2(input, 0) < 0 ||
            ::dup2(output, 1) < 0 || ::dup2(errors, 2) < 0 || ::chdir(folder.c_str()) != 0)
            ::_exit(126);
        if (!options.readOnlyFolder.empty() && !MountReadOnly(options.readOnlyFolder.c_str(), maps))
            ::_exit(125);
        // Supplementary groups and the group are changed first: once setuid gives up root, they
        // can no longer be changed.
        if (user &&
            (::setgroups(0, nullptr) != 0 || ::setgid(groupId) != 0 || ::setuid(userId) != 0))
            ::_exit(126);
        // The child keeps only the slave side; closing the master lets the parent's reads end with
        // EIO once the child's side closes.
        if (mTerminal >= 0) ::close(mTerminal);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    // The parent closes its copy of the slave side, so that only the child holds it.
    if (terminal >= 0) ::close(terminal);
    if (mPid < 0) throw std::runtime_error("fork failed");
}

Program::~Program() {
    // A program still running when its Program is destroyed is killed and reaped, so it never
    // outlives the test.
    if (!mEnded && mPid > 0) {
        ::kill(mPid, SIGKILL);
        ::waitpid(mPid, nullptr, 0);
    }
    if (mTerminal >= 0) ::close(mTerminal);
}

bool Program::Ended() {
    DrainTerminal();
    // WNOHANG makes this a poll. Once the child is reaped, mEnded keeps it from being waited for
    // again.
    if (!mEnded && ::waitpid(mPid, &mStatus, WNOHANG) == mPid) mEnded = true;
    return mEnded;
}

// The terminal holds little; reading it as the program runs keeps its writes from blocking.
void Program::DrainTerminal() {
    if (mTerminal < 0) return;
    char buffer[4096];
    pollfd ready{mTerminal, POLLIN, 0};
    // A timeout of 0 makes each poll return at once; the loop reads until nothing more is ready.
    while (::poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN)) {
        const ssize_t got = ::read(mTerminal, buffer, sizeof buffer);
        if (got <= 0) return;  // EIO once the program has closed its side
        mTerminalOutput.append(buffer, static_cast<std::size_t>(got));
    }
}

bool Program::WaitUntil(const std::function<bool()>& condition, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        // The condition is checked before Ended, so a condition that holds when the program has
        // just ended still counts as true.
        if (condition()) return true;
        if (Ended()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

void Program::Signal(int signalNumber) const { ::kill(mPid, signalNumber); }

ProgramResult Program::Wait(std::chrono::seconds limit) {
    ProgramResult result;
    // A condition that never holds turns this into a wait for the end, up to limit.
    WaitUntil([] { return false; }, limit);
    if (!Ended()) {
        ::kill(mPid, SIGKILL);
        ::waitpid(mPid, &mStatus, 0);
        mEnded = true;
        return result;
    }
    // A last drain picks up what the program wrote just before it ended.
    DrainTerminal();
    result.exited = WIFEXITED(mStatus);
    if (result.exited) result.exitCode = WEXITSTATUS(mStatus);
    if (WIFSIGNALED(mStatus)) result.signal = WTERMSIG(mStatus);
    result.output = ReadAll(mIO.Path() + "/out");
    result.errors = mTerminal >= 0 ? mTerminalOutput : ReadAll(mIO.Path() + "/err");
    return result;
}

// The temporary Program is destroyed right after Wait returns, which closes its terminal.
ProgramResult RunProgram(const ProgramOptions& options) { return Program(options).Wait(); }

std::string Describe(const ProgramResult& result) {
    std::ostringstream text;
    // exited prints as 0 or 1.
    text << "exited " << result.exited << ", code " << result.exitCode << ", signal "
         << result.signal << "\noutput: " << result.output << "\nerrors: " << result.errors;
    return text.str();
}

}  // namespace cli
