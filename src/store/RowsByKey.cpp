/*
 * Chooses, once per object, how rows are selected by key. An ordinary table uses an indexed
 * temporary copy of (key, rowid) pairs, and anything else uses a scan. The plain statement takes
 * over when the chosen one fails.
 */
#include "store/RowsByKey.h"

namespace store {
namespace {

// Whether `table` of the store is an ordinary table: one with row ids that no column of its
// own called "rowid" hides.
bool IsOrdinaryTable(framework::SQLiteDatabase& db, const std::string& table) {
    // The table name is pasted into the text, so it must be one of the program's own names; wr = 0
    // excludes WITHOUT ROWID tables.
    const auto found = db.SQLSelect(
        "SELECT count(*) AS found FROM pragma_table_list AS list "
        "WHERE list.schema = 'main' AND list.name = '" +
        table +
        "' COLLATE NOCASE AND list.type = 'table' AND list.wr = 0 AND NOT EXISTS "
        "(SELECT 1 FROM pragma_table_xinfo(list.name, 'main') AS info "
        "WHERE info.name = 'rowid' COLLATE NOCASE)");
    return found && found->Field("found")->IntegerValue() > 0;
}

}  // namespace

using framework::RecordSet;
using framework::Ref;

RowsByKey::RowsByKey(Ref<framework::SQLiteDatabase> db, std::string table, std::string keyColumn,
                     std::string plain, std::string ordinaryColumns)
    : mDB(std::move(db)),
      mTable(std::move(table)),
      mKeyColumn(std::move(keyColumn)),
      mPlain(std::move(plain)),
      mOrdinaryColumns(std::move(ordinaryColumns)) {}

const std::string& RowsByKey::Statement() {
    if (!mStatement.empty()) return mStatement;
    const bool ordinary = IsOrdinaryTable(*mDB, mTable);
    const std::string select = "SELECT " + (ordinary ? mOrdinaryColumns : std::string("*")) +
                               " FROM main." + mTable + " NOT INDEXED WHERE ";
    // For ZPASTEBOARD by ZTRANSACTION this is temp table ZPASTEBOARD_by_ZTRANSACTION with index
    // ZPASTEBOARD_by_ZTRANSACTION_index.
    const std::string copy = mTable + "_by_" + mKeyColumn;
    const std::string makeCopy = "CREATE TEMP TABLE " + copy + " AS SELECT CAST(" + mKeyColumn +
                                 " AS INTEGER) AS key, rowid AS row FROM main." + mTable +
                                 " NOT INDEXED; CREATE INDEX temp." + copy + "_index ON " + copy +
                                 " (key, row)";
    if (ordinary && mDB->SQLExecute(makeCopy)) {
        // The temporary index narrows the rows by rowid. Repeating the comparison on the real
        // column keeps exactly the plain statement's matches, and ORDER BY rowid keeps its order.
        mStatement = select + "rowid IN (SELECT row FROM temp." + copy + " WHERE key=?1) AND " +
                     mKeyColumn + "=?1 ORDER BY rowid";
    } else {
        mStatement = select + mKeyColumn + "=?1";
    }
    return mStatement;
}

Ref<RecordSet> RowsByKey::Select(std::int64_t key) {
    if (auto rows = mDB->SQLSelect(Statement(), {key})) return rows;
    // If the plain statement fails too, the chosen one stays, so the next key tries it again.
    auto rows = mDB->SQLSelect(mPlain, {key});
    // The store cannot run the chosen statement: the plain one from now on.
    if (rows) mStatement = mPlain;
    return rows;
}

}  // namespace store
