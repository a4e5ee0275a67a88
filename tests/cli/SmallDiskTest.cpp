// An export onto a disk too small for it: refused before anything is written when the store's
// sizes say so, and ended as a stop ends it when the disk fills up all the same. The disk is
// a 1 MB tmpfs of the program's own, mounted in a user and mount namespace (`unshare -rm`),
// which needs no privileges where the kernel allows such namespaces; elsewhere the tests are
// skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ProgramRun.h"
#include "support/TempFolder.h"
#include "support/TestStore.h"

namespace {

using cli::Describe;
using cli::ProgramResult;
using testing_support::TempFolder;
using testing_support::TestStore;

namespace fs = std::filesystem;

constexpr const char* kUnshare = "/usr/bin/unshare";
constexpr const char* kText = "public.utf8-plain-text";

// Mounts the disk on the folder $0, runs the program, and lists the disk's tree into the file
// $1, since the disk goes with the namespace.
constexpr const char* kOnSmallDisk =
    "mount -t tmpfs -o size=1m tmpfs \"$0\" || exit 125\n"
    "listing=$1; shift\n"
    "\"$@\"; status=$?\n"
    "cd \"$0\" && find . -mindepth 1 | LC_ALL=C sort > \"$listing\"\n"
    "exit $status\n";

class SmallDiskTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(Disk());
        const std::string probe = std::string(kUnshare) +
                                  " -rm sh -c 'mount -t tmpfs -o size=1m tmpfs \"$0\"' '" + Disk() +
                                  "' >/dev/null 2>&1";
        if (!fs::exists(kUnshare) || std::system(probe.c_str()) != 0)
            GTEST_SKIP() << "no tmpfs of its own can be mounted here";
    }

    std::string Disk() const { return root.Path() + "/disk"; }
    std::string StorePath() const { return root.Path() + "/store.pl5"; }

    // Exports the store onto the small disk, which starts empty.
    ProgramResult Export() {
        cli::ProgramOptions options;
        options.home = root.Path();
        options.arguments = {StorePath(), "-o", Disk()};
        options.runUnder = {kUnshare, "-rm", "sh", "-c", kOnSmallDisk, Disk(), Listing()};
        return cli::RunProgram(options);
    }
    // The disk's tree after the run, one "./path" a line.
    std::string Tree() const {
        std::ostringstream tree;
        tree << std::ifstream(Listing()).rdbuf();
        return tree.str();
    }
    std::string Listing() const { return root.Path() + "/listing"; }

    TempFolder root;
};

TEST_F(SmallDiskTest, AnExportThatCannotFitIsRefusedBeforeAnythingIsWritten) {
    {
        TestStore store(StorePath());
        store.AddFlavor(store.AddClipping(store.AddProject("Work"), "big"), "public.tiff",
                        std::string(2'000'000, 'T'));
    }
    const ProgramResult run = Export();
    EXPECT_TRUE(run.exited && run.exitCode == 1) << Describe(run);
    // 2,000,000 bytes and four blocks of 4 kB: a data file, a properties file, two folders.
    EXPECT_EQ(run.errors, "Export failed: Not enough space: the export needs about 2.0 MB and " +
                              Disk() + "'s disk has 1.0 MB free\n");
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(Tree(), "");
}

// The estimate leaves out the plain-text translations: a long text gets three more files,
// two of them twice its size, which fill the disk.
TEST_F(SmallDiskTest, ADiskThatFillsUpEndsTheExportAfterItsLastWholeClipping) {
    {
        TestStore store(StorePath());
        const auto work = store.AddProject("Work");
        store.AddFlavor(store.AddClipping(work, "one"), kText, "one");
        store.AddFlavor(store.AddClipping(work, "two"), kText, std::string(300'000, 'x'));
    }
    const ProgramResult run = Export();
    EXPECT_TRUE(run.exited && run.exitCode == 1) << Describe(run);
    const std::string first = "Export failed: the disk is full: 1 of 2 clippings saved\n" + Disk() +
                              "/Work.snipset/02 (\"two\").snipping/";
    EXPECT_TRUE(run.errors.starts_with(first)) << run.errors;
    EXPECT_TRUE(run.errors.ends_with(": No space left on device\n")) << run.errors;
    const std::string clipping = "./Work.snipset/01 (\"one\").snipping";
    EXPECT_NE(Tree().find(clipping + "/properties.json\n"), std::string::npos) << Tree();
    EXPECT_EQ(Tree().find("(\"two\")"), std::string::npos) << Tree();
}

// The project folders that an export replaces free their space for it: a store that fills
// most of the disk is exported onto it again.
TEST_F(SmallDiskTest, TheFoldersAnExportReplacesCountAsFreeSpace) {
    {
        TestStore store(StorePath());
        const auto work = store.AddProject("Work");
        store.AddFlavor(store.AddClipping(work, "image"), "public.tiff", std::string(600'000, 'T'));
    }
    // The first export onto the disk, then the same again over it, in one namespace: the
    // program runs twice under the disk's script.
    cli::ProgramOptions options;
    options.home = root.Path();
    options.runUnder = {kUnshare, "-rm",     "sh", "-c", kOnSmallDisk,
                        Disk(),   Listing(), "sh", "-c", "\"$0\" \"$@\" && \"$0\" \"$@\""};
    options.arguments = {StorePath(), "-o", Disk(), "-q"};
    const ProgramResult run = cli::RunProgram(options);
    EXPECT_TRUE(run.exited && run.exitCode == 0) << Describe(run);
    EXPECT_EQ(run.output + run.errors, "");
    EXPECT_NE(Tree().find("./Work.snipset/01 (\"image\").snipping/properties.json\n"),
              std::string::npos)
        << Tree();
}

}  // namespace
