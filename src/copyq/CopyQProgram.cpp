/*
 * Starts copyq as a child with standard output and error on pipes, standard input from /dev/null
 * and a process group of its own, and hands the child to a RunningProgram. That object polls both
 * pipes into its reply: ReadLine takes one output line at a time, and Finish drains both, waits
 * for the child and moves the reply out. Destroying it before Finish closes the pipes and kills
 * and waits for the child's group; Run is Start then Finish.
 */
#include "copyq/CopyQProgram.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "platform/framework/RuntimeException.h"

extern char** environ;

namespace copyq {
namespace {

// A pipe whose two ends close with the object (and never leak into other children).
class Pipe {
public:
    Pipe() {
        // Close-on-exec keeps these ends out of every spawned child; the copies that the spawn
        // makes on descriptors 1 and 2 do not carry the flag, so copyq still gets them.
        if (::pipe2(mEnds, O_CLOEXEC) != 0)
            throw framework::IOException(std::string("Can't make a pipe for copyq: ") +
                                         std::strerror(errno));
    }
    ~Pipe() {
        Close(mEnds[0]);
        Close(mEnds[1]);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    int Write() const { return mEnds[1]; }
    // The reading end, now the caller's to close; the writing end closes.
    int Release() {
        const int end = mEnds[0];
        mEnds[0] = -1;
        // This side's writing end has to close, or the reading end would never report end of file
        // after the child ends, since a writer would still be open.
        Close(mEnds[1]);
        return end;
    }

private:
    static void Close(int& fd) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    int mEnds[2] = {-1, -1};
};

// Waits for the child's end; false (errno set) when it cannot.
bool Reap(pid_t pid, int& status) {
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return false;
    return true;
}

}  // namespace

RunningProgram::RunningProgram(pid_t pid, int output, int errors)
    : mPid(pid), mEnds{output, errors} {}

RunningProgram::~RunningProgram() {
    for (const int end : mEnds)
        if (end >= 0) ::close(end);
    if (mPid > 0) {
        ::kill(-mPid, SIGKILL);
        int status = 0;
        Reap(mPid, status);
    }
}

// Both pipes are read as they fill, so that a child filling one never blocks on it while this
// side waits on the other.
template <typename Enough>
void RunningProgram::ReadUntil(const Enough& enough) {
    std::string* into[2] = {&mReply.output, &mReply.errors};
    char buffer[65536];
    while (!enough() && (mEnds[0] >= 0 || mEnds[1] >= 0)) {
        pollfd ends[2] = {{mEnds[0], POLLIN, 0}, {mEnds[1], POLLIN, 0}};
        if (::poll(ends, 2, -1) < 0) {
            if (errno == EINTR) continue;
            throw framework::IOException(std::string("Can't read from copyq: ") +
                                         std::strerror(errno));
        }
        for (int i = 0; i < 2; ++i) {
            if (mEnds[i] < 0 || ends[i].revents == 0) continue;
            // One read per ready pipe per round; a hang-up also sets revents, and the read then
            // gives 0, which ends that stream, as does any error but EINTR.
            const ssize_t got = ::read(mEnds[i], buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got > 0) {
                into[i]->append(buffer, static_cast<std::size_t>(got));
            } else {
                ::close(mEnds[i]);
                mEnds[i] = -1;  // poll passes negative descriptors by
            }
        }
    }
}

std::optional<std::string> RunningProgram::ReadLine() {
    // Stops at the first newline in the output, or once the output ended, while standard error
    // keeps being drained.
    ReadUntil([&] { return mReply.output.find('\n') != std::string::npos || mEnds[0] < 0; });
    const auto end = mReply.output.find('\n');
    if (end == std::string::npos) return std::nullopt;
    std::string line = mReply.output.substr(0, end);
    // What follows the line stays for the next ReadLine or for Finish.
    mReply.output.erase(0, end + 1);
    return line;
}

ProgramReply RunningProgram::Finish() {
    ReadUntil([] { return false; });
    int status = 0;
    const bool reaped = Reap(mPid, status);
    // Cleared before a failure is raised, so the destructor never signals or waits for this pid
    // again.
    mPid = -1;
    if (!reaped)
        throw framework::IOException(std::string("Can't wait for copyq: ") + std::strerror(errno));
    mReply.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return std::move(mReply);
}

CopyQProgram::CopyQProgram(std::string executable) : mExecutable(std::move(executable)) {}

std::unique_ptr<RunningProgram> CopyQProgram::Start(
    const std::vector<std::string>& arguments) const {
    std::vector<char*> argv{const_cast<char*>(mExecutable.c_str())};
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    Pipe output, errors;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output.Write(), 1);
    posix_spawn_file_actions_adddup2(&actions, errors.Write(), 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 makes the child's group id its own pid, which the destructor's kill(-mPid) relies
    // on.
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = -1;
    const int error = ::posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns its error instead of setting errno; ENOENT means the executable was not
    // found.
    if (error == ENOENT) throw framework::IOException("install CopyQ: apt install copyq");
    if (error != 0)
        throw framework::IOException("Can't start " + mExecutable + ": " + std::strerror(error));
    // On any raise above, the Pipe objects close both ends; here only the reading ends leave them.
    return std::make_unique<RunningProgram>(pid, output.Release(), errors.Release());
}

ProgramReply CopyQProgram::Run(const std::vector<std::string>& arguments) const {
    return Start(arguments)->Finish();
}

}  // namespace copyq
