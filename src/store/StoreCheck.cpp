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

std::string FailedRead(framework::SQLiteDatabase& db) {
    if (db.LastError() == framework::DatabaseError::NotADatabase) return "not an SQLite database";
    return db.ErrorMessage();
}

}  // namespace

std::string StoreProblem(const framework::FolderItem& file, framework::SQLiteDatabase& db,
                         bool connected) {
    if (file.IsFolder()) return "is a folder";
    if (!connected) return "cannot be read as a file";
    std::string_view table;
    std::optional<std::vector<std::string>> columns;
    for (const schema::ColumnRead& read : schema::kColumnsRead) {
        if (read.table != table) {
            table = read.table;
            columns = ColumnsOf(db, table);
            if (!columns) return FailedRead(db);
            if (columns->empty())
                return IsEmptyFile(file) ? "is an empty file" : "no table " + std::string(table);
        }
        bool found = false;
        for (const std::string& name : *columns)
            found = found || framework::EqualsIgnoreCase(name, read.column);
        if (!found) return "no column " + std::string(read.column) + " in " + std::string(table);
    }
    return {};
}

}  // namespace store
