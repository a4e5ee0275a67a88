// The index from the command line: `index FOLDER` on an existing export, `--index` after an
// export with -o, and their failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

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

// Every usage error, which ends the program with status 2, ends its standard error with this line;
// TheIndexCommandTakesNoStoreAndIndexNeedsAnOutputFolder checks for it.
const std::string kHint = "Try 'pastello-converter --help' for more information.\n";

class IndexCommandTest : public ::testing::Test {
protected:
    // Every test starts from the same store: Work holds Notes, with one plain-text flavor, and
    // Home holds List, with none. That makes two clippings in two projects, which is where
    // "Exported 2 clippings" and "Indexed 2 clippings" come from.
    IndexCommandTest() {
        // The folder must exist, since Run also makes it the program's working folder and the
        // child ends with status 126 when it cannot change into it.
        fs::create_directory(home());
        TestStore store(storePath());
        const auto work = store.AddProject("Work");
        store.AddFlavor(store.AddClipping(work, "Notes"), "public.utf8-plain-text", "hello");
        store.AddClipping(store.AddProject("Home"), "List");
    }

    std::string home() const { return root.Path() + "/home"; }
    // The spaces in these names check that such paths reach the program as one argument each, as
    // they would from a quoting shell.
    std::string storePath() const { return root.Path() + "/My Store.pl5"; }
    std::string out() const { return root.Path() + "/out folder"; }

    // Each run gets empty standard input and the test's home as both HOME and working folder.
    // Output and errors come back as text.
    ProgramResult Run(std::vector<std::string> arguments) const {
        ProgramOptions options;
        options.arguments = std::move(arguments);
        options.home = home();
        return cli::RunProgram(options);
    }

    TempFolder root;
};

// Counts lines as getline splits them. A file that is not there gives 0, since the stream fails on
// the first read.
std::size_t Lines(const std::string& path) {
    std::ifstream in(path);
    std::size_t lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    return lines;
}

// The export with --index writes one line per clipping into clippings.jsonl, so two here. Indexing
// the folder again needs only the export, and -q silences the success line.
TEST_F(IndexCommandTest, ExportWithIndexThenIndexAgainWithoutTheStore) {
    auto run = Run({storePath(), "-o", out(), "--index"});
    ASSERT_TRUE(run.exited && run.exitCode == 0) << Describe(run);
    EXPECT_EQ(run.errors, "");
    EXPECT_NE(run.output.find("Exported 2 clippings"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Indexed 2 clippings (0 thumbnails): " + out() + "/index.html\n"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(Lines(out() + "/clippings.jsonl"), 2u);

    // Without the store, the second run can only read the export folder. Without clippings.jsonl,
    // the count of 2 proves the file was written again rather than found.
    fs::remove(storePath());
    fs::remove(out() + "/clippings.jsonl");
    run = Run({"index", out()});
    ASSERT_TRUE(run.exited && run.exitCode == 0) << Describe(run);
    EXPECT_EQ(run.output, "Indexed 2 clippings (0 thumbnails): " + out() + "/index.html\n");
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(Lines(out() + "/clippings.jsonl"), 2u);

    run = Run({"index", "-q", out()});
    EXPECT_TRUE(run.exited && run.exitCode == 0) << Describe(run);
    EXPECT_EQ(run.output + run.errors, "");
}

// A project renamed in the store leaves its folder from the earlier export, as does a folder
// the user made: the export names them, and the index that follows takes only this export's
// projects. `index FOLDER`, which knows no store, still reads every project folder.
TEST_F(IndexCommandTest, AReExportNamesTheFoldersItLeftAndItsIndexLeavesThemOut) {
    // The first export leaves Work.snipset and Home.snipset. With Archive.snipset made by hand,
    // the renamed store's export, which has Work and Recipes, leaves two folders it does not own.
    ASSERT_EQ(Run({storePath(), "-o", out(), "-q"}).exitCode, 0);
    fs::create_directory(out() + "/Archive.snipset");
    const std::string renamed = root.Path() + "/renamed.pl5";
    {
        TestStore store(renamed);
        const auto work = store.AddProject("Work");
        store.AddFlavor(store.AddClipping(work, "Notes"), "public.utf8-plain-text", "hello");
        store.AddClipping(store.AddProject("Recipes"), "List");
    }
    auto run = Run({renamed, "-o", out(), "--index"});
    ASSERT_TRUE(run.exited && run.exitCode == 0) << Describe(run);
    // The two left folders are named in sorted order: Archive before Home.
    EXPECT_NE(run.output.find(" s\n2 project folders from an earlier export were left as "
                              "they were: Archive.snipset, Home.snipset\n"),
              std::string::npos)
        << run.output;
    EXPECT_TRUE(
        run.output.ends_with("Indexed 2 clippings (0 thumbnails), left out 2 project "
                             "folders from an earlier export: " +
                             out() + "/index.html\n"))
        << run.output;
    // Only Work's Notes and Recipes' List are in the index, though four project folders are on
    // disk.
    EXPECT_EQ(Lines(out() + "/clippings.jsonl"), 2u);

    run = Run({"index", out()});
    // With no store to say which folders are current, every folder counts: Work (1), Recipes (1),
    // Home (1) and the empty Archive (0) make 3.
    EXPECT_EQ(run.output, "Indexed 3 clippings (0 thumbnails): " + out() + "/index.html\n");
    // -q hides the left-folders notice too, not only the summaries.
    run = Run({renamed, "-o", out(), "-q", "--index"});
    EXPECT_EQ(run.output + run.errors, "");
}

TEST(IndexCommand, AStoreWithoutProjectsHasNothingToIndexAndThatIsNoFailure) {
    TempFolder root;
    fs::create_directory(root.Path() + "/home");
    const std::string store = root.Path() + "/empty.pl5";
    // The temporary makes a store file with no projects and is destroyed at the end of this
    // statement, before the program opens the store.
    TestStore{store};
    ProgramOptions options;
    options.arguments = {store, "-o", root.Path() + "/out", "--index"};
    options.home = root.Path() + "/home";
    const auto run = cli::RunProgram(options);
    EXPECT_TRUE(run.exited && run.exitCode == 0) << Describe(run);
    EXPECT_NE(run.output.find("Exported 0 clippings in 0 projects"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("The store holds no project: nothing to index\n"), std::string::npos)
        << run.output;
    EXPECT_EQ(run.errors, "");
}

// Each unusable folder fails with status 1. The reason goes to standard error after the path, and
// nothing goes to standard output.
TEST_F(IndexCommandTest, FailuresNameThePathAndTheReasonWithStatus1) {
    fs::create_directories(root.Path() + "/not an export/stuff");
    // A relative target is resolved against the link's own folder, so this link points at itself
    // and resolving it fails with ELOOP.
    fs::create_symlink("loop", root.Path() + "/loop");
    const struct {
        std::string folder, message;
    } cases[] = {
        {root.Path() + "/missing", "Index failed: " + root.Path() + "/missing: no such folder\n"},
        {root.Path() + "/loop",
         "Index failed: " + root.Path() + "/loop: Too many levels of symbolic links\n"},
        {storePath(), "Index failed: " + storePath() + ": not a folder\n"},
        {root.Path() + "/not an export", "Index failed: " + root.Path() +
                                             "/not an export: holds no export (no \".snipset\" "
                                             "folder)\n"},
    };
    for (const auto& c : cases) {
        const auto run = Run({"index", c.folder});
        EXPECT_TRUE(run.exited && run.exitCode == 1) << Describe(run);
        EXPECT_EQ(run.errors, c.message);
        EXPECT_EQ(run.output, "");
    }
    // A folder that is refused is left as it was: no index files are made in it.
    EXPECT_EQ(ListTree(root.Path() + "/not an export"), "stuff/\n");
}

TEST_F(IndexCommandTest, AnIndexThatCannotBeWrittenFailsTheRunAfterTheExport) {
    fs::create_directories(out());
    // A plain file where the index wants its folder makes the index's first creation fail with
    // EEXIST, after the export has finished.
    std::ofstream(out() + "/index-files") << "a file where the index wants its folder";
    const auto run = Run({storePath(), "-o", out(), "--index"});
    EXPECT_TRUE(run.exited && run.exitCode == 1) << Describe(run);
    EXPECT_NE(run.output.find("Exported 2 clippings"), std::string::npos) << run.output;
    EXPECT_EQ(run.errors,
              "Index failed: Cannot create folder " + out() + "/index-files: File exists\n");
    // When the index fails at this step, no clippings.jsonl is left in the export either.
    EXPECT_FALSE(fs::exists(out() + "/clippings.jsonl"));
}

// A read-only file system refuses root too, as file permissions would not: the export is
// bound read-only in a mount namespace of the program's own. The failure names the reason of
// the call that failed, before and after an index was written there, and changes nothing.
TEST_F(IndexCommandTest, OnAReadOnlyFileSystemTheFailureSaysSo) {
    // readOnlyFolder needs namespaces that some kernels and containers refuse.
    if (!cli::CanMakeFoldersReadOnly()) GTEST_SKIP() << "no mount namespaces of a process's own";
    ASSERT_EQ(Run({storePath(), "-o", out(), "-q"}).exitCode, 0);
    // Without an earlier index, the first write that fails is making index-files. Once it exists,
    // the failure moves to the first file written inside it.
    const std::pair<bool, std::string> cases[] = {
        {false, "Cannot create folder " + out() + "/index-files"},
        {true, "Cannot create a scratch file in " + out() + "/index-files"},
    };
    for (const auto& [indexedBefore, failure] : cases) {
        if (indexedBefore) {
            // This run is not read-only; it only makes index-files for the second case.
            ASSERT_EQ(Run({"index", "-q", out()}).exitCode, 0);
        }
        // The tree before and after shows that a failed run changes nothing, not even by leaving
        // partial files.
        const std::string before = ListTree(out());
        ProgramOptions options;
        options.arguments = {"index", out()};
        options.home = home();
        options.readOnlyFolder = out();
        const auto run = cli::RunProgram(options);
        EXPECT_TRUE(run.exited && run.exitCode == 1) << Describe(run);
        EXPECT_EQ(run.errors, "Index failed: " + failure + ": Read-only file system\n");
        EXPECT_EQ(ListTree(out()), before);
    }
}

TEST_F(IndexCommandTest, TheIndexCommandTakesNoStoreAndIndexNeedsAnOutputFolder) {
    // In order: index without FOLDER, --index without -o, a store with --index but no -o, the
    // index command after a store, and after -o. Each is a usage error with status 2.
    const std::vector<std::vector<std::string>> cases = {{"index"},
                                                         {"--index"},
                                                         {storePath(), "--index"},
                                                         {storePath(), "index", out()},
                                                         {"-o", out(), "index", out()}};
    for (const auto& arguments : cases) {
        const auto run = Run(arguments);
        EXPECT_TRUE(run.exited && run.exitCode == 2) << Describe(run);
        EXPECT_TRUE(run.errors.ends_with(kHint)) << run.errors;
        EXPECT_EQ(run.output, "");
    }
    // A usage error stops before anything is made, so not even the output folder exists.
    EXPECT_FALSE(fs::exists(out()));
}

TEST_F(IndexCommandTest, HelpDescribesBothWays) {
    auto run = Run({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    // The general help names the --index option, the index command and the file it writes.
    for (const char* text : {"--index", "index ", "clippings.jsonl"})
        EXPECT_NE(run.output.find(text), std::string::npos) << text;
    run = Run({"index", "--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.output.find("FOLDER"), std::string::npos) << run.output;
}

}  // namespace
