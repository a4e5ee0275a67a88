#pragma once
// The copyq program, run as a client of the CopyQ server that is running for the user.
//
// Arguments go to the program as they are, through exec: no shell ever sees them, so nothing
// in them (a tab name, a path) can change what runs. The child gets the caller's environment
// (COPYQ_SESSION_NAME and COPYQ_SETTINGS_PATH choose the server), standard input from
// /dev/null, and a process group of its own, so that Ctrl+C in the terminal reaches only this
// program, which then stops between two calls instead of in the middle of one.

#include <string>
#include <vector>

namespace copyq {

struct ProgramReply {
    int exitCode = -1;   // -1 when the program ended by a signal
    std::string output;  // standard output
    std::string errors;  // standard error
};

class CopyQProgram {
public:
    // `executable` is looked up in PATH when it holds no "/".
    explicit CopyQProgram(std::string executable = "copyq");

    // Runs the program to its end. Raises framework::IOException "install CopyQ: apt install
    // copyq" when it cannot be started, and another IOException when it cannot be waited for.
    ProgramReply Run(const std::vector<std::string>& arguments) const;

private:
    std::string mExecutable;
};

}  // namespace copyq
