#include "copyq/CopyQProgram.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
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
        if (::pipe2(mEnds, O_CLOEXEC) != 0)
            throw framework::IOException(std::string("Can't make a pipe for copyq: ") +
                                         std::strerror(errno));
    }
    ~Pipe() {
        CloseRead();
        CloseWrite();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    int Read() const { return mEnds[0]; }
    int Write() const { return mEnds[1]; }
    void CloseRead() { Close(mEnds[0]); }
    void CloseWrite() { Close(mEnds[1]); }

private:
    static void Close(int& fd) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    int mEnds[2] = {-1, -1};
};

// Reads both pipes until both are closed, so that a child filling one never blocks on it
// while this side waits on the other.
void ReadBoth(Pipe& output, Pipe& errors, ProgramReply& reply) {
    pollfd ends[2] = {{output.Read(), POLLIN, 0}, {errors.Read(), POLLIN, 0}};
    std::string* into[2] = {&reply.output, &reply.errors};
    int open = 2;
    char buffer[65536];
    while (open > 0) {
        if (::poll(ends, 2, -1) < 0) {
            if (errno == EINTR) continue;
            throw framework::IOException(std::string("Can't read from copyq: ") +
                                         std::strerror(errno));
        }
        for (int i = 0; i < 2; ++i) {
            if (ends[i].fd < 0 || ends[i].revents == 0) continue;
            const ssize_t got = ::read(ends[i].fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got > 0) {
                into[i]->append(buffer, static_cast<std::size_t>(got));
            } else {
                ends[i].fd = -1;  // poll passes negative descriptors by
                --open;
            }
        }
    }
}

// Waits for the child's end; false (errno set) when it cannot.
bool Reap(pid_t pid, int& status) {
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return false;
    return true;
}

}  // namespace

CopyQProgram::CopyQProgram(std::string executable) : mExecutable(std::move(executable)) {}

ProgramReply CopyQProgram::Run(const std::vector<std::string>& arguments) const {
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
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = -1;
    const int error = ::posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error == ENOENT) throw framework::IOException("install CopyQ: apt install copyq");
    if (error != 0)
        throw framework::IOException("Can't start " + mExecutable + ": " + std::strerror(error));

    output.CloseWrite();
    errors.CloseWrite();
    ProgramReply reply;
    int status = 0;
    try {
        ReadBoth(output, errors, reply);
    } catch (const framework::IOException&) {
        Reap(pid, status);
        throw;
    }
    if (!Reap(pid, status))
        throw framework::IOException(std::string("Can't wait for copyq: ") + std::strerror(errno));
    reply.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return reply;
}

}  // namespace copyq
