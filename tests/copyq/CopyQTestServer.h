#pragma once
// A CopyQ server of the test's own: Xvfb and the copyq server, each started in a session of
// its own (setsid), with a CopyQ session name, settings folder, home and XDG folders that
// no user's CopyQ shares. Once started, this process's environment names that session, so
// copyq clients started by the test (and by the program under test) talk to it. Both servers
// end with the object: copyq is asked to exit, then both sessions are ended.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/SessionProcess.h"
#include "support/TempFolder.h"
#include "support/XServer.h"

namespace copyq_test {

class CopyQTestServer {
public:
    CopyQTestServer();
    ~CopyQTestServer();
    CopyQTestServer(const CopyQTestServer&) = delete;
    CopyQTestServer& operator=(const CopyQTestServer&) = delete;

    // Empty when the server answers; else why it does not.
    const std::string& Failure() const { return mFailure; }

    // Kills the copyq server with SIGKILL, as a crash or a power loss ends it, and starts it
    // again; Failure() says why it does not answer afterwards.
    void KillAndRestart();

    // The variables that lead a copyq client to this server (for a child's environment).
    const std::map<std::string, std::string>& Environment() const { return mEnvironment; }

    // Runs `copyq ARGUMENTS...` against this server; its standard output. Fails the test
    // when it exits with a non-zero status.
    std::string Copyq(const std::vector<std::string>& arguments) const;

    // Every item of `tab`, top row first: each a map from MIME type to bytes.
    std::vector<std::map<std::string, std::string>> Items(const std::string& tab) const;
    std::vector<std::string> Tabs() const;

private:
    // Starts the copyq server and waits until it answers.
    void StartServer();

    testing_support::TempFolder mFolder;
    std::map<std::string, std::string> mEnvironment;
    std::string mFailure;
    // Started once the environment above is in place; ended in reverse order.
    std::optional<testing_support::XServer> mDisplay;
    std::optional<testing_support::SessionProcess> mServer;
};

}  // namespace copyq_test
