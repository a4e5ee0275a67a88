/*
 * Tests SQLiteDatabase, which opens an existing SQLite file read-only and answers SQLSelect with a
 * cursor, or with a nil Ref when the statement fails. Each test builds its data with TestStore
 * under a temporary folder and connects through the fixture's Connected. The tests cover how
 * parameters are bound and values typed, how a cursor walks its rows, reading values with
 * BlobValue, reusing prepared statements, isolation from a writer that commits meanwhile, and
 * temporary tables that leave the store's files unchanged.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/framework/Database.h"
#include "support/TempFolder.h"
#include "support/TestStore.h"

using framework::Ref;
using framework::SQLiteDatabase;
using testing_support::TempFolder;
using testing_support::TestStore;

namespace {

class DatabaseTest : public ::testing::Test {
protected:
    // Sets DatabaseFile before calling Connect. A failed connection is recorded as a test failure,
    // but the object is still returned.
    Ref<SQLiteDatabase> Connected(const std::string& path) {
        auto db = Ref<SQLiteDatabase>::Make();
        db->DatabaseFile = Ref<framework::FolderItem>::Make(path);
        EXPECT_TRUE(db->Connect());
        return db;
    }

    TempFolder temp;
    // This initialiser depends on `temp` being declared above it, because members are initialised
    // in the order they are declared.
    std::string path = temp.Path() + "/store.sqlite";
};

TEST_F(DatabaseTest, ConnectsReadOnlyAndNeverCreatesOrWrites) {
    auto db = Ref<SQLiteDatabase>::Make();
    db->DatabaseFile = Ref<framework::FolderItem>::Make(path);
    // With no file at the path, Connect fails without creating one, and any later select gives a
    // nil cursor.
    EXPECT_FALSE(db->Connect());
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(db->SQLSelect("SELECT 1").IsNil());

    TestStore(path).AddProject("Kept");
    db = Connected(path);
    // Write statements are refused and come back nil; the select that follows shows the row is
    // still there.
    EXPECT_TRUE(db->SQLSelect("DELETE FROM ZPROJECT").IsNil());
    EXPECT_TRUE(db->SQLSelect("CREATE TABLE T (X)").IsNil());
    EXPECT_EQ(db->SQLSelect("SELECT * FROM ZPROJECT")->Field("ZNAME")->StringValue(), "Kept");
}

// SQLite would wait forever on a FIFO; a link is followed to the file it names.
TEST_F(DatabaseTest, ConnectsToRegularFilesOnly) {
    auto db = Ref<SQLiteDatabase>::Make();
    db->DatabaseFile = Ref<framework::FolderItem>::Make(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    EXPECT_FALSE(db->Connect());
    std::filesystem::remove(path);

    TestStore(temp.Path() + "/real").AddProject("Linked");
    std::filesystem::create_symlink(temp.Path() + "/real", path);
    EXPECT_TRUE(db->Connect());
    EXPECT_EQ(db->SQLSelect("SELECT * FROM ZPROJECT")->Field("ZNAME")->StringValue(), "Linked");

    // The link resolves to "real", so a FIFO placed at that file's journal name also makes Connect
    // fail; the companion file is checked as well as the store itself.
    ASSERT_EQ(::mkfifo((temp.Path() + "/real-journal").c_str(), 0600), 0);
    EXPECT_FALSE(db->Connect());
}

TEST_F(DatabaseTest, ValuesAreBoundToParametersAndReadWithTheirStorageClass) {
    TestStore(path).Execute(
        "CREATE TABLE T (K, V); INSERT INTO T VALUES (9223372036854775807, 'max'), (1, 1.5),"
        "(2, 'text'), (3, NULL), (4, x'00')");
    auto db = Connected(path);
    // The largest 64-bit integer is bound as a long long and compared exactly, then read back with
    // the Integer storage class and no loss.
    auto row = db->SQLSelect("SELECT * FROM T WHERE K=?", {9223372036854775807LL});
    EXPECT_EQ(row->Field("V")->StringValue(), "max");
    EXPECT_EQ(row->Field("K")->Type(), framework::FieldType::Integer);
    EXPECT_EQ(row->Field("K")->IntegerValue(), 9223372036854775807LL);
    // After the only row, the cursor is at its end and every field there is nil.
    row->MoveNext();
    EXPECT_TRUE(row->AtEnd());
    EXPECT_TRUE(row->Field("K").IsNil());

    using framework::FieldType;
    const std::pair<long long, FieldType> types[] = {
        {1, FieldType::Real}, {2, FieldType::Text}, {3, FieldType::Null}, {4, FieldType::Blob}};
    for (const auto& [key, type] : types)
        EXPECT_EQ(db->SQLSelect("SELECT V FROM T WHERE K=?", {key})->Field("V")->Type(), type)
            << key;
    EXPECT_EQ(db->SQLSelect("SELECT V FROM T WHERE K=?", {1})->Field("V")->DoubleValue(), 1.5);

    // Parameters and values must match in number.
    EXPECT_TRUE(db->SQLSelect("SELECT * FROM T WHERE K=?").IsNil());
    // A value count that does not match the placeholders fails in both directions, with too few
    // values as well as too many.
    EXPECT_TRUE(db->SQLSelect("SELECT * FROM T", {1}).IsNil());
}

TEST_F(DatabaseTest, FailedStatementsGiveNothingAndUsingThatRaises) {
    testing_support::WriteFile(path, std::string(4096, 'x'));
    auto notADatabase = Ref<SQLiteDatabase>::Make();
    notADatabase->DatabaseFile = Ref<framework::FolderItem>::Make(path);
    // A file of 4096 'x' bytes is not a database, but Connect may still succeed; whenever it does,
    // every query on it must give nil.
    if (notADatabase->Connect()) {
        EXPECT_TRUE(notADatabase->SQLSelect("SELECT * FROM ZPROJECT").IsNil());
    }

    std::filesystem::remove(path);
    // The temporary TestStore is created and destroyed within this one statement, leaving an empty
    // store file for Connected to open.
    TestStore{path};
    auto db = Connected(path);
    for (const char* sql : {"SELECT * FROM NOSUCHTABLE", "SELEC 1", ""}) {
        auto cursor = db->SQLSelect(sql);
        EXPECT_TRUE(cursor.IsNil()) << sql;
        // Dereferencing the nil cursor raises NilObjectException, so a caller that skips the nil
        // check fails loudly.
        EXPECT_THROW(cursor->AtEnd(), framework::NilObjectException) << sql;
    }
}

TEST_F(DatabaseTest, CursorWalksRowsInOrderAndReadsColumnsByNameIgnoringCase) {
    {
        TestStore store(path);
        store.AddProject("One");
        // A NULL name reads as an empty string, and a name with an embedded NUL keeps all 3 bytes.
        store.AddProject(std::nullopt);
        store.AddProject(std::string("a\0b", 3));
    }
    auto db = Connected(path);
    auto cursor = db->SQLSelect("SELECT * FROM ZPROJECT");
    ASSERT_FALSE(cursor.IsNil());
    std::vector<std::string> keys, names;
    while (!cursor->AtEnd()) {
        keys.push_back(cursor->Field("z_pk")->StringValue());
        names.push_back(cursor->Field("ZName")->StringValue());
        EXPECT_TRUE(cursor->Field("NOSUCHCOLUMN").IsNil());
        cursor->MoveNext();
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(names, (std::vector<std::string>{"One", "", std::string("a\0b", 3)}));
    EXPECT_TRUE(cursor->Field("ZNAME").IsNil());  // no current row
    cursor->MoveNext();                           // stays at the end
    EXPECT_TRUE(cursor->AtEnd());
    // A statement that matches no rows still gives a real cursor that is already at its end,
    // unlike a failed statement, which gives nil.
    EXPECT_TRUE(db->SQLSelect("SELECT * FROM ZPROJECT WHERE Z_PK=99")->AtEnd());
}

TEST_F(DatabaseTest, RawBytesAreExactAndFieldsFollowTheCursor) {
    const std::string bytes("\x00\x01\xFF\x00tail", 8);
    {
        TestStore store(path);
        store.AddFlavor(1, "public.data", bytes);
        store.AddFlavor(1, "public.utf8-plain-text", "Hello");
    }
    auto db = Connected(path);
    auto cursor = db->SQLSelect("SELECT * FROM ZPASTEBOARD");
    // The field Ref is taken once and follows the cursor: it reads the 8 raw bytes, then "Hello"
    // after one MoveNext, then an empty string once past the last row.
    auto contents = cursor->Field("ZCONTENTS");
    EXPECT_EQ(contents->NativeValue(), bytes);
    cursor->MoveNext();
    EXPECT_EQ(contents->NativeValue(), "Hello");
    cursor->MoveNext();
    EXPECT_EQ(contents->NativeValue(), "");
    EXPECT_EQ(contents->StringValue(), "");
}

TEST_F(DatabaseTest, CursorOutlivesItsDatabase) {
    {
        TestStore store(path);
        store.AddProject("A");
        store.AddProject("B");
    }
    auto db = Connected(path);
    auto cursor = db->SQLSelect("SELECT * FROM ZPROJECT");
    // The cursor keeps working after the last reference to its database is dropped.
    db = nullptr;
    cursor->MoveNext();
    EXPECT_EQ(cursor->Field("ZNAME")->StringValue(), "B");
}

// A statement text is prepared once and used again: cursors of one text at once stay apart,
// a later one starts afresh with its own values, and one that went mid-rows no longer
// reads the file, so that a writer can commit.
TEST_F(DatabaseTest, StatementsAreUsedAgainWithoutSharingOrHoldingTheFile) {
    TestStore writer(path);
    writer.Execute("CREATE TABLE T (K); INSERT INTO T VALUES (1), (2), (3)");
    auto db = Connected(path);
    const char* const sql = "SELECT K FROM T WHERE K>=? ORDER BY K";
    auto first = db->SQLSelect(sql, {1});
    auto second = db->SQLSelect(sql, {2});
    // Both cursors come from the same statement text but keep their own values and positions: the
    // first has moved from 1 to 2, and the second starts at 2.
    first->MoveNext();
    EXPECT_EQ(first->Field("K")->IntegerValue(), 2);
    EXPECT_EQ(second->Field("k")->IntegerValue(), 2);
    first = nullptr;
    second = nullptr;
    // The insert only succeeds if releasing the two cursors while they were mid-rows also ended
    // their reads of the file.
    EXPECT_NO_THROW(writer.Execute("INSERT INTO T VALUES (4)"));

    EXPECT_TRUE(db->SQLSelect(sql).IsNil());  // values missing: the idle statement stays usable
    std::vector<std::int64_t> keys;
    // Rebinding with 3 gives 3 and then 4, the row the writer just committed, so a reused
    // statement reads the file fresh.
    for (auto rows = db->SQLSelect(sql, {3}); !rows->AtEnd(); rows->MoveNext())
        keys.push_back(rows->Field("K")->IntegerValue());
    EXPECT_EQ(keys, (std::vector<std::int64_t>{3, 4}));
    // Binding 5 matches nothing, so the cursor starts at its end.
    EXPECT_TRUE(db->SQLSelect(sql, {5})->AtEnd());
}

// Values read incrementally are the stored bytes, the same as the row's own; the handle moves
// from row to row and survives a value it cannot read.
TEST_F(DatabaseTest, BlobValuesAreTheStoredBytesRowAfterRow) {
    // The values cover a 3,000,000-byte blob, an empty blob, text, NULL, an integer and a
    // 70,000-byte blob. Only NULL and integer values are refused by BlobValue.
    TestStore(path).Execute(
        "CREATE TABLE T (V); INSERT INTO T VALUES (randomblob(3000000)), (x'00ff00'), (x''),"
        "('text'), (NULL), (5), (randomblob(70000))");
    auto db = Connected(path);
    // The cursor selects only the row id and the storage class, so BlobValue has to fetch V by
    // table, column and row id.
    auto rows = db->SQLSelect("SELECT rowid AS id, typeof(V) AS class FROM T");
    for (; !rows->AtEnd(); rows->MoveNext()) {
        const std::int64_t id = rows->Field("id")->IntegerValue();
        const std::string valueClass = rows->Field("class")->StringValue();
        if (valueClass == "null" || valueClass == "integer") {
            EXPECT_THROW(rows->BlobValue("T", "V", id), framework::IOException) << id;
            continue;
        }
        const auto own = db->SQLSelect("SELECT V FROM T WHERE rowid=?", {id});
        const auto bytes = rows->BlobValue("T", "V", id);
        ASSERT_TRUE(bytes) << id;
        EXPECT_TRUE(*bytes == own->Field("V")->NativeValue()) << id;
        // Reading a blob leaves the cursor's own fields intact.
        EXPECT_TRUE(*rows->Field("id")->SharedNativeValue() == std::to_string(id));
    }
    // A missing row or a missing table raises IOException instead of returning nothing.
    EXPECT_THROW(rows->BlobValue("T", "V", 99), framework::IOException);
    EXPECT_THROW(rows->BlobValue("NoTable", "V", 1), framework::IOException);
}

// A writer commits while the cursor is open: the cursor's reads, its blobs included, keep
// the state it began with; a later cursor sees the commit.
TEST_F(DatabaseTest, BlobValuesBelongToTheCursorsTransaction) {
    TestStore writer(path);
    // WAL mode lets this reader keep its snapshot while the writer commits beside it.
    writer.Execute("PRAGMA journal_mode=WAL");
    writer.Execute("CREATE TABLE T (V); INSERT INTO T VALUES (x'01'), (x'02')");
    ASSERT_TRUE(std::filesystem::exists(path + "-shm"));  // read in place, beside the writer
    auto db = Connected(path);
    auto rows = db->SQLSelect("SELECT rowid AS id FROM T");
    writer.Execute("UPDATE T SET V=x'99' WHERE rowid=2");
    // The cursor opened before the update still reads the old byte through BlobValue; only a
    // cursor opened after the commit sees the new value.
    EXPECT_EQ(*rows->BlobValue("T", "V", 2), "\x02");
    rows = nullptr;
    EXPECT_EQ(*db->SQLSelect("SELECT 1")->BlobValue("T", "V", 2), "\x99");
}

// Temporary tables live in the connection: every way in takes them, the file and its
// folder stay as they were, and the file itself still cannot be changed.
TEST_F(DatabaseTest, TemporaryTablesLeaveTheStoreAndItsFolderAlone) {
    const std::string folder = temp.Path();
    // Each listing line gives a file's name and size, so any file created, removed or grown in the
    // folder changes the listing.
    const auto entries = [&] {
        std::string listing;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            listing += entry.path().filename().string() + " " +
                       std::to_string(std::filesystem::file_size(entry.path())) + "\n";
        return listing;
    };
    const auto check = [&](const std::string& route, const std::string& file) {
        const std::string before = entries();
        auto db = Connected(file);
        EXPECT_TRUE(
            db->SQLExecute("CREATE TEMP TABLE copied AS SELECT Z_PK FROM ZPROJECT; "
                           "CREATE INDEX temp.copied_by_key ON copied (Z_PK)"))
            << route;
        EXPECT_EQ(
            db->SQLSelect("SELECT count(*) AS n FROM temp.copied")->Field("n")->IntegerValue(), 1)
            << route;
        // Temporary objects are allowed, but a table in the main database is still refused.
        EXPECT_FALSE(db->SQLExecute("CREATE TABLE main.Added (X)")) << route;
        // The connection is dropped before the second listing, so files it left behind after
        // closing show up in the comparison.
        db = nullptr;
        EXPECT_EQ(entries(), before) << route;
    };
    auto writer = std::make_unique<TestStore>(path);
    writer->AddProject("P");
    check("rollback journal", path);
    writer->Execute("PRAGMA journal_mode=WAL");
    // With automatic checkpoints off, both the insert and the delete stay in the -wal file, so the
    // store is read together with a log that holds changes.
    writer->Execute("PRAGMA wal_autocheckpoint=0");
    writer->AddProject("Q");  // in the log only
    writer->Execute("DELETE FROM ZPROJECT WHERE ZNAME='Q'");
    check("beside a writer", path);
    std::filesystem::copy_file(path, folder + "/copy");
    // The -wal file is copied along with the store, so the copy holds the same changes as the
    // original.
    std::filesystem::copy_file(path + "-wal", folder + "/copy-wal");
    check("private copy", folder + "/copy");
    // Destroying the writer closes its connection before the last check.
    writer = nullptr;
    check("immutable", path);
}

}  // namespace
