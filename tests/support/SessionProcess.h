#pragma once
// A child process started in a session of its own, so that it and everything it starts can
// be ended together: the object ends the whole session when it goes, whatever the child did.

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace testing_support {

class SessionProcess {
public:
    // Starts `arguments` (looked up in PATH) with this process's environment, except that
    // DISPLAY names `display` (and is unset when it is empty). Standard input reads
    // /dev/null; standard output and error are appended to the file `log`, or dropped when
    // it is empty.
    SessionProcess(const std::vector<std::string>& arguments, const std::string& display,
                   const std::string& log = {});
    // The same, with standard output into the descriptor `output` (a pipe's writing end) and
    // standard error dropped.
    SessionProcess(const std::vector<std::string>& arguments, const std::string& display,
                   int output);
    ~SessionProcess() { End(); }
    SessionProcess(const SessionProcess&) = delete;
    SessionProcess& operator=(const SessionProcess&) = delete;

    // False when the program could not be started (not installed, say).
    bool Started() const { return mLeader > 0; }
    // The child's process id (-1 when it was not started).
    pid_t Leader() const { return mLeader; }

    // Waits until the child has exited (for at most `limit`); whether it has.
    bool WaitForExit(std::chrono::milliseconds limit) const;
    void WaitForExit() const;

    // Asks every process of the session to terminate, kills what is left after a grace
    // period and reaps the child. Does nothing once done.
    void End();

private:
    void Start(const std::vector<std::string>& arguments, const std::string& display,
               const std::string& log, int output);

    pid_t mLeader = -1;
};

}  // namespace testing_support
