#pragma once
// Selecting the flavors of one clipping: the rows of ZPASTEBOARD whose ZTRANSACTION is the
// clipping's key, exactly those that kSelectFlavorsOfClipping (StoreSchema.h) gives and in
// its order, with the columns that the clipping writer reads (writer/PublishFlavors.h).
//
// - A blob of more than kInlineContentsBytes is left out of ZCONTENTS (NULL in its place)
//   and its row id is given in ZCONTENTSROWID, so that the writer reads it straight into
//   its own buffer (RecordSet::BlobValue); ZCONTENTSROWID is NULL for every other value.
//   A smaller value comes inline: one short-lived copy costs less than a read of its own.
// - A store whose ZPASTEBOARD has no index that starts with ZTRANSACTION would have SQLite
//   read the whole table for every clipping. The first selection then copies the
//   (ZTRANSACTION, row id) pairs into an indexed temporary table of the connection, which
//   costs the store nothing, and every selection finds its rows there. The rows' own
//   ZTRANSACTION=? still decides which rows are given, and they come in row-id order, the
//   order of SQLite's scan of the table; the temporary key (the key as a whole number)
//   matches every row that the comparison can match.
// - The table is made in the export's read transaction (its cursors are open), so it holds
//   the rows of the state the export reads. A store object runs one export.
// - Where a statement of these cannot run (a ZPASTEBOARD without row ids or without one of
//   the columns), the plain kSelectFlavorsOfClipping is run instead, with its outcome, and
//   once it has run, from then on.

#include <cstdint>
#include <string>

#include "platform/framework/Database.h"
#include "platform/framework/Ref.h"

namespace store {

class FlavorSelection {
public:
    explicit FlavorSelection(framework::Ref<framework::SQLiteDatabase> db) : mDB(std::move(db)) {}

    // Blobs up to this size come inline.
    static constexpr std::int64_t kInlineContentsBytes = 256 * 1024;

    // The flavor rows of the clipping `key`; nothing when the statement fails.
    framework::Ref<framework::RecordSet> Select(std::int64_t key);

private:
    // The statement of this store, chosen on first use.
    const std::string& Statement();

    framework::Ref<framework::SQLiteDatabase> mDB;
    std::string mStatement;  // empty until chosen
};

}  // namespace store
