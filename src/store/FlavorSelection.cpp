/*
 * Builds the flavor rows of a clipping on RowsByKey over ZPASTEBOARD by ZTRANSACTION, with the
 * schema's plain statement as the fallback.
 */
#include "store/FlavorSelection.h"

#include "store/StoreSchema.h"

namespace store {
namespace {

// The writer's columns. typeof() and length() do not load the value.
std::string FlavorColumns() {
    const std::string large = "typeof(ZCONTENTS) = 'blob' AND length(ZCONTENTS) > " +
                              std::to_string(FlavorSelection::kInlineContentsBytes);
    // A CASE without ELSE gives NULL, so ZCONTENTSROWID is NULL whenever ZCONTENTS comes inline,
    // and each row has exactly one of the two.
    return "ZTRANSACTION, ZCONTENTSTYPE, CASE WHEN " + large +
           " THEN NULL ELSE ZCONTENTS END AS ZCONTENTS, CASE WHEN " + large +
           " THEN rowid END AS ZCONTENTSROWID";
}

}  // namespace

FlavorSelection::FlavorSelection(framework::Ref<framework::SQLiteDatabase> db)
    : mRows(std::move(db), "ZPASTEBOARD", "ZTRANSACTION",
            std::string(schema::kSelectFlavorsOfClipping), FlavorColumns()) {}

}  // namespace store
