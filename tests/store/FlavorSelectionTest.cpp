// The flavors of a clipping are the rows, in the order, that the plain statement gives,
// whether or not the store has its index of flavors by clipping (the selection always finds
// them by its own).

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/framework/Database.h"
#include "store/FlavorSelection.h"
#include "store/StoreSchema.h"
#include "support/TempFolder.h"
#include "support/TestStore.h"
#include "writer/PublishFlavors.h"

using framework::Ref;
using framework::SQLiteDatabase;
using testing_support::TempFolder;
using testing_support::TestStore;

namespace {

// Keys as a store may hold them: every storage class, values equal to 5 in each, and
// rows of one clipping whose row ids are out of insertion order.
const char* const kKeys[] = {
    "5",  "5.0",  "'5'", "NULL", "7", "5", "'abc'", "5.5", "' 5'", "x'35'", "9223372036854775807",
    "-1", "'5 '", "0",   "5",    "7"};
// Contents of every storage class, one large blob among them.
const char* const kContents[] = {"x'00ff00'",          "'text'", "NULL", "42", "1.5",
                                 "randomblob(300000)", "x''"};

// ZTRANSACTION declared as the store declares it, and as a damaged store might.
const char* const kKeyDeclarations[] = {"INTEGER", "", "VARCHAR", "REAL"};

// Each flavor's type text (unique, so it names the row) and its bytes.
using Flavors = std::vector<std::pair<std::string, std::string>>;

Flavors Read(framework::RecordSet& rows) {
    Flavors flavors;
    for (; !rows.AtEnd(); rows.MoveNext()) {
        flavors.emplace_back(rows.Field("ZCONTENTSTYPE")->StringValue(),
                             *writer::StoredFlavorBytes(rows));
    }
    return flavors;
}

void MakeFlavors(TestStore& store, const std::string& keyDeclaration, bool indexed) {
    store.Execute(
        "DROP TABLE ZPASTEBOARD; CREATE TABLE ZPASTEBOARD (Z_PK INTEGER PRIMARY KEY, "
        "Z_ENT INTEGER, Z_OPT INTEGER, ZTRANSACTION " +
        keyDeclaration + ", ZCONTENTSTYPE VARCHAR, ZCONTENTS BLOB)");
    if (indexed) store.Execute(store::schema::kCreateFlavorIndex);
    for (std::size_t i = 0; i < std::size(kKeys); ++i) {
        const std::size_t rowid = (i * 37) % 101 + 1;
        store.Execute(
            "INSERT INTO ZPASTEBOARD (Z_PK, ZTRANSACTION, ZCONTENTSTYPE, ZCONTENTS) "
            "VALUES (" +
            std::to_string(rowid) + ", " + kKeys[i] + ", 'type " + std::to_string(rowid) + "', " +
            kContents[i % std::size(kContents)] + ")");
    }
}

TEST(FlavorSelection, GivesThePlainStatementsRowsInItsOrderOnBothRoutes) {
    const std::int64_t keys[] = {5, 7, -1, 0, 6, 9223372036854775807};
    for (const char* declaration : kKeyDeclarations) {
        for (const bool indexed : {true, false}) {
            const std::string label =
                std::string("ZTRANSACTION ") + declaration + (indexed ? ", indexed" : "");
            TempFolder temp;
            const std::string path = temp.Path() + "/store";
            {
                TestStore store(path);
                MakeFlavors(store, declaration, indexed);
            }
            auto db = Ref<SQLiteDatabase>::Make();
            db->DatabaseFile = Ref<framework::FolderItem>::Make(path);
            ASSERT_TRUE(db->Connect());
            // As in an export, other cursors are open when the selection starts.
            const auto open = db->SQLSelect("SELECT * FROM ZPASTEBOARD");
            store::FlavorSelection selection(db);
            for (const std::int64_t key : keys) {
                const auto plain = db->SQLSelect(store::schema::kSelectFlavorsOfClipping, {key});
                const auto selected = selection.Select(key);
                ASSERT_TRUE(selected) << label;
                EXPECT_EQ(Read(*selected), Read(*plain)) << label << ", key " << key;
            }
            // Whether or not the store has an index, the selection finds rows by its own.
            EXPECT_FALSE(db->SQLSelect("SELECT * FROM temp.ZPASTEBOARD_by_ZTRANSACTION").IsNil())
                << label;
        }
    }
}

// A ZPASTEBOARD whose rows have no row id: the plain statement's rows, read without indexes.
TEST(FlavorSelection, WithoutRowIdsGivesThePlainStatementsRows) {
    TempFolder temp;
    const std::string path = temp.Path() + "/store";
    {
        TestStore store(path);
        store.Execute(
            "DROP TABLE ZPASTEBOARD; CREATE TABLE ZPASTEBOARD (Z_PK INTEGER PRIMARY KEY, "
            "ZTRANSACTION INTEGER, ZCONTENTSTYPE VARCHAR, ZCONTENTS BLOB) WITHOUT ROWID; "
            "INSERT INTO ZPASTEBOARD VALUES (2, 1, 'b', x'02'), (1, 1, 'a', x'01')");
    }
    auto db = Ref<SQLiteDatabase>::Make();
    db->DatabaseFile = Ref<framework::FolderItem>::Make(path);
    ASSERT_TRUE(db->Connect());
    store::FlavorSelection selection(db);
    const Flavors expected = {{"a", "\x01"}, {"b", "\x02"}};
    EXPECT_EQ(Read(*selection.Select(1)), expected);
    EXPECT_EQ(Read(*selection.Select(1)), expected);
}

}  // namespace
