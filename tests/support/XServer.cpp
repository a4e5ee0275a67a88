#include "XServer.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>

namespace testing_support {
namespace {

using namespace std::chrono_literals;

// The display number Xvfb writes to its -displayfd once it accepts connections; "" when it
// has not within the limit or has ended.
std::string ReadDisplayNumber(int fd, std::chrono::seconds limit) {
    std::string number;
    pollfd ready{fd, POLLIN, 0};
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end && number.find('\n') == std::string::npos) {
        if (::poll(&ready, 1, 100) <= 0) continue;
        char buffer[32];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0) break;
        number.append(buffer, static_cast<std::size_t>(got));
    }
    const auto line = number.find('\n');
    return line == std::string::npos ? "" : number.substr(0, line);
}

}  // namespace

XServer::XServer(const std::string& log) {
    int pipe[2];
    if (::pipe(pipe) != 0) {
        mFailure = "no pipe for Xvfb";
        return;
    }
    // Only Xvfb gets the writing end; the reading end stays here.
    ::fcntl(pipe[0], F_SETFD, FD_CLOEXEC);
    mServer.emplace(std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(pipe[1]),
                                             "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
                    "", log);
    ::close(pipe[1]);
    if (!mServer->Started()) {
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
}

}  // namespace testing_support
