#include "CopyQTestServer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "copyq/CopyQProgram.h"

extern char** environ;

namespace copyq_test {
namespace {

using namespace std::chrono_literals;

// Starts `arguments` in a new session, with this process's environment plus DISPLAY;
// output goes to `log`. -1 when it cannot be started.
pid_t SpawnInSession(const std::vector<std::string>& arguments, const std::string& display,
                     const std::string& log) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string variable = *entry;
        if (!variable.starts_with("DISPLAY=") && !variable.starts_with("WAYLAND_DISPLAY="))
            environment.push_back(variable);
    }
    if (!display.empty()) environment.push_back("DISPLAY=" + display);
    std::vector<char*> envp, argv;
    for (const auto& variable : environment) envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = -1;
    const int error =
        ::posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

// Kills the session led by `pid` (every process in it) and reaps its leader.
void KillSession(pid_t& pid) {
    if (pid <= 0) return;
    ::kill(-pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
}

std::string DisplayNumber(int fd) {
    std::string number;
    pollfd ready{fd, POLLIN, 0};
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < end && number.find('\n') == std::string::npos) {
        if (::poll(&ready, 1, 100) <= 0) continue;
        char buffer[32];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0) break;
        number.append(buffer, static_cast<std::size_t>(got));
    }
    if (const auto end = number.find('\n'); end != std::string::npos) number.resize(end);
    return number;
}

// The bytes of base64 text, as CopyQ's toBase64 writes it.
std::string FromBase64(const std::string& text) {
    static const std::string alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    unsigned bits = 0;
    int count = 0;
    for (const char c : text) {
        const auto value = alphabet.find(c);
        if (value == std::string::npos) continue;  // "=" and line breaks
        bits = (bits << 6) | static_cast<unsigned>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            bytes.push_back(static_cast<char>((bits >> count) & 0xFF));
        }
    }
    return bytes;
}

}  // namespace

CopyQTestServer::CopyQTestServer() {
    const std::string root = mFolder.Path();
    for (const char* folder : {"/settings", "/home", "/config", "/data", "/cache", "/runtime"})
        std::filesystem::create_directories(root + folder);
    ::chmod((root + "/runtime").c_str(), 0700);
    mEnvironment = {{"COPYQ_SESSION_NAME", "pt" + std::to_string(::getpid())},
                    {"COPYQ_SETTINGS_PATH", root + "/settings"},
                    {"XDG_CONFIG_HOME", root + "/config"},
                    {"XDG_DATA_HOME", root + "/data"},
                    {"XDG_CACHE_HOME", root + "/cache"},
                    {"XDG_RUNTIME_DIR", root + "/runtime"}};
    // The test's own clients, and the servers it starts, find this session.
    for (const auto& [name, value] : mEnvironment) ::setenv(name.c_str(), value.c_str(), 1);
    const std::string home = root + "/home";
    ::setenv("HOME", home.c_str(), 1);

    int pipe[2];
    if (::pipe(pipe) != 0) {
        mFailure = "no pipe for Xvfb";
        return;
    }
    ::fcntl(pipe[0], F_SETFD, FD_CLOEXEC);
    mDisplay = SpawnInSession({"Xvfb", "-displayfd", std::to_string(pipe[1]), "-screen", "0",
                               "1024x768x24", "-nolisten", "tcp"},
                              "", root + "/xvfb.log");
    ::close(pipe[1]);
    const std::string number = mDisplay > 0 ? DisplayNumber(pipe[0]) : "";
    ::close(pipe[0]);
    if (number.empty()) {
        mFailure = "Xvfb did not start a display (install the xvfb package)";
        return;
    }
    mServer = SpawnInSession({"copyq"}, ":" + number, root + "/copyq.log");
    if (mServer < 0) {
        mFailure = "copyq cannot be started (install the copyq package)";
        return;
    }
    const copyq::CopyQProgram client;
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (client.Run({"eval", "1"}).exitCode != 0) {
        if (std::chrono::steady_clock::now() > end) {
            mFailure = "the copyq server did not answer within a minute";
            return;
        }
        std::this_thread::sleep_for(100ms);
    }
}

CopyQTestServer::~CopyQTestServer() {
    if (mServer > 0) {
        // Asked first, so that it leaves its session folder in order; killed in any case.
        try {
            copyq::CopyQProgram().Run({"exit"});
        } catch (...) {
        }
        const auto end = std::chrono::steady_clock::now() + 5s;
        while (::waitpid(mServer, nullptr, WNOHANG) == 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(50ms);
    }
    KillSession(mServer);
    KillSession(mDisplay);
}

std::string CopyQTestServer::Copyq(const std::vector<std::string>& arguments) const {
    const auto reply = copyq::CopyQProgram().Run(arguments);
    EXPECT_EQ(reply.exitCode, 0) << reply.errors;
    return reply.output;
}

std::vector<std::map<std::string, std::string>> CopyQTestServer::Items(
    const std::string& tab) const {
    const std::string script = R"(
tab(str(arguments[1]));
var rows = [];
for (var row = 0; row < size(); ++row) {
    var item = getItem(row);
    var formats = {};
    for (var mime in item)
        formats[mime] = toBase64(item[mime]);
    rows.push(formats);
}
print(JSON.stringify(rows));
)";
    const auto rows = nlohmann::json::parse(Copyq({"eval", script, tab}));
    std::vector<std::map<std::string, std::string>> items;
    for (const auto& row : rows) {
        std::map<std::string, std::string> item;
        for (const auto& [mime, data] : row.items())
            item[mime] = FromBase64(data.get<std::string>());
        items.push_back(std::move(item));
    }
    return items;
}

std::vector<std::string> CopyQTestServer::Tabs() const {
    return nlohmann::json::parse(Copyq({"eval", "print(JSON.stringify(tab()))"}))
        .get<std::vector<std::string>>();
}

}  // namespace copyq_test
