#pragma once
// The rows of a store table whose key column equals a key (a project's clippings, a
// clipping's flavors): exactly the rows that the plain statement ("SELECT * FROM TABLE WHERE
// KEY=?") gives, in its order, but never found through the store's own indexes. An index
// that lacks rows (a copy taken while the store was being written can leave one so, and
// SQLite's quick check does not see it) would hide them without an error.
//
// - An ordinary table (one with row ids, which a "rowid" column of its own does not hide):
//   the first selection copies the (key as a whole number, row id) pairs of one scan of the
//   table, read without its indexes, into an indexed temporary table of the connection,
//   which costs the store nothing and serves stores without an index as well. Every
//   selection finds its rows there and reads them by row id. The rows' own KEY=? still
//   decides which rows are given, and they come in row-id order, as the plain statement
//   gives them (an index holds equal keys in row-id order, a scan of the table reads every
//   row so). The temporary key matches every row that the comparison can match: every value
//   that equals an integer key, whatever the column's affinity and collation, casts to it.
//   The table is made in the export's read transaction (its cursors are open), so it holds
//   the rows of the state the export reads. A store object runs one export.
// - A table without row ids, a view, or an ordinary table whose copy cannot be made: every
//   selection reads the table without its indexes (SQLite reads a view as its statement
//   says). That reads the whole table for every key; the store's owner makes no such store.
// - Where the chosen statement cannot run, the plain statement is run instead, with its
//   outcome, and once it has run, from then on.

#include <cstdint>
#include <string>

#include "platform/framework/Database.h"
#include "platform/framework/Ref.h"

namespace store {

class RowsByKey {
public:
    // Rows of `table` by `keyColumn`, which must be names of this program, never store text.
    // `plain` is the plain statement, with one parameter. `ordinaryColumns` are the result
    // columns that an ordinary table gives (they may use its row id); elsewhere "*".
    RowsByKey(framework::Ref<framework::SQLiteDatabase> db, std::string table,
              std::string keyColumn, std::string plain, std::string ordinaryColumns = "*");

    // The rows whose key column equals `key`; nothing when the statement fails.
    framework::Ref<framework::RecordSet> Select(std::int64_t key);

private:
    // The statement of this store, chosen on first use.
    const std::string& Statement();

    framework::Ref<framework::SQLiteDatabase> mDB;
    std::string mTable;
    std::string mKeyColumn;
    std::string mPlain;
    std::string mOrdinaryColumns;
    std::string mStatement;  // empty until chosen
};

}  // namespace store
