#pragma once
// Runs the converter itself in a child process, in the terminal, against a home folder of
// the test's own: the store lives where the program looks for it, and the destination is
// typed in at the folder prompt. A run that does not end in time is killed and reported.

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <memory>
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
    // Standard input stays open after `input` until the run is waited for, so that the
    // program waits at a prompt that `input` does not answer.
    bool holdInput = false;
    std::chrono::seconds timeout{120};
    // RLIMIT_FSIZE for the child, as `ulimit -f` sets it.
    std::optional<rlim_t> fileSizeLimit;
    // TMPDIR for the child; left as it is when empty.
    std::string temporaryFolder;
};

// A started run; Wait collects it. The process is killed if never waited for.
class ConverterProcess {
public:
    ConverterProcess(const std::string& home, RunOptions options);
    ~ConverterProcess();
    ConverterProcess(const ConverterProcess&) = delete;
    ConverterProcess& operator=(const ConverterProcess&) = delete;

    RunResult Wait();
    void Signal(int number);
    // What the program has written to standard output so far.
    std::string OutputSoFar() const;

private:
    testing_support::TempFolder mIO;
    RunOptions mOptions;
    pid_t mPid = -1;
    int mHeldInput = -1;  // the writing end of a held standard input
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
    // The child's TMPDIR: inside the sandbox, so that whatever a run leaves there shows.
    std::string Temporary() const { return Root() + "/tmp"; }

    // The answers of a whole run: dismiss the prompt, choose the destination, dismiss a
    // failure's message.
    std::string Answers() const { return "\n" + Destination() + "\n\n"; }
    RunResult Run(RunOptions options = {}) const;
    // Starts a run with the sandbox's answers and TMPDIR unless `options` give others.
    std::unique_ptr<ConverterProcess> Start(RunOptions options = {}) const;
    // Runs and checks what must hold after any run: the program ended by itself with exit
    // code 0, and nothing outside the destination changed (the store byte for byte, and no
    // file left beside it). Gives the export's message (see ExportMessage).
    std::string RunChecked(RunOptions options = {}) const;

    // Everything in the sandbox except what lies inside the destination: names, link
    // targets, and the contents of files (as a hash).
    std::string OutsideDestination() const;

private:
    testing_support::TempFolder mRoot;
};

// What the run told the user after the folder prompt, without the indented reason under it:
// "" when it ended quietly, the text after "Export failed: " when it showed that; the store's
// "Can't open DB at ..." when the store was refused as it was opened, before the folder prompt;
// else the whole output marked as unexpected.
std::string ExportMessage(const RunResult& run);

// Whether `message` is one the export gives for a failure (behind "Export failed: "), or the
// store's open failure.
bool IsExportFailureMessage(const std::string& message);

// A description of a run for a failed expectation.
std::string Describe(const RunResult& run);

// The bytes of a small sample store: two projects, twelve clippings of every kind.
std::string SmallSampleStore();

// The file's bytes; empty when it cannot be read.
std::string ReadFile(const std::string& path);

}  // namespace resilience
