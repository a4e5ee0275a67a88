#include "store/FlavorSelection.h"

#include "store/StoreSchema.h"

namespace store {
namespace {

using framework::RecordSet;
using framework::Ref;

// Whether ZPASTEBOARD has an index whose first column is ZTRANSACTION that can serve any
// key (a partial index cannot).
bool HasClippingIndex(framework::SQLiteDatabase& db) {
    const auto found = db.SQLSelect(
        "SELECT count(*) AS found FROM pragma_index_list('ZPASTEBOARD', 'main') AS list "
        "JOIN pragma_index_info(list.name, 'main') AS info "
        "WHERE list.partial = 0 AND info.seqno = 0 AND info.name = 'ZTRANSACTION' COLLATE NOCASE");
    return found && found->Field("found")->IntegerValue() > 0;
}

// The writer's columns. typeof() and length() do not load the value.
std::string FlavorColumns() {
    const std::string large = "typeof(ZCONTENTS) = 'blob' AND length(ZCONTENTS) > " +
                              std::to_string(FlavorSelection::kInlineContentsBytes);
    return "SELECT ZTRANSACTION, ZCONTENTSTYPE, CASE WHEN " + large +
           " THEN NULL ELSE ZCONTENTS END AS ZCONTENTS, CASE WHEN " + large +
           " THEN rowid END AS ZCONTENTSROWID FROM ZPASTEBOARD ";
}

// Row ids by their ZTRANSACTION as a whole number: every value that equals an integer key,
// whatever the column's affinity and collation, casts to that key.
constexpr char kMakeClippingIndex[] =
    "CREATE TEMP TABLE flavor_rows AS "
    "SELECT CAST(ZTRANSACTION AS INTEGER) AS clipping, rowid AS flavor FROM main.ZPASTEBOARD; "
    "CREATE INDEX temp.flavor_rows_by_clipping ON flavor_rows (clipping, flavor)";

}  // namespace

const std::string& FlavorSelection::Statement() {
    if (!mStatement.empty()) return mStatement;
    if (!HasClippingIndex(*mDB) && mDB->SQLExecute(kMakeClippingIndex)) {
        mStatement = FlavorColumns() +
                     "WHERE rowid IN (SELECT flavor FROM temp.flavor_rows WHERE clipping=?1) "
                     "AND ZTRANSACTION=?1 ORDER BY rowid";
    } else {
        mStatement = FlavorColumns() + "WHERE ZTRANSACTION=?1";
    }
    return mStatement;
}

Ref<RecordSet> FlavorSelection::Select(std::int64_t key) {
    if (auto rows = mDB->SQLSelect(Statement(), {key})) return rows;
    auto rows = mDB->SQLSelect(schema::kSelectFlavorsOfClipping, {key});
    // The store cannot run the chosen statement: the plain one from now on.
    if (rows) mStatement = schema::kSelectFlavorsOfClipping;
    return rows;
}

}  // namespace store
