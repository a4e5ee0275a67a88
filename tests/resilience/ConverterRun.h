#pragma once
// Runs the converter itself in a child process, in the terminal, against a home folder of
// the test's own: the store lives where the program looks for it, and the destination is
// typed in at the folder prompt. A run that does not end in time is killed and reported.

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>

#include "support/TempFolder.h"

namespace resilience {

struct RunResult {
    bool exited = false;  // false: killed by a signal, or by the time limit
    int exitCode = -1;
    int signal = 0;
    bool timedOut = false;
    std::string output;  // standard output
    std::string errors;  // standard error (a sanitizer's report, for one)
};

struct RunOptions {
    std::string input;  // standard input
    std::chrono::seconds timeout{120};
    // RLIMIT_FSIZE for the child, with SIGXFSZ ignored, so that a write beyond it fails
    // with EFBIG as on a full disk.
    std::optional<rlim_t> fileSizeLimit;
};

// A started run; Wait collects it. The process is killed if never waited for.
class ConverterProcess {
public:
    ConverterProcess(const std::string& home, RunOptions options);
    ~ConverterProcess();
    ConverterProcess(const ConverterProcess&) = delete;
    ConverterProcess& operator=(const ConverterProcess&) = delete;

    RunResult Wait();

private:
    testing_support::TempFolder mIO;
    RunOptions mOptions;
    pid_t mPid = -1;
    std::chrono::steady_clock::time_point mStart;
};

// A home folder and a destination folder side by side in one temporary folder.
class Sandbox {
public:
    Sandbox();

    const std::string& Root() const { return mRoot.Path(); }
    std::string Home() const { return Root() + "/home"; }
    std::string Destination() const { return Root() + "/dest"; }
    std::string StorePath() const;
    std::string StoreFolder() const;

    // The answers of a whole run: dismiss the prompt, choose the destination, dismiss a
    // failure's message.
    std::string Answers() const { return "\n" + Destination() + "\n\n"; }
    RunResult Run(RunOptions options = {}) const;
    // Runs and checks what must hold after any run: the program ended by itself with exit
    // code 0, and nothing outside the destination changed (the store byte for byte, and no
    // file left beside it). Gives the export's message (see ExportMessage).
    std::string RunChecked(RunOptions options = {}) const;

    // Everything in the sandbox except what lies inside the destination: names, link
    // targets, and file contents (as a hash). The store's shared index ("-shm") counts by
    // name only: readers write their marks into it by design.
    std::string OutsideDestination() const;

private:
    testing_support::TempFolder mRoot;
};

// What the run told the user after the folder prompt: "" when it ended quietly, the text
// after "Export failed: " when it showed that, else the whole output marked as unexpected.
std::string ExportMessage(const RunResult& run);

// Whether `message` is one the export gives for a failure (behind "Export failed: ").
bool IsExportFailureMessage(const std::string& message);

// A description of a run for a failed expectation.
std::string Describe(const RunResult& run);

// The bytes of a small sample store: two projects, twelve clippings of every kind.
std::string SmallSampleStore();

// The file's bytes; empty when it cannot be read.
std::string ReadFile(const std::string& path);

}  // namespace resilience
