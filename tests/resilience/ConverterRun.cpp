/*
 * Starts the converter executable in a forked child. Its standard input, output and error are
 * files in a temporary folder, and it gets a prepared environment without display variables,
 * default signal handling, and optionally a held input pipe and a file size limit. Wait polls
 * until the child ends or the timeout passes, killing it when late, and collects status and
 * output; the destructor kills and reaps a child never waited for. Sandbox lays out home, dest and
 * tmp under one root and supplies default answers and TMPDIR. RunChecked compares a listing of
 * everything outside dest before and after a run and reduces the output with ExportMessage.
 */
#include "ConverterRun.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "samplestore/SampleStore.h"
#include "support/TestStore.h"

// The test process's own environment, which ChildEnvironment copies from.
extern char** environ;

namespace fs = std::filesystem;

namespace resilience {
namespace {

// The terminal form of the prompt: the message line, then "Folder: ", which the program's next
// output follows on the same line.
const std::string kPrompt =
    "Now choose a folder where you want the Pastello clips saved to\u2026\nFolder: ";
const std::string kFailed = "Export failed: ";
const std::string kCannotOpen =
    "Can't open DB at ~/Library/Application Support/Kestrion/Pastello/Pastello.pl5";

// The environment of the child: this one, with HOME (and TMPDIR when given) replaced and no
// display, so that the program talks through the terminal.
std::vector<std::string> ChildEnvironment(const std::string& home, const std::string& temporary) {
    // HOME comes first and TMPDIR next when given. The copy loop then skips those names, so
    // neither appears twice; it also drops DISPLAY and WAYLAND_DISPLAY.
    std::vector<std::string> environment{"HOME=" + home};
    if (!temporary.empty()) environment.push_back("TMPDIR=" + temporary);
    for (char** entry = environ; *entry; ++entry) {
        const std::string variable = *entry;
        // An entry without '=' gives npos to substr, so the whole entry is taken as its name.
        const std::string name = variable.substr(0, variable.find('='));
        if (name != "HOME" && name != "DISPLAY" && name != "WAYLAND_DISPLAY" &&
            !(name == "TMPDIR" && !temporary.empty()))
            environment.push_back(variable);
    }
    return environment;
}

// In the child: every signal at its default action and none blocked, as a shell starts a
// program, whatever the test process set up for itself.
void DefaultSignals() {
    // Runs from 1 to NSIG-1; calls that fail, as for SIGKILL and SIGSTOP, are ignored. Ignored
    // signals and the signal mask survive execve, so without this the converter would inherit
    // whatever the test process ignored or blocked.
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    for (int number = 1; number < NSIG; ++number) ::sigaction(number, &defaults, nullptr);
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

// A short fingerprint of a file's bytes (FNV-1a), read in pieces so that big files cost
// no memory.
std::string ContentHash(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::uint64_t hash = 14695981039346656037ull;
    std::vector<char> buffer(1 << 20);
    // The last, short read fails but leaves gcount above zero, so its bytes are still hashed. The
    // read after it returns nothing and ends the loop. An empty or unreadable file gives the
    // starting value.
    while (file.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) ||
           file.gcount() > 0) {
        for (std::streamsize i = 0; i < file.gcount(); ++i) {
            hash ^= static_cast<unsigned char>(buffer[static_cast<std::size_t>(i)]);
            hash *= 1099511628211ull;
        }
    }
    return std::to_string(hash);
}

}  // namespace

ConverterProcess::ConverterProcess(const std::string& home, RunOptions options)
    : mOptions(std::move(options)) {
    // The input file is written even when input is held; the child then reads the pipe instead.
    const std::string in = mIO.Path() + "/in", out = mIO.Path() + "/out", err = mIO.Path() + "/err";
    testing_support::WriteFile(in, mOptions.input);
    int heldInput[2] = {-1, -1};
    // O_CLOEXEC makes the converter lose the pipe ends at execve, so it never holds the writing
    // end itself. Its standard input survives, because dup2 gives the copy on 0 no close-on-exec
    // flag.
    if (mOptions.holdInput && ::pipe2(heldInput, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");

    // Everything the child needs is made before the fork: after it only system calls run.
    const std::vector<std::string> environment = ChildEnvironment(home, mOptions.temporaryFolder);
    // The pointers point into `environment`, which lives until the constructor returns; the child
    // calls execve before that.
    std::vector<char*> envp;
    for (const auto& variable : environment) envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);
    char* const argv[] = {const_cast<char*>(PASTELLO_CONVERTER_EXE), nullptr};
    const bool limit = mOptions.fileSizeLimit.has_value();
    // Soft and hard limits are both the given size; the zeros are never used, because `limit`
    // guards setrlimit.
    const rlimit fileSize{limit ? *mOptions.fileSizeLimit : 0, limit ? *mOptions.fileSizeLimit : 0};

    // Taken before the fork, so Wait's timeout counts from the start of the child.
    mStart = std::chrono::steady_clock::now();
    mPid = ::fork();
    if (mPid == 0) {
        // Failures before execve exit with 126, and a failed execve exits with 127. _exit skips
        // the exit handlers and buffered output copied from the test process.
        DefaultSignals();
        const int input = mOptions.holdInput ? heldInput[0] : ::open(in.c_str(), O_RDONLY);
        const int output = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int errors = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (input < 0 || output < 0 || errors < 0 || ::dup2(input, 0) < 0 ||
            ::dup2(output, 1) < 0 || ::dup2(errors, 2) < 0 || ::chdir(home.c_str()) != 0)
            ::_exit(126);
        // Set after the files are opened. Writes past the limit then raise SIGXFSZ or fail with
        // EFBIG, as on a filled disk.
        if (limit && ::setrlimit(RLIMIT_FSIZE, &fileSize) != 0) ::_exit(126);
        ::execve(argv[0], argv, envp.data());
        ::_exit(127);
    }
    if (mPid < 0) throw std::runtime_error("fork failed");
    // The parent closes its reading end and writes all of `input` at once; a short write throws.
    if (mOptions.holdInput) {
        ::close(heldInput[0]);
        mHeldInput = heldInput[1];
        if (::write(mHeldInput, mOptions.input.data(), mOptions.input.size()) !=
            static_cast<ssize_t>(mOptions.input.size()))
            throw std::runtime_error("cannot write the input");
    }
}

// mPid stays above zero only until Wait has reaped the child, so a run never waited for is killed
// here and not left behind.
ConverterProcess::~ConverterProcess() {
    if (mHeldInput >= 0) ::close(mHeldInput);
    if (mPid > 0) {
        ::kill(mPid, SIGKILL);
        ::waitpid(mPid, nullptr, 0);
    }
}

// Sends `number` to the child, so a test can interrupt a run that is still going.
void ConverterProcess::Signal(int number) { ::kill(mPid, number); }

// Reads the output file while the child may still be writing, so the text can stop partway
// through.
std::string ConverterProcess::OutputSoFar() const { return ReadFile(mIO.Path() + "/out"); }

// Polls every 5 ms without blocking. Once the time since mStart passes the timeout (120 s by
// default), it sends SIGKILL and waits for the child, so `status` describes the kill.
RunResult ConverterProcess::Wait() {
    RunResult result;
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(mPid, &status, WNOHANG);
        if (done == mPid) break;
        if (std::chrono::steady_clock::now() - mStart > mOptions.timeout) {
            ::kill(mPid, SIGKILL);
            ::waitpid(mPid, &status, 0);
            result.timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Marks the child as reaped so the destructor does not kill it again. Closing the held input
    // ends the pipe for good.
    mPid = -1;
    if (mHeldInput >= 0) ::close(std::exchange(mHeldInput, -1));
    // A timed-out run is never `exited`, and its `signal` is SIGKILL from the kill above.
    result.exited = !result.timedOut && WIFEXITED(status);
    if (result.exited) result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    result.output = ReadFile(mIO.Path() + "/out");
    result.errors = ReadFile(mIO.Path() + "/err");
    return result;
}

Sandbox::Sandbox() {
    fs::create_directory(Home());
    fs::create_directory(Destination());
    fs::create_directory(Temporary());
}

std::string Sandbox::StorePath() const { return testing_support::TestStore::PathInHome(Home()); }

std::string Sandbox::StoreFolder() const { return fs::path(StorePath()).parent_path().string(); }

std::unique_ptr<ConverterProcess> Sandbox::Start(RunOptions options) const {
    // The default answers are used only when no input is given and input is not held.
    if (options.input.empty() && !options.holdInput) options.input = Answers();
    if (options.temporaryFolder.empty()) options.temporaryFolder = Temporary();
    return std::make_unique<ConverterProcess>(Home(), std::move(options));
}

RunResult Sandbox::Run(RunOptions options) const { return Start(std::move(options))->Wait(); }

std::string Sandbox::RunChecked(RunOptions options) const {
    // Snapshots everything outside the destination before the run, then compares it with the
    // snapshot after the run. Failed expectations print Describe's account of the run.
    const std::string before = OutsideDestination();
    const RunResult run = Run(std::move(options));
    EXPECT_TRUE(run.exited && run.exitCode == 0) << Describe(run);
    EXPECT_EQ(OutsideDestination(), before);
    return ExportMessage(run);
}

std::string Sandbox::OutsideDestination() const {
    std::map<std::string, std::string> entries;
    std::error_code error;
    // Stops quietly at the first error; the map keeps entries sorted, so two listings of the same
    // tree compare equal.
    for (fs::recursive_directory_iterator it(Root(), error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = fs::relative(it->path(), Root()).string();
        // Entries inside "dest/" are skipped, and nothing under them is entered. "dest" itself has
        // no slash, so it is still listed as a folder.
        if (name.rfind("dest/", 0) == 0) {
            it.disable_recursion_pending();
            continue;
        }
        // Symbolic links are recorded by target before the other checks, so a link to a folder is
        // not taken for the folder itself.
        if (it->is_symlink())
            entries[name] = "-> " + fs::read_symlink(it->path()).string();
        else if (it->is_directory())
            entries[name] = "/";
        else if (it->is_regular_file())
            entries[name] = ContentHash(it->path());
        else
            entries[name] = "(no file)";  // a FIFO, say, which reading would wait on
    }
    std::string listing;
    for (const auto& [name, what] : entries) listing += name + " " + what + "\n";
    return listing;
}

// Example: "<prompt line>\nFolder: Export failed: Failed to write 02\n  reason\n" keeps two lines,
// drops the indented reason and gives "Failed to write 02". A quiet run's output "<prompt
// line>\nFolder: " has no final newline, so the one added after it is removed and the result
// equals kPrompt.
std::string ExportMessage(const RunResult& run) {
    // The reason under a message is indented; the message is what the run said.
    std::string output;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);)
        if (!line.starts_with("  ")) output += line + "\n";
    if (!run.output.ends_with("\n") && !output.empty()) output.pop_back();
    if (output == kPrompt) return "";
    if (output.starts_with(kPrompt + kFailed) && output.ends_with("\n"))
        return output.substr(kPrompt.size() + kFailed.size(),
                             output.size() - kPrompt.size() - kFailed.size() - 1);
    // This message comes alone, with no prompt before it.
    if (output == kCannotOpen + "\n") return kCannotOpen;
    return "<unexpected output> " + run.output;
}

bool IsExportFailureMessage(const std::string& message) {
    static const std::set<std::string> kFixed = {"Unknown error",
                                                 "An exception occured",
                                                 "The store is damaged: make a repaired copy "
                                                 "with \"sqlite3 STORE .recover\" and export that",
                                                 "Can't create snipset folder",
                                                 "Can't create snipping folder",
                                                 "Failed to write alias record",
                                                 "Failed to write properties file"};
    static const std::regex kWithDetails(
        "Failed to write [0-9]{2,}|Can't delete existing folder .+|The store is damaged: a key "
        "\\(Z_PK\\) in (ZPROJECT|ZTRANSACTION) is not a whole number but (NULL|a real "
        "number|text|a blob)");
    // regex_match must cover the whole message, so "Failed to write 02" matches but "Failed to
    // write 2" does not.
    return kFixed.count(message) > 0 || std::regex_match(message, kWithDetails) ||
           message == kCannotOpen;
}

std::string Describe(const RunResult& run) {
    std::ostringstream text;
    // Without boolalpha the flags print as 0 or 1.
    text << "exited " << run.exited << ", code " << run.exitCode << ", signal " << run.signal
         << ", timed out " << run.timedOut << "\noutput: " << run.output
         << "\nerrors: " << run.errors;
    return text.str();
}

std::string SmallSampleStore() {
    testing_support::TempFolder scratch;
    samplestore::Options options;
    // Images between 256 and 512 bytes keep the store small; the files folder lies in the scratch
    // folder beside the store.
    options.projects = 2;
    options.clippings = 12;
    options.imageBytesMin = 256;
    options.imageBytesMax = 512;
    options.filesFolder = scratch.Path() + "/files";
    samplestore::WriteSampleStore(scratch.Path() + "/store", options);
    return ReadFile(scratch.Path() + "/store");
}

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    // When the file cannot be opened, nothing is inserted and the result is empty.
    bytes << file.rdbuf();
    return bytes.str();
}

}  // namespace resilience
