/*
 * Checks that PastelloDB::ExportTo turns a store built with TestStore into folders: one ".snipset"
 * folder per project and one numbered ".snipping" folder per clipping. The tests cover name
 * legalising, numbering per project, name clashes, replacing folders left by an earlier run, exact
 * key matching across storage classes, views and WITHOUT ROWID tables, and damaged indexes. They
 * also cover folders that cannot be removed or created, checking both the tree written and the
 * message ExportTo leaves in msg.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "store/PastelloDB.h"
#include "support/FolderLock.h"
#include "support/TempFolder.h"
#include "support/TestStore.h"

using testing_support::FolderLock;
using testing_support::HomeOverride;
using testing_support::ListTree;
using testing_support::TempFolder;
using testing_support::TestStore;
using testing_support::WriteFile;

namespace {

// Each test gets its own temporary home and destination, and Export reopens the store each time,
// so whatever a test wrote through store before calling Export is what gets exported.
class ExportToTest : public ::testing::Test {
protected:
    // Opens the store as it stands and exports it; `msg` keeps the outcome.
    bool Export() {
        // A new PastelloDB per call, so a second Export in one test re-reads the store. A failed
        // Open is only recorded; ExportTo still runs and puts its own message in msg.
        PastelloDB db;
        EXPECT_TRUE(db.Open(msg)) << msg;
        return db.ExportTo(destination.Item(), msg);
    }
    // Project and clipping folders; what fills a clipping folder is the writer's.
    std::string Tree() const { return ListTree(destination.Path(), 2); }

    // These are declared before homeOverride and store, which are built from home.Path(); members
    // initialise in declaration order, so moving these below them would read an unconstructed
    // folder.
    TempFolder home, destination;
    HomeOverride homeOverride{home.Path()};
    TestStore store = TestStore::InHome(home.Path());
    std::string msg;
};

TEST_F(ExportToTest, WritesAProjectFolderPerProjectAndANumberedFolderPerClipping) {
    const auto work = store.AddProject("Work");
    const auto empty = store.AddProject("Nothing yet");
    const auto odd = store.AddProject(".hidden: a/b");
    store.AddClipping(work, "Notes");
    store.AddClipping(work, std::nullopt);
    store.AddClipping(work, "say \"hi\"");
    store.AddClipping(odd, "a/b");
    // The orphan, and the clipping whose project key 99 matches no ZPROJECT row, belong to no
    // exported project, so the tree has no folder for them.
    store.AddClipping(std::nullopt, "orphan");
    store.AddClipping(99, "no such project");
    (void) empty;

    EXPECT_TRUE(Export());
    EXPECT_EQ(msg, "");
    // Work's clippings are numbered 01 to 03 in insertion order, the unnamed one gets no quoted
    // part, and the inner quotes are kept as stored. In the odd project name the leading dot and
    // the colon are replaced by the characters shown and the slash by a hyphen, while its clipping
    // "a/b" shows as "a:b". The empty project still gets a folder.
    EXPECT_EQ(Tree(),
              "Nothing yet.snipset/\n"
              "Work.snipset/\n"
              "Work.snipset/01 (\"Notes\").snipping/\n"
              "Work.snipset/02.snipping/\n"
              "Work.snipset/03 (\"say \"hi\"\").snipping/\n"
              "\xE2\x80\xA2hidden\xE2\x88\xB6 a-b.snipset/\n"
              "\xE2\x80\xA2hidden\xE2\x88\xB6 a-b.snipset/01 (\"a:b\").snipping/\n");
}

TEST_F(ExportToTest, EmptyStoreWritesNothingAndSucceeds) {
    EXPECT_TRUE(Export());
    EXPECT_EQ(msg, "");
    EXPECT_EQ(Tree(), "");
}

TEST_F(ExportToTest, NumbersRestartPerProjectAndGrowPast99) {
    const auto big = store.AddProject("Big");
    const auto small = store.AddProject(std::nullopt);
    store.Execute("BEGIN");
    for (int i = 0; i < 100; ++i) store.AddClipping(big, std::nullopt);
    store.Execute("COMMIT");
    store.AddClipping(small, "x");
    EXPECT_TRUE(Export());
    const std::string tree = Tree();
    // Numbers have at least two digits and widen only when needed: 09, 10, then 100. The unnamed
    // project gives a bare ".snipset" folder whose clippings start again at 01.
    for (const char* folder :
         {"Big.snipset/01.snipping/", "Big.snipset/09.snipping/", "Big.snipset/10.snipping/",
          "Big.snipset/100.snipping/", ".snipset/01 (\"x\").snipping/"})
        EXPECT_NE(tree.find(std::string("\n") + folder + "\n"), std::string::npos) << folder;
    // No "101" anywhere shows that Big stops at 100 and that the second project did not continue
    // Big's numbering.
    EXPECT_EQ(tree.find("101"), std::string::npos);
}

// A project key selects exactly its clippings across the 64-bit range, whatever storage
// class holds it; "near" is a key that a rounded or truncated reading would confuse with it.
// A key that is no whole number is a damaged store, and the message says what it holds.
TEST_F(ExportToTest, KeysSelectExactlyTheirRowsOrEndTheExport) {
    // Each case stores `key` as the project's Z_PK and as the ZPROJECT of clipping "mine", and
    // `near` as the ZPROJECT of clipping "near". For example, 9007199254740993 and
    // 9007199254740992 differ only below double precision, so only an exact integer comparison
    // keeps "near" out.
    const struct {
        const char* key;
        const char* near;
        const char* held;  // nullptr: a whole number
    } cases[] = {
        {"-4", "4", nullptr},
        {"9007199254740993", "9007199254740992", nullptr},  // 2^53 + 1
        {"9223372036854775807", "9223372036854775806", nullptr},
        {"-9223372036854775808", "-9223372036854775807", nullptr},
        {"'17'", "170", nullptr},
        {"5.0", "6", nullptr},
        {"NULL", "0", "NULL"},
        {"1.5", "1", "a real number"},
        {"'abc'", "0", "text"},
        {"' 5'", "5", "text"},
        {"'12 OR 1=1'", "12", "text"},
        {"'99999999999999999999'", "9223372036854775807", "text"},
        {"1e19", "9223372036854775807", "a real number"},
        {"x'05'", "5", "a blob"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Cleared so that each case's tree starts from an empty destination.
        std::filesystem::remove_all(destination.Path() + "/P.snipset");
        // No column type: every value keeps the storage class it was given.
        store.Execute(std::string("DROP TABLE ZPROJECT; CREATE TABLE ZPROJECT (Z_PK, ZNAME TEXT);"
                                  "DELETE FROM ZTRANSACTION;"
                                  "INSERT INTO ZPROJECT VALUES (") +
                      c.key + ", 'P');" + "INSERT INTO ZTRANSACTION (ZPROJECT, ZNAME) VALUES (" +
                      c.key + ", 'mine'), (" + c.near + ", 'near');");
        // Whole-number keys, including the text '17' and the real 5.0, select only "mine"; the
        // "near" clipping (170, 6 and so on) must not appear.
        if (!c.held) {
            EXPECT_TRUE(Export()) << msg;
            EXPECT_EQ(Tree(), "P.snipset/\nP.snipset/01 (\"mine\").snipping/\n");
        } else {
            // Any other key ends the whole export with false and a message naming the table, the
            // column and the storage class found.
            EXPECT_FALSE(Export());
            EXPECT_EQ(msg, std::string("The store is damaged: a key (Z_PK) in ZPROJECT is not a "
                                       "whole number but ") +
                               c.held);
        }
    }
}

// Clipping keys select their flavors as exactly.
TEST_F(ExportToTest, ClippingKeysSelectExactlyTheirFlavors) {
    const auto project = store.AddProject("P");
    store.Execute("INSERT INTO ZTRANSACTION (Z_PK, ZPROJECT, ZNAME) VALUES (9223372036854775807, " +
                  std::to_string(project) + ", 'big')");
    store.AddFlavor(9223372036854775807LL, "public.utf8-plain-text", "mine");
    store.AddFlavor(9223372036854775806LL, "public.tiff", "near");
    EXPECT_TRUE(Export()) << msg;
    const std::string files = ListTree(destination.Path() + "/P.snipset/01 (\"big\").snipping");
    // The text flavor becomes data file 01 with a .txt extension, and the tiff stored under the
    // neighbouring key must be absent.
    EXPECT_NE(files.find("01 ('utf8', public.utf8-plain-text, UTF-8).txt"), std::string::npos)
        << files;
    EXPECT_EQ(files.find("public.tiff"), std::string::npos) << files;
}

// A clipping key that is not the table's row id is read by its value; one that holds no
// value refuses the store, saying where.
TEST_F(ExportToTest, ClippingKeysThatAreNotTheRowIdAreReadByTheirValue) {
    const auto project = store.AddProject("P");
    // Here Z_PK is a plain INTEGER column, not the row id, so the row has row id 1 but key 7; the
    // flavor stored under 1 must not be picked up.
    store.Execute(
        "DROP TABLE ZTRANSACTION; CREATE TABLE ZTRANSACTION (Z_PK INTEGER, ZPROJECT INTEGER, "
        "ZNAME VARCHAR, ZAPPLICATION VARCHAR);"
        "INSERT INTO ZTRANSACTION (rowid, Z_PK, ZPROJECT, ZNAME) VALUES (1, 7, " +
        std::to_string(project) + ", 'seven')");
    store.AddFlavor(7, "public.utf8-plain-text", "mine");
    store.AddFlavor(1, "public.tiff", "the row id's");
    EXPECT_TRUE(Export()) << msg;
    const std::string files = ListTree(destination.Path() + "/P.snipset/01 (\"seven\").snipping");
    EXPECT_NE(files.find("public.utf8-plain-text"), std::string::npos) << files;
    EXPECT_EQ(files.find("public.tiff"), std::string::npos) << files;

    // With the key set to NULL, the same store is refused and the message names ZTRANSACTION.
    store.Execute("UPDATE ZTRANSACTION SET Z_PK = NULL");
    EXPECT_FALSE(Export());
    EXPECT_EQ(msg,
              "The store is damaged: a key (Z_PK) in ZTRANSACTION is not a whole number but NULL");
}

TEST_F(ExportToTest, FolderLeftFromAnEarlierRunIsReplaced) {
    store.AddClipping(store.AddProject("Work"), "new");
    // A project folder left from an earlier run is removed whole, stale file and old numbering
    // included; destination entries that are not project folders, like Other, are kept.
    std::filesystem::create_directories(destination.Path() + "/Work.snipset/07 (\"old\").snipping");
    WriteFile(destination.Path() + "/Work.snipset/stale", "x");
    WriteFile(destination.Path() + "/Other", "kept");
    EXPECT_TRUE(Export());
    EXPECT_EQ(Tree(), "Other\nWork.snipset/\nWork.snipset/01 (\"new\").snipping/\n");
}

TEST_F(ExportToTest, ProjectsWithTheSameFolderNameAreAllKeptAndRerunsAgree) {
    store.AddClipping(store.AddProject("A"), "first");
    store.AddClipping(store.AddProject("a"), "second");
    store.AddClipping(store.AddProject("A"), "third");
    store.AddClipping(store.AddProject("A 2"), "fourth");
    // Left from an earlier run: replaced as any project folder is.
    std::filesystem::create_directories(destination.Path() + "/a 2.snipset/old");

    // Clashes ignore letter case and are resolved in project order: "A" takes A, "a" clashes and
    // takes "a 2", the second "A" finds A and a 2 taken and takes "A 3", and "A 2" clashes with "a
    // 2" and takes "A 2 2". The old "a 2" folder is replaced.
    const std::string expected =
        "A 2 2.snipset/\nA 2 2.snipset/01 (\"fourth\").snipping/\n"
        "A 3.snipset/\nA 3.snipset/01 (\"third\").snipping/\n"
        "A.snipset/\nA.snipset/01 (\"first\").snipping/\n"
        "a 2.snipset/\na 2.snipset/01 (\"second\").snipping/\n";
    EXPECT_TRUE(Export());
    EXPECT_EQ(Tree(), expected);
    // A second run over its own output gives the same names, so folders the export wrote are
    // replaced rather than pushing names on to new numbers.
    EXPECT_TRUE(Export());
    EXPECT_EQ(Tree(), expected);
}

TEST_F(ExportToTest, FolderThatCannotBeRemovedStopsTheExport) {
    store.AddClipping(store.AddProject("Work"), "new");
    std::filesystem::create_directories(destination.Path() + "/Work.snipset/locked");
    WriteFile(destination.Path() + "/Work.snipset/locked/b", "x");
    WriteFile(destination.Path() + "/Work.snipset/a", "x");
    FolderLock lock(destination.Path() + "/Work.snipset/locked");
    // Where the lock does not take effect, the test skips instead of failing.
    if (!lock.Locked()) GTEST_SKIP() << "cannot lock a folder here";
    EXPECT_FALSE(Export());
    EXPECT_EQ(msg, "Can't delete existing folder Work.snipset");
    // The unlocked file a was already deleted when removal failed at the locked folder, so the
    // export stops part-way and leaves the locked content.
    EXPECT_EQ(ListTree(destination.Path()),
              "Work.snipset/\nWork.snipset/locked/\nWork.snipset/locked/b\n");
}

TEST_F(ExportToTest, FolderThatCannotBeCreatedStopsTheExport) {
    struct Case {
        std::optional<std::string> project, clipping;
        const char* message;
    };
    // An embedded NUL survives name legalising, so the folder cannot be created; the first case
    // fails at the project folder and the second at the clipping folder, each with its own
    // message.
    const Case cases[] = {
        {std::string("nul\0name", 8), std::nullopt, "Can't create snipset folder"},
        {"P", std::string("nul\0name", 8), "Can't create snipping folder"},
    };
    for (const auto& c : cases) {
        // Emptied per case, so the previous case's bad name is not hit first.
        store.Execute("DELETE FROM ZPROJECT; DELETE FROM ZTRANSACTION;");
        store.AddClipping(store.AddProject(c.project), c.clipping);
        EXPECT_FALSE(Export());
        EXPECT_EQ(msg, c.message);
    }
}

TEST_F(ExportToTest, DestinationThatTakesNoFoldersFailsAtTheFirstProject) {
    store.AddProject("Work");
    FolderLock lock(destination.Path());
    if (!lock.Locked()) GTEST_SKIP() << "cannot lock a folder here";
    EXPECT_FALSE(Export());
    EXPECT_EQ(msg, "Can't create snipset folder");
}

TEST_F(ExportToTest, ExportWithoutAnOpenStoreIsAnException) {
    PastelloDB db;
    // Without Open there is no store to read, and ExportTo reports failure with its general
    // exception message.
    EXPECT_FALSE(db.ExportTo(destination.Item(), msg));
    EXPECT_EQ(msg, "An exception occured");
}

}  // namespace

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A store with two clippings in one project, each with a small flavor and one too large to
// come inline, and the data files that an export of it writes.
struct TwoClippings {
    // Clippings a and b each get a small flavor holding the clipping's name and a large one
    // holding `big` plus that name, so every data file's content shows which clipping and flavor
    // it came from.
    explicit TwoClippings(TestStore& store) {
        const auto project = store.AddProject("P");
        for (const char* name : {"a", "b"}) {
            const auto clipping = store.AddClipping(project, name);
            store.AddFlavor(clipping, "com.example.small", name);
            store.AddFlavor(clipping, "com.example.large", big + name);
        }
    }
    void ExpectWritten(const std::string& destination, const std::string& label) const {
        // Clipping a is folder 01 and b is folder 02, by insertion order. Flavors of these types
        // get empty quotes and .dat, numbered in stored order.
        for (const std::string name : {"a", "b"}) {
            const std::string folder = destination + "/P.snipset/0" + (name == "a" ? "1" : "2") +
                                       " (\"" + name + "\").snipping";
            EXPECT_EQ(ListTree(folder),
                      "01 ('', com.example.small).dat\n"
                      "02 ('', com.example.large).dat\n"
                      "properties.json\n")
                << label;
            EXPECT_EQ(ReadFile(folder + "/01 ('', com.example.small).dat"), name) << label;
            EXPECT_EQ(ReadFile(folder + "/02 ('', com.example.large).dat"), big + name) << label;
        }
    }
    // A default member initialiser runs before the constructor body, so the constructor can
    // already use it; it is 307,200 bytes.
    const std::string big = std::string(300 * 1024, 'x');
};

}  // namespace

// Tables that are views, or that have no row ids of their own, are read as they are.
TEST(ExportToTables, ViewsAndTablesWithoutRowIdsExportEveryDataFile) {
    // The ZPASTEBOARD columns in their stored order, so INSERT ... SELECT * can copy rows into the
    // WITHOUT ROWID table.
    const std::string kColumns =
        "Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, ZTRANSACTION INTEGER, "
        "ZCONTENTSTYPE VARCHAR, ZCONTENTS BLOB";
    const struct {
        const char* label;
        std::string sql;
    } cases[] = {
        {"flavors in a view",
         "ALTER TABLE ZPASTEBOARD RENAME TO ZFLAVORDATA; "
         "CREATE VIEW ZPASTEBOARD AS SELECT * FROM ZFLAVORDATA"},
        {"every table a view",
         "ALTER TABLE ZPASTEBOARD RENAME TO F; CREATE VIEW ZPASTEBOARD AS SELECT * FROM F; "
         "ALTER TABLE ZTRANSACTION RENAME TO T; CREATE VIEW ZTRANSACTION AS SELECT * FROM T; "
         "ALTER TABLE ZPROJECT RENAME TO P; CREATE VIEW ZPROJECT AS SELECT * FROM P"},
        {"flavors without row ids",
         "CREATE TABLE F (" + kColumns +
             ") WITHOUT ROWID; INSERT INTO F SELECT * FROM "
             "ZPASTEBOARD; DROP TABLE ZPASTEBOARD; ALTER TABLE F RENAME TO ZPASTEBOARD; "
             "CREATE INDEX ZPASTEBOARD_ZTRANSACTION_INDEX ON ZPASTEBOARD (ZTRANSACTION)"},
        {"flavors with a column called rowid", "ALTER TABLE ZPASTEBOARD ADD COLUMN rowid INTEGER"},
    };
    for (const auto& test : cases) {
        TempFolder home, destination;
        HomeOverride homeOverride{home.Path()};
        TestStore store = TestStore::InHome(home.Path());
        const TwoClippings clippings(store);
        // The tables are reshaped after the clippings are stored, so the data moves into views or
        // the WITHOUT ROWID copy, or gains a rowid column that is NULL in every row.
        store.Execute(test.sql);
        PastelloDB db;
        std::string msg;
        ASSERT_TRUE(db.Open(msg)) << msg;
        EXPECT_TRUE(db.ExportTo(destination.Item(), msg)) << test.label << ": " << msg;
        clippings.ExpectWritten(destination.Path(), test.label);
    }
}

// An index that lacks rows hides neither clippings nor flavors, nor clippings from the count.
TEST_F(ExportToTest, IndexesThatLackRowsLoseNothing) {
    const TwoClippings clippings(store);
    // Index entries for the row with Z_PK 1 are dropped from both indexes while the table rows
    // stay; the export must still find that clipping and its flavors.
    store.LoseIndexEntries("ZTRANSACTION_ZPROJECT_INDEX", "ZTRANSACTION", "ZPROJECT", "Z_PK = 1");
    store.LoseIndexEntries("ZPASTEBOARD_ZTRANSACTION_INDEX", "ZPASTEBOARD", "ZTRANSACTION",
                           "Z_PK = 1");
    // Keeps the clippingsTotal of the last progress report and never asks to stop.
    struct Total : ExportObserver {
        void ExportProgressed(const ExportProgress& progress) override {
            total = progress.clippingsTotal;
        }
        bool StopRequested() override { return false; }
        std::int64_t total = 0;
    } observer;
    PastelloDB db;
    ASSERT_TRUE(db.Open(msg)) << msg;
    db.SetExportObserver(&observer);
    EXPECT_TRUE(db.ExportTo(destination.Item(), msg)) << msg;
    // A total of 2 shows that the clipping count also ignored the damaged index.
    EXPECT_EQ(observer.total, 2);
    clippings.ExpectWritten(destination.Path(), "damaged indexes");
}
