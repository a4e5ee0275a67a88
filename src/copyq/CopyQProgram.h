#pragma once
// The copyq program, run as a client of the CopyQ server that is running for the user.
//
// Arguments go to the program as they are, through exec: no shell ever sees them, so nothing
// in them (a tab name, a path) can change what runs. The child gets the caller's environment
// (COPYQ_SESSION_NAME and COPYQ_SETTINGS_PATH choose the server), standard input from
// /dev/null, and a process group of its own, so that Ctrl+C in the terminal reaches only this
// program, which then stops between two calls instead of in the middle of one.

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace copyq {

struct ProgramReply {
    int exitCode = -1;   // -1 when the program ended by a signal
    std::string output;  // standard output
    std::string errors;  // standard error
};

// A run of the program whose output is read while it runs, line by line.
class RunningProgram {
public:
    RunningProgram(pid_t pid, int output, int errors);
    // A child still running is killed, and waited for.
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    // The next line of standard output, without its end; nothing once the output ended.
    // Raises framework::IOException when the pipes cannot be read.
    std::optional<std::string> ReadLine();
    // Reads both streams to their end and waits for the child. The reply's output is what
    // ReadLine did not give. Raises framework::IOException when the child cannot be waited for.
    ProgramReply Finish();

private:
    // Reads what the pipes hold until `enough` holds or both ended.
    template <typename Enough>
    void ReadUntil(const Enough& enough);

    pid_t mPid;
    int mEnds[2];  // output, errors; -1 once ended
    ProgramReply mReply;
};

class CopyQProgram {
public:
    // `executable` is looked up in PATH when it holds no "/".
    explicit CopyQProgram(std::string executable = "copyq");

    // Starts the program. Raises framework::IOException "install CopyQ: apt install copyq"
    // when it cannot be started.
    std::unique_ptr<RunningProgram> Start(const std::vector<std::string>& arguments) const;
    // Runs the program to its end; raises what Start and Finish raise.
    ProgramReply Run(const std::vector<std::string>& arguments) const;

private:
    std::string mExecutable;
};

}  // namespace copyq
