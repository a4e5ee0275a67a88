#pragma once
// Selecting the flavors of one clipping: the rows of ZPASTEBOARD whose ZTRANSACTION is the
// clipping's key, exactly those that kSelectFlavorsOfClipping (StoreSchema.h) gives and in
// its order, found without the store's indexes (store/RowsByKey.h).
//
// Where ZPASTEBOARD is an ordinary table, the rows carry only the columns that the clipping
// writer reads (writer/PublishFlavors.h), and a blob of more than kInlineContentsBytes is
// left out of ZCONTENTS (NULL in its place) with its row id given in ZCONTENTSROWID, so that
// the writer reads it straight into its own buffer (RecordSet::BlobValue); ZCONTENTSROWID is
// NULL for every other value. A smaller value comes inline: one short-lived copy costs less
// than a read of its own. Elsewhere (a view, a table without row ids, which have no row ids
// to read a blob by) the rows carry every column, ZCONTENTS whole.

#include <cstdint>

#include "platform/framework/Database.h"
#include "platform/framework/Ref.h"
#include "store/RowsByKey.h"

namespace store {

class FlavorSelection {
public:
    explicit FlavorSelection(framework::Ref<framework::SQLiteDatabase> db);

    // Blobs up to this size come inline.
    static constexpr std::int64_t kInlineContentsBytes = 256 * 1024;

    // The flavor rows of the clipping `key`; nothing when the statement fails.
    framework::Ref<framework::RecordSet> Select(std::int64_t key) { return mRows.Select(key); }

private:
    RowsByKey mRows;
};

}  // namespace store
