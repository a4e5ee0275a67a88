// Stores as a user's machine may hold them: in use by their writer, left by a writer that
// stopped, damaged, or of another shape. Every run ends with a message or a complete export,
// and the store and everything beside it stay as they were.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <thread>

#include "ConverterRun.h"
#include "support/FolderLock.h"
#include "support/TestStore.h"

namespace fs = std::filesystem;
using namespace resilience;
using testing_support::FolderLock;
using testing_support::ListTree;
using testing_support::TempFolder;
using testing_support::TestStore;

namespace {

const std::string kTextFile = "01 ('utf8', public.utf8-plain-text, UTF-8).txt";
// What the terminal shows of a store refused as it is opened (the reason is the message's
// informative text, which a window shows under it).
const std::string kCannotOpen =
    "Can't open DB at ~/Library/Application Support/Kestrion/Pastello/Pastello.pl5";

// One project with one clipping of one text flavor, so that the export reads every column.
void AddTextClipping(TestStore& store, const std::string& project, const std::string& text) {
    store.AddFlavor(store.AddClipping(store.AddProject(project), "c"), "public.utf8-plain-text",
                    text);
}

std::string ExportedText(const Sandbox& box, const std::string& project) {
    return ReadFile(box.Destination() + "/" + project + ".snipset/01 (\"c\").snipping/" +
                    kTextFile);
}

// A store in write-ahead-log mode whose project "Old" is in the store file and whose project
// "Recent" is still only in the log, as a writer that keeps the store open leaves it.
TestStore WithRecentCommitsInTheLog(const std::string& path) {
    TestStore store(path);
    store.Execute("PRAGMA journal_mode=WAL");
    store.Execute("PRAGMA wal_autocheckpoint=0");
    AddTextClipping(store, "Old", "old");
    store.Execute("PRAGMA wal_checkpoint(TRUNCATE)");
    AddTextClipping(store, "Recent", "recent");
    return store;
}

void ExpectOldAndRecent(const Sandbox& box) {
    EXPECT_EQ(ListTree(box.Destination(), 1), "Old.snipset/\nRecent.snipset/\n");
    EXPECT_EQ(ExportedText(box, "Old"), "old");
    EXPECT_EQ(ExportedText(box, "Recent"), "recent");
}

TEST(WriteAheadLogTest, CommitsOnlyInTheLogOfARunningWriterAreExported) {
    Sandbox box;
    const TestStore writer = WithRecentCommitsInTheLog(box.StorePath());
    ASSERT_TRUE(fs::exists(box.StorePath() + "-wal") && fs::exists(box.StorePath() + "-shm"));
    EXPECT_EQ(box.RunChecked(), "");
    ExpectOldAndRecent(box);
}

// Places the files of a store with recent commits in its log (the store file itself, "", or
// its companions "-wal" and "-shm") in the sandbox, as a writer that stopped leaves them.
void LeftByAWriter(const Sandbox& box, std::initializer_list<const char*> suffixes) {
    TempFolder scratch;
    const std::string original = scratch.Path() + "/store";
    const TestStore writer = WithRecentCommitsInTheLog(original);
    fs::create_directories(box.StoreFolder());
    for (const std::string suffix : suffixes)
        fs::copy_file(original + suffix, box.StorePath() + suffix);
}

// A writer that stopped without closing leaves its log; the index beside it may be gone
// (a copied store), and the store's folder may not take a new one.
class LogWithoutIndexTest : public ::testing::TestWithParam<bool> {};

TEST_P(LogWithoutIndexTest, IsReadWithoutAddingAnIndexBesideTheStore) {
    Sandbox box;
    LeftByAWriter(box, {"", "-wal"});
    std::optional<FolderLock> lock;
    if (GetParam()) {
        lock.emplace(box.StoreFolder());
        if (!lock->Locked()) GTEST_SKIP() << "cannot lock a folder here";
    }
    EXPECT_EQ(box.RunChecked(), "");
    ExpectOldAndRecent(box);
}

INSTANTIATE_TEST_SUITE_P(StoreFolder, LogWithoutIndexTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Locked" : "Writable"; });

TEST(WriteAheadLogTest, StoreClosedByItsWriterIsReadWithoutMakingALog) {
    Sandbox box;
    WithRecentCommitsInTheLog(box.StorePath());  // closing checkpoints and removes the log
    ASSERT_FALSE(fs::exists(box.StorePath() + "-wal"));
    EXPECT_EQ(box.RunChecked(), "");
    ExpectOldAndRecent(box);
}

// A writer that stopped without closing leaves its log and index; an index may also be
// empty (made but never written). Either is read without a byte of it changing.
class LogAndIndexTest : public ::testing::TestWithParam<bool> {};

TEST_P(LogAndIndexTest, AreReadAndKeptByteForByte) {
    Sandbox box;
    LeftByAWriter(box, {"", "-wal", "-shm"});
    if (GetParam()) fs::resize_file(box.StorePath() + "-shm", 0);
    EXPECT_EQ(box.RunChecked(), "");
    ExpectOldAndRecent(box);
}

INSTANTIATE_TEST_SUITE_P(Index, LogAndIndexTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Empty" : "AsLeft"; });

TEST(WriteAheadLogTest, LogBesideAnEmptyStoreFileIsLeftInPlace) {
    Sandbox box;
    LeftByAWriter(box, {"-wal", "-shm"});
    testing_support::WriteFile(box.StorePath(), "");
    EXPECT_EQ(box.RunChecked(), kCannotOpen);
}

// A writer holds the store (in rollback-journal mode) locked for its commit.
class LockedStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        AddTextClipping(store, "Work", "work");
        store.Execute("BEGIN EXCLUSIVE");
        AddTextClipping(store, "Late", "late");
    }

    Sandbox box;
    TestStore store{box.StorePath()};
};

TEST_F(LockedStoreTest, ReadingWaitsForTheCommit) {
    RunOptions options;
    options.input = box.Answers();
    ConverterProcess run(box.Home(), options);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    store.Execute("COMMIT");
    const RunResult result = run.Wait();
    ASSERT_TRUE(result.exited && result.exitCode == 0) << Describe(result);
    EXPECT_EQ(ExportMessage(result), "");
    EXPECT_EQ(ListTree(box.Destination(), 1), "Late.snipset/\nWork.snipset/\n");
    EXPECT_EQ(ExportedText(box, "Late"), "late");
}

// The store is looked at as it is opened, before a folder is asked for.
TEST_F(LockedStoreTest, ALockThatOutlastsTheWaitEndsTheRunWithAMessage) {
    const RunResult result = box.Run();
    store.Execute("ROLLBACK");
    ASSERT_TRUE(result.exited && result.exitCode == 0) << Describe(result);
    EXPECT_EQ(ExportMessage(result), kCannotOpen);
    EXPECT_NE(result.output.find("\n  The store is locked by another program.\n"),
              std::string::npos)
        << result.output;
}

// Stores of another shape: a table or a column that the export reads is missing. The store
// is refused when it is opened, before a folder is asked for.
struct SchemaCase {
    const char* label;
    const char* change;
};

class SchemaFaultTest : public ::testing::TestWithParam<SchemaCase> {};

TEST_P(SchemaFaultTest, IsRefusedWhenOpened) {
    Sandbox box;
    {
        TestStore store(box.StorePath());
        AddTextClipping(store, "Work", "work");
        store.Execute(GetParam().change);
    }
    EXPECT_EQ(box.RunChecked(), kCannotOpen);
}

INSTANTIATE_TEST_SUITE_P(
    Missing, SchemaFaultTest,
    ::testing::Values(
        SchemaCase{"ProjectTable", "DROP TABLE ZPROJECT"},
        SchemaCase{"ProjectName", "ALTER TABLE ZPROJECT DROP COLUMN ZNAME"},
        SchemaCase{"ProjectKey",
                   "DROP TABLE ZPROJECT; CREATE TABLE ZPROJECT (ZNAME VARCHAR);"
                   "INSERT INTO ZPROJECT VALUES ('Work')"},
        SchemaCase{"ClippingTable", "DROP TABLE ZTRANSACTION"},
        SchemaCase{"ClippingName", "ALTER TABLE ZTRANSACTION DROP COLUMN ZNAME"},
        SchemaCase{"ClippingApplication", "ALTER TABLE ZTRANSACTION DROP COLUMN ZAPPLICATION"},
        SchemaCase{"FlavorTable", "DROP TABLE ZPASTEBOARD"},
        SchemaCase{"FlavorType", "ALTER TABLE ZPASTEBOARD DROP COLUMN ZCONTENTSTYPE"},
        SchemaCase{"FlavorContents", "ALTER TABLE ZPASTEBOARD DROP COLUMN ZCONTENTS"}),
    [](const auto& info) { return std::string(info.param.label); });

// Files that are no store, or no longer a whole one: refused when they are opened, before a
// folder is asked for.
TEST(DamagedStoreTest, AreRefusedWhenOpened) {
    const std::string sample = SmallSampleStore();
    ASSERT_GT(sample.size(), 8192u);
    const struct {
        const char* label;
        std::string bytes;
    } cases[] = {
        {"no database", std::string(4096, 'x')},
        {"empty file", ""},
        {"header only", sample.substr(0, 100)},
        {"first half", sample.substr(0, sample.size() / 2)},
        {"last page missing", sample.substr(0, sample.size() - 4096)},
    };
    for (const auto& damaged : cases) {
        SCOPED_TRACE(damaged.label);
        Sandbox box;
        fs::create_directories(box.StoreFolder());
        testing_support::WriteFile(box.StorePath(), damaged.bytes);
        EXPECT_EQ(box.RunChecked(), kCannotOpen);
    }
}

// Something other than a file in the store's place, or in the place of a file SQLite opens
// beside it: the run ends at once with the message, without waiting on a FIFO.
TEST(DamagedStoreTest, NoFileInPlaceOfTheStoreCannotBeOpened) {
    const struct {
        const char* label;
        std::function<void(const Sandbox&)> make;
    } cases[] = {
        {"folder", [](const Sandbox& box) { fs::create_directories(box.StorePath()); }},
        {"FIFO", [](const Sandbox& box) { ASSERT_EQ(::mkfifo(box.StorePath().c_str(), 0600), 0); }},
        {"link to a FIFO",
         [](const Sandbox& box) {
             ASSERT_EQ(::mkfifo((box.Root() + "/fifo").c_str(), 0600), 0);
             fs::create_symlink(box.Root() + "/fifo", box.StorePath());
         }},
        {"FIFO as the log",
         [](const Sandbox& box) {
             LeftByAWriter(box, {"", "-shm"});
             ASSERT_EQ(::mkfifo((box.StorePath() + "-wal").c_str(), 0600), 0);
         }},
    };
    for (const auto& odd : cases) {
        SCOPED_TRACE(odd.label);
        Sandbox box;
        fs::create_directories(box.StoreFolder());
        odd.make(box);
        RunOptions options;
        options.timeout = std::chrono::seconds(20);
        const std::string before = box.OutsideDestination();
        const RunResult run = box.Run(options);
        EXPECT_TRUE(run.exited && run.exitCode == 0) << Describe(run);
        EXPECT_EQ(ExportMessage(run), kCannotOpen) << run.output;
        EXPECT_EQ(box.OutsideDestination(), before);
    }
}

// A key column that is not the row id (one word of the schema changed) reads as NULL in every
// row: the export fails instead of dropping every clipping's rows, and names the damage where
// SQLite finds it (the projects' table is read by row id), or else the key that holds NULL.
TEST(DamagedStoreTest, KeysThatAreNoWholeNumbersEndTheExport) {
    const std::pair<const char*, std::string> cases[] = {
        {"ZPROJECT",
         "The store is damaged: make a repaired copy with \"sqlite3 STORE .recover\" and "
         "export that"},
        {"ZTRANSACTION",
         "The store is damaged: a key (Z_PK) in ZTRANSACTION is not a whole number but NULL"}};
    for (const auto& [table, message] : cases) {
        SCOPED_TRACE(table);
        Sandbox box;
        {
            TestStore store(box.StorePath());
            AddTextClipping(store, "Work", "work");
            store.Execute(
                std::string("PRAGMA writable_schema=ON;"
                            "UPDATE sqlite_schema SET sql=replace(sql, 'Z_PK INTEGER PRIMARY', "
                            "'Z_PK INTEGEX PRIMARY') WHERE name='") +
                table + "'");
        }
        EXPECT_EQ(box.RunChecked(), message);
    }
}

}  // namespace
