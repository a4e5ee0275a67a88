#pragma once
// Runs the converter itself in a child process, as a shell would: with arguments, standard
// input from a file, standard output and standard error into files (or standard error on a
// pseudo-terminal), HOME pointing at a folder of the test's own and no display unless the
// test sets one. While it runs the test may look at the files it writes and send it signals.

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace cli {

struct ProgramOptions {
    std::vector<std::string> arguments;
    std::string input;
    std::string home;
    std::string workingFolder;  // the home folder when empty
    // Variables set in the child's environment besides HOME (DISPLAY, for one).
    std::map<std::string, std::string> environment;
    bool errorsOnTerminal = false;
    // Run as a user without privileges: a test running as root gives the child the user
    // "nobody", as a user's own session would not bypass file permissions.
    bool unprivileged = false;
    // A command that runs the program: its path and arguments come after these (the first
    // an absolute path).
    std::vector<std::string> runUnder;
    // A folder the program sees as on a read-only file system: in a mount namespace of its
    // own, the folder is bound onto itself read-only (see CanMakeFoldersReadOnly).
    std::string readOnlyFolder;
};

// Whether a test can run the program without privileges (it runs unprivileged itself, or as
// root where the user "nobody" exists).
bool CanRunUnprivileged();

// Whether this system lets a process have a mount namespace of its own, as readOnlyFolder
// needs (the kernel may refuse user namespaces, and a container mount namespaces).
bool CanMakeFoldersReadOnly();

struct ProgramResult {
    bool exited = false;  // false: ended by a signal or by the time limit
    int exitCode = -1;
    int signal = 0;
    std::string output;
    std::string errors;  // what standard error got, from the file or the terminal
};

class Program {
public:
    explicit Program(const ProgramOptions& options);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Polls `condition` until it holds (true) or the program ends or time is up (false).
    bool WaitUntil(const std::function<bool()>& condition,
                   std::chrono::seconds limit = std::chrono::seconds(60));
    void Signal(int signalNumber) const;
    ProgramResult Wait(std::chrono::seconds limit = std::chrono::seconds(120));

private:
    bool Ended();
    void DrainTerminal();

    testing_support::TempFolder mIO;
    pid_t mPid = -1;
    int mStatus = 0;
    bool mEnded = false;
    int mTerminal = -1;  // the pseudo-terminal's master side
    std::string mTerminalOutput;
};

// Runs to the end.
ProgramResult RunProgram(const ProgramOptions& options);

std::string Describe(const ProgramResult& result);

}  // namespace cli
