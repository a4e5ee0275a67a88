/*
 * Brings up a private CopyQ for the tests: first an Xvfb display, then the copyq server, both
 * using folders inside a temporary directory. This process's environment is pointed at them, so
 * every copyq client that the test starts reaches this server. Set-up problems are not thrown;
 * they are kept as the Failure() text, and the server then stays unstarted. Items() and Tabs()
 * read state back by running CopyQ scripts that print JSON, with item bytes in base64 so binary
 * formats survive the trip, and FromBase64 turns them back into raw bytes.
 */
#include "CopyQTestServer.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "copyq/CopyQProgram.h"

namespace copyq_test {
namespace {

using namespace std::chrono_literals;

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
        // Each character adds 6 bits; once 8 or more bits are pending, the top 8 become a byte and
        // count keeps the rest. For "QQ", 16 and then 16 give bits 1040 and count 12, so byte
        // (1040 >> 4) & 0xFF = 65 goes out with 4 bits left. High bits that shift out of the
        // unsigned value are never read again.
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
    // The process id in the session name keeps test processes that run at the same time from
    // sharing one server.
    mEnvironment = {{"COPYQ_SESSION_NAME", "pt" + std::to_string(::getpid())},
                    {"COPYQ_SETTINGS_PATH", root + "/settings"},
                    {"XDG_CONFIG_HOME", root + "/config"},
                    {"XDG_DATA_HOME", root + "/data"},
                    {"XDG_CACHE_HOME", root + "/cache"},
                    {"XDG_RUNTIME_DIR", root + "/runtime"}};
    // The test's own clients, and the servers it starts, find this session.
    for (const auto& [name, value] : mEnvironment) ::setenv(name.c_str(), value.c_str(), 1);
    // HOME is also pointed into the temporary folder, alongside the XDG folders.
    const std::string home = root + "/home";
    ::setenv("HOME", home.c_str(), 1);

    mDisplay.emplace(root + "/xvfb.log");
    // Without a display copyq cannot run, so the server is not started and Failure() gives the
    // display's reason.
    if (!mDisplay->Ready()) {
        mFailure = mDisplay->Failure();
        return;
    }
    StartServer();
}

void CopyQTestServer::StartServer() {
    mServer.emplace(std::vector<std::string>{"copyq"}, mDisplay->Name(),
                    mFolder.Path() + "/copyq.log");
    if (!mServer->Started()) {
        mFailure = "copyq cannot be started (install the copyq package)";
        return;
    }
    // Polls with a trivial script every 100 ms until it exits 0, and gives up after 60 s.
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

void CopyQTestServer::KillAndRestart() {
    ::kill(mServer->Leader(), SIGKILL);
    // The killed process is reaped before the object is reset and a new server is started.
    mServer->WaitForExit();
    mServer.reset();
    StartServer();
}

CopyQTestServer::~CopyQTestServer() {
    // Only a server that actually started is asked to exit; a set-up that got only as far as the
    // display just resets.
    if (mServer && mServer->Started()) {
        // Asked first, so that it leaves its session folder in order; ended in any case.
        try {
            // Any exception is swallowed, so the destructor never throws.
            copyq::CopyQProgram().Run({"exit"});
        } catch (...) {
        }
        mServer->WaitForExit(5s);
    }
    // The copyq server ends before the display it runs on.
    mServer.reset();
    mDisplay.reset();
}

std::string CopyQTestServer::Copyq(const std::vector<std::string>& arguments) const {
    const auto reply = copyq::CopyQProgram().Run(arguments);
    // EXPECT rather than ASSERT, so the output is still returned and the test goes on after a
    // non-zero exit.
    EXPECT_EQ(reply.exitCode, 0) << reply.errors;
    return reply.output;
}

std::vector<std::map<std::string, std::string>> CopyQTestServer::Items(
    const std::string& tab) const {
    // arguments[1] is the tab name passed after the script. Every format is sent as base64 so that
    // bytes which are not text survive JSON.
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
    // tab() with no argument lists the tab names, which are printed as a JSON array.
    return nlohmann::json::parse(Copyq({"eval", "print(JSON.stringify(tab()))"}))
        .get<std::vector<std::string>>();
}

}  // namespace copyq_test
