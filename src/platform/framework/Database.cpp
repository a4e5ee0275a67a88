#include "platform/framework/Database.h"

#include <sqlite3.h>

#include "platform/framework/RuntimeException.h"
#include "platform/framework/Text.h"

namespace framework {

namespace detail {

// A prepared statement and where it stands. It keeps the connection alive, so that the
// statement is always finalized before the connection is closed.
struct Statement {
    Statement(std::shared_ptr<sqlite3> connection, sqlite3_stmt* handle)
        : connection(std::move(connection)), handle(handle) {}
    ~Statement() { sqlite3_finalize(handle); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Steps once and returns SQLite's result code.
    int Step() {
        const int result = sqlite3_step(handle);
        onRow = result == SQLITE_ROW;
        return result;
    }

    std::shared_ptr<sqlite3> connection;
    sqlite3_stmt* handle;
    bool onRow = false;
};

}  // namespace detail

std::string DatabaseField::StringValue() const {
    if (!mStatement->onRow) return {};
    const auto* text = sqlite3_column_text(mStatement->handle, mColumn);
    if (!text) return {};
    const int size = sqlite3_column_bytes(mStatement->handle, mColumn);
    return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size));
}

std::string_view DatabaseField::NativeValue() const {
    if (!mStatement->onRow) return {};
    const void* bytes = sqlite3_column_blob(mStatement->handle, mColumn);
    if (!bytes) return {};
    const int size = sqlite3_column_bytes(mStatement->handle, mColumn);
    return std::string_view(static_cast<const char*>(bytes), static_cast<std::size_t>(size));
}

bool RecordSet::AtEnd() const noexcept { return !mStatement->onRow; }

void RecordSet::MoveNext() {
    if (!mStatement->onRow) return;
    const int result = mStatement->Step();
    if (result != SQLITE_ROW && result != SQLITE_DONE)
        throw IOException(std::string("Cannot read the next row: ") +
                          sqlite3_errmsg(mStatement->connection.get()));
}

Ref<DatabaseField> RecordSet::Field(std::string_view name) const {
    if (!mStatement->onRow) return nullptr;
    const int count = sqlite3_column_count(mStatement->handle);
    for (int column = 0; column < count; ++column) {
        const char* columnName = sqlite3_column_name(mStatement->handle, column);
        if (columnName && EqualsIgnoreCase(columnName, name))
            return Ref<DatabaseField>::Make(mStatement, column);
    }
    return nullptr;
}

bool SQLiteDatabase::Connect() {
    mConnection.reset();
    if (!DatabaseFile) return false;
    const std::string& path = DatabaseFile->NativePath();
    // SQLite takes a C string: a path with a NUL byte would name another file.
    if (path.find('\0') != std::string::npos) return false;
    sqlite3* connection = nullptr;
    const int result = sqlite3_open_v2(path.c_str(), &connection, SQLITE_OPEN_READONLY, nullptr);
    std::shared_ptr<sqlite3> owned(connection, sqlite3_close);  // closes a failed one too
    if (result != SQLITE_OK) return false;
    mConnection = std::move(owned);
    return true;
}

Ref<RecordSet> SQLiteDatabase::SQLSelect(std::string_view sql) {
    if (!mConnection) return nullptr;
    sqlite3_stmt* handle = nullptr;
    if (sqlite3_prepare_v2(mConnection.get(), sql.data(), static_cast<int>(sql.size()), &handle,
                           nullptr) != SQLITE_OK ||
        !handle) {
        sqlite3_finalize(handle);
        return nullptr;
    }
    auto statement = std::make_shared<detail::Statement>(mConnection, handle);
    const int result = statement->Step();
    if (result != SQLITE_ROW && result != SQLITE_DONE) return nullptr;
    return Ref<RecordSet>::Make(std::move(statement));
}

}  // namespace framework
