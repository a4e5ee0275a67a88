#include "store/StoreCheck.h"

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/framework/Text.h"
#include "store/StoreSchema.h"

namespace store {
namespace {

// The column names of `table` (a table or a view), or nothing when the statement fails; an
// empty list when the store has no such table.
std::optional<std::vector<std::string>> ColumnsOf(framework::SQLiteDatabase& db,
                                                  std::string_view table) {
    // The table names are this program's own constants, never outside input.
    auto columns = db.SQLSelect("SELECT name FROM pragma_table_info('" + std::string(table) + "')");
    if (!columns) return std::nullopt;
    std::vector<std::string> names;
    for (; !columns->AtEnd(); columns->MoveNext())
        names.push_back(columns->Field("name")->StringValue());
    return names;
}

bool IsEmptyFile(const framework::FolderItem& file) {
    std::error_code error;
    return std::filesystem::file_size(file.NativePath(), error) == 0 && !error;
}

// What a person who chose the file reads: what the file is not, then why.
std::string NotAStore(const std::string& why) {
    return "This file is not a Pastello store: " + why + ".";
}
std::string NotAStoreDatabase(const std::string& why) {
    return "This SQLite database is not a Pastello store: " + why + ".";
}

std::string FailedRead(framework::SQLiteDatabase& db) {
    switch (db.LastError()) {
        case framework::DatabaseError::NotADatabase:
            return NotAStore("it is not an SQLite database");
        case framework::DatabaseError::Busy: return "The store is locked by another program.";
        default: return "The store cannot be read: " + db.ErrorMessage() + ".";
    }
}

}  // namespace

std::string StoreProblem(const framework::FolderItem& file, framework::SQLiteDatabase& db,
                         bool connected) {
    if (file.IsFolder()) return "This is a folder, not a Pastello store.";
    if (!connected) return "This file cannot be read.";
    std::string_view table;
    std::optional<std::vector<std::string>> columns;
    for (const schema::ColumnRead& read : schema::kColumnsRead) {
        if (read.table != table) {
            table = read.table;
            columns = ColumnsOf(db, table);
            if (!columns) return FailedRead(db);
            if (columns->empty())
                return IsEmptyFile(file)
                           ? NotAStore("it is empty")
                           : NotAStoreDatabase("it has no table " + std::string(table));
        }
        bool found = false;
        for (const std::string& name : *columns)
            found = found || framework::EqualsIgnoreCase(name, read.column);
        if (!found)
            return NotAStoreDatabase("its table " + std::string(table) + " has no column " +
                                     std::string(read.column));
    }
    return {};
}

}  // namespace store
