// The program run from a shell with arguments: help, version, usage errors, a store named
// on the command line, exporting into a folder without asking, and the display fallback.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "ProgramRun.h"
#include "support/TempFolder.h"
#include "support/TestStore.h"

using cli::Describe;
using cli::ProgramOptions;
using cli::ProgramResult;
using testing_support::ListTree;
using testing_support::TempFolder;
using testing_support::TestStore;

namespace fs = std::filesystem;

namespace {

// The second line of every usage error; with it, a usage error is exactly two lines, which the
// newline count in the usage test relies on.
const std::string kHint = "Try 'pastello-converter --help' for more information.\n";
// What a run reports when no store is named and the default store under the test's home is absent;
// the path is shown with ~ rather than the home folder the run was given.
const std::string kDefaultMissing =
    "~/Library/Application Support/Kestrion/Pastello/Pastello.pl5 does not exist\n";
// What the asking flow says under a missing store, indented, and what it offers.
const std::string kCopiedStoreHint =
    "  To convert a store copied from another computer, choose it with Choose a Store, open the "
    "store file with Pastello Converter from the file manager, or run \"pastello-converter "
    "STORE\" in a terminal.\n";
// The choices offered under a missing store; a store that exists but cannot be opened gets a
// shorter line offering only another store.
const std::string kChooseStore =
    "(Enter: OK, c: Choose a Store..., i: Index an Export Folder...)\n";

// Each test gets a fresh temporary root; the program's home is root/home, so the default store is
// missing unless a test makes it there.
class CommandLineTest : public ::testing::Test {
protected:
    // Made before any run, so the program finds its home folder and only the store in it is
    // missing.
    CommandLineTest() { fs::create_directory(home()); }

    std::string home() const { return root.Path() + "/home"; }
    // A store copied from a Mac into a folder with a space in its name.
    std::string storePath() const { return root.Path() + "/Downloads/My Store.pl5"; }
    // Three clippings in two projects, one of them unnamed, which the output tests expect as "3
    // clippings in 2 projects" and as the folders 01 ("Notes"), 02 and 01 ("List").
    void MakeStore() {
        TestStore store(storePath());
        const auto work = store.AddProject("Work");
        store.AddFlavor(store.AddClipping(work, "Notes"), "public.utf8-plain-text", "hello");
        store.AddClipping(work, std::nullopt);
        store.AddClipping(store.AddProject("Home"), "List");
    }

    // Every run gets the same home; input stands for what is typed on standard input, and
    // environment holds the variables the run is given.
    ProgramResult Run(std::vector<std::string> arguments, std::string input = "",
                      std::map<std::string, std::string> environment = {}) const {
        ProgramOptions options;
        options.arguments = std::move(arguments);
        options.input = std::move(input);
        options.home = home();
        options.environment = std::move(environment);
        return cli::RunProgram(options);
    }

    TempFolder root;
};

TEST_F(CommandLineTest, HelpAndVersionGoToStandardOutput) {
    for (const char* flag : {"-h", "--help"}) {
        const auto run = Run({flag});
        EXPECT_TRUE(run.exited && run.exitCode == 0) << Describe(run);
        EXPECT_NE(run.output.find("pastello-converter [OPTIONS] [STORE]"), std::string::npos)
            << run.output;
        for (const char* option :
             {"-o,--output FOLDER", "-q,--quiet", "--terminal", "-V,--version"})
            EXPECT_NE(run.output.find(option), std::string::npos) << option << " in\n"
                                                                  << run.output;
        EXPECT_EQ(run.errors, "");
    }
    for (const char* flag : {"-V", "--version"}) {
        const auto run = Run({flag});
        EXPECT_TRUE(run.exited && run.exitCode == 0) << Describe(run);
        // The version line is compared whole, so any extra text on standard output fails the test.
        EXPECT_EQ(run.output, "pastello-converter 1.0\n");
        EXPECT_EQ(run.errors, "");
    }
}

TEST_F(CommandLineTest, UsageErrorsGiveOneLineAndTheHintOnStandardErrorAndStatus2) {
    // An unknown long option, an unknown short one, -o and --output without a value, a second
    // store and a value given to a flag that takes none.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"}, {"-x"}, {"-o"}, {"--output"}, {"one.pl5", "two.pl5"}, {"-q", "--quiet=maybe"}};
    for (const auto& arguments : cases) {
        const auto run = Run(arguments);
        SCOPED_TRACE(arguments.front());
        // Status 2 marks a usage error, apart from status 1, which the output tests expect for a
        // failed export.
        EXPECT_TRUE(run.exited && run.exitCode == 2) << Describe(run);
        EXPECT_EQ(run.output, "");
        EXPECT_TRUE(run.errors.starts_with("pastello-converter: ")) << run.errors;
        EXPECT_TRUE(run.errors.ends_with("\n" + kHint)) << run.errors;
        // Two newlines: one for the message line and one for the hint.
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 2) << run.errors;
    }
}

TEST_F(CommandLineTest, OutputModeExportsWithoutAskingAndSummarises) {
    MakeStore();
    // Neither this folder nor its parent exists yet.
    const std::string out = root.Path() + "/out/new folder";  // made, with its parent
    const auto run = Run({storePath(), "-o", out});
    EXPECT_TRUE(run.exited && run.exitCode == 0) << Describe(run);
    EXPECT_EQ(run.errors, "");  // no progress into a file, no prompt
    // The file count, size and time vary, so they are matched loosely; regex_replace escapes '.',
    // '(' and ')' in the path so it matches literally, and the time must have one decimal.
    const std::regex summary(
        "Exported 3 clippings in 2 projects \\(([0-9]+) files, [0-9.]+ (bytes|kB)\\) to " +
        std::regex_replace(out, std::regex("[.()]"), "\\$&") + " in [0-9]+\\.[0-9] s\n");
    EXPECT_TRUE(std::regex_match(run.output, summary)) << run.output;
    // At depth 2 the listing shows projects and clipping folders; the unnamed clipping becomes
    // 02.snipping, with no name in quotes.
    EXPECT_EQ(ListTree(out, 2),
              "Home.snipset/\nHome.snipset/01 (\"List\").snipping/\n"
              "Work.snipset/\nWork.snipset/01 (\"Notes\").snipping/\nWork.snipset/02.snipping/\n");

    // Quiet: the same export, nothing said; options may follow the store or precede it.
    const auto quiet = Run({"-q", "--output=" + out, storePath()});
    EXPECT_TRUE(quiet.exited && quiet.exitCode == 0) << Describe(quiet);
    EXPECT_EQ(quiet.output, "");
    EXPECT_EQ(quiet.errors, "");
}

TEST_F(CommandLineTest, OutputModeFailuresGoToStandardErrorWithStatus1) {
    MakeStore();
    testing_support::WriteFile(root.Path() + "/not a store", "plain text, no database");
    fs::create_directory(root.Path() + "/a folder");
    testing_support::WriteFile(root.Path() + "/a file", "x");
    {
        // A clipping name that no folder can have: a NUL byte.
        TestStore store(root.Path() + "/hostile.pl5");
        // The length 8 keeps the NUL and the rest of the name, where a plain C string would end at
        // the NUL.
        store.AddClipping(store.AddProject("P"), std::string("bad\0name", 8));
    }
    const std::string out = root.Path() + "/out";
    // outputMade tells whether out exists after the case: only the hostile store gets far enough
    // to make it before failing.
    struct Case {
        std::vector<std::string> arguments;
        std::string errors;
        bool outputMade;
    };
    const std::vector<Case> cases = {
        {{root.Path() + "/missing.pl5", "-o", out},
         root.Path() + "/missing.pl5 does not exist\n",
         false},
        {{"-o", out}, kDefaultMissing, false},
        {{root.Path() + "/a folder", "-o", out},
         "Can't open DB at " + root.Path() + "/a folder\nThis is a folder, not a Pastello store.\n",
         false},
        {{storePath(), "-o", root.Path() + "/a file"},
         "Can't create folder " + root.Path() + "/a file: Not a directory\n",
         false},
        {{root.Path() + "/not a store", "-o", out},
         "Can't open DB at " + root.Path() +
             "/not a store\nThis file is not a Pastello store: it is not an SQLite database.\n",
         false},
        {{root.Path() + "/hostile.pl5", "-o", out},
         "Export failed: Can't create snipping folder\n",
         true},
    };
    // The cases share one out folder and run in order; since only the last one makes it, the
    // earlier checks that out is absent stay valid.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.errors);
        const auto run = Run(c.arguments);
        EXPECT_TRUE(run.exited && run.exitCode == 1) << Describe(run);
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(run.errors, c.errors);
        EXPECT_EQ(fs::exists(out), c.outputMade);
    }
}

// A destination the user may not write in, as the user sees it from a shell: the message
// names the folder that could not be made and the system's reason on a second line.
TEST_F(CommandLineTest, OutputModeFileSystemFailuresNameThePathAndTheReason) {
    // File permissions do not hold back a privileged user, so the program is run as another user
    // or the test is skipped.
    if (!cli::CanRunUnprivileged()) GTEST_SKIP() << "no unprivileged user to run the program as";
    MakeStore();
    const std::string out = root.Path() + "/read-only";
    fs::create_directory(out);
    // Others may read and enter root, so the unprivileged user can reach both the store and out.
    fs::permissions(root.Path(), fs::perms::owner_all | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read |
                                     fs::perms::others_exec);
    // out is left readable and enterable but writable by nobody, so making the first project
    // folder in it fails.
    fs::permissions(out, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec);
    ProgramOptions options;
    options.arguments = {storePath(), "-o", out};
    options.home = home();
    options.unprivileged = true;
    const auto run = cli::RunProgram(options);

    EXPECT_TRUE(run.exited && run.exitCode == 1) << Describe(run);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, "Export failed: Can't create snipset folder\n" + out +
                              "/Work.snipset: Permission denied\n");
    // The failed export leaves out as empty as it was.
    EXPECT_EQ(ListTree(out), "");
}

TEST_F(CommandLineTest, TheAskingFlowNamesTheGivenStoreAndExportsIt) {
    // A single Enter answers OK; the asking flow exits with 0 even though the store is missing.
    const auto missing = Run({"missing.pl5"}, "\n");
    EXPECT_TRUE(missing.exited && missing.exitCode == 0) << Describe(missing);
    EXPECT_EQ(missing.output, "missing.pl5 does not exist\n" + kCopiedStoreHint + kChooseStore);

    fs::create_directory(home() + "/a folder");
    // The relative name finds the folder made under home, and the message is indented, as in the
    // asking flow.
    const auto unopenable = Run({"a folder"}, "\n");
    EXPECT_EQ(unopenable.output,
              "Can't open DB at a folder\n  This is a folder, not a Pastello store.\n"
              "(Enter: OK, c: Choose Another Store...)\n");

    MakeStore();
    fs::create_directory(root.Path() + "/dest");
    // First Enter, then the destination in single quotes with a trailing space; the export landing
    // in dest shows the quotes and the space are dropped.
    const auto run =
        Run({storePath()}, "\n'" + root.Path() + "/dest' \n");  // as a drag and drop pastes it
    EXPECT_TRUE(run.exited && run.exitCode == 0) << Describe(run);
    // The output ends at the folder prompt, with no newline after it, and no summary follows.
    EXPECT_EQ(run.output,
              "Now choose a folder where you want the Pastello clips saved to\u2026\nFolder: ");
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(ListTree(root.Path() + "/dest", 1), "Home.snipset/\nWork.snipset/\n");
}

TEST_F(CommandLineTest, ADisplayThatDoesNotAnswerFallsBackToTheTerminal) {
    // An X display that nobody serves and a Wayland socket name absent from the runtime folder, so
    // no graphical display can be reached.
    const std::map<std::string, std::string> stale = {{"DISPLAY", ":97"},
                                                      {"WAYLAND_DISPLAY", "no-such-compositor"},
                                                      {"XDG_RUNTIME_DIR", root.Path()}};
    // With no arguments the run falls back to the terminal and says the same as one given
    // --terminal.
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, {"--terminal"}}) {
        const auto run = Run(arguments, "\n", stale);
        EXPECT_TRUE(run.exited && run.exitCode == 0) << Describe(run);
        EXPECT_EQ(run.output, kDefaultMissing + kCopiedStoreHint + kChooseStore);
        EXPECT_EQ(run.errors, "");
    }
}

}  // namespace
