#include "platform/framework/Database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/framework/PrivateStoreCopy.h"
#include "platform/framework/ProcessSignals.h"
#include "platform/framework/RuntimeException.h"
#include "platform/framework/Text.h"

namespace framework {
namespace {

// How long a statement waits for another connection's lock before it fails.
constexpr int kBusyTimeoutMilliseconds = 5000;
// A large value is read in parts of this size, so that a stop that is overdue
// (ProcessSignals.h) ends the reading within a moment.
constexpr int kBlobReadPart = 8 * 1024 * 1024;

bool EntryExists(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

bool IsRegularFile(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsEmptyFile(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 0;
}

// Whether SQLite may open every companion file that stands beside `path` without stalling.
bool CompanionsAreRegularFiles(const std::string& path) {
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        if (EntryExists(path + suffix) && !IsRegularFile(path + suffix)) return false;
    return true;
}

// Whether the file's header puts it in write-ahead-log mode (format version 2 in byte 18 or
// 19). O_NONBLOCK: a FIFO put in the file's place after the check must not stall the reading.
bool InWriteAheadLogMode(const std::string& path) {
    unsigned char header[20];
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    const ssize_t size = ::pread(fd, header, sizeof header, 0);
    ::close(fd);
    return size == sizeof header && std::memcmp(header, "SQLite format 3", 16) == 0 &&
           (header[18] == 2 || header[19] == 2);
}

// The file as an SQLite URI with one query parameter: every byte of the path but letters,
// digits and "/-._~" is percent-encoded, so that no "?", "#" or "%" in it changes its meaning.
std::string URIWith(const std::string& path, const char* parameter) {
    std::string uri = "file:";
    for (const unsigned char c : path) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '/' || c == '-' || c == '.' || c == '_' ||
                           c == '~';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", c);
            uri += escape;
        }
    }
    return uri + "?" + parameter;
}

// A read-only connection to `name`, or nothing. `readFrom`, the copy that `name` may be
// in, is kept until the connection (or the failed attempt) is closed.
std::shared_ptr<sqlite3> OpenReadOnly(const std::string& name, int flags,
                                      std::shared_ptr<PrivateStoreCopy> readFrom = nullptr) {
    sqlite3* connection = nullptr;
    const int result =
        sqlite3_open_v2(name.c_str(), &connection, SQLITE_OPEN_READONLY | flags, nullptr);
    std::shared_ptr<sqlite3> owned(connection, [readFrom](sqlite3* handle) mutable {
        sqlite3_close(handle);  // closes a failed one too
        readFrom.reset();
    });
    if (result != SQLITE_OK) return nullptr;
    sqlite3_busy_timeout(connection, kBusyTimeoutMilliseconds);
    // Temporary tables in SQLite's unlinked temporary file (the header says why). A library
    // built to keep them in memory refuses the setting; it then only costs memory.
    sqlite3_exec(connection, "PRAGMA temp_store=FILE", nullptr, nullptr, nullptr);
    return owned;
}

// Connects to a private copy of the file and its log, which SQLite may then give an index of
// its own.
std::shared_ptr<sqlite3> OpenCopyWithLog(const std::string& path) {
    std::shared_ptr<PrivateStoreCopy> copy = PrivateStoreCopy::Make(path);
    if (!copy) return nullptr;
    const std::string copyPath = copy->Path();
    return OpenReadOnly(copyPath, 0, std::move(copy));
}

}  // namespace

namespace detail {

// A prepared statement, finalized when it goes, with its text and the columns that Field
// found in it by name (-1: no such column).
struct Prepared {
    struct Finalize {
        void operator()(sqlite3_stmt* handle) const noexcept { sqlite3_finalize(handle); }
    };
    std::unique_ptr<sqlite3_stmt, Finalize> handle;
    std::string sql;
    std::vector<std::pair<std::string, int>> columnsByName;
};

// An open connection and, by text, the statements it prepared that no cursor uses (the
// header says why they are kept).
class Connection {
public:
    explicit Connection(std::shared_ptr<sqlite3> database) : mDatabase(std::move(database)) {}
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* Handle() const noexcept { return mDatabase.get(); }

    // Whether a read met a damaged page; kept, since resetting the statement clears SQLite's
    // own error code before a caller gets to ask.
    void NoteResult(int result) noexcept {
        if ((result & 0xff) == SQLITE_CORRUPT) mMetDamage = true;
    }
    bool MetDamage() const noexcept { return mMetDamage; }

    // An idle statement of `sql`, or else a new one; a null handle when it cannot be prepared.
    Prepared Take(std::string_view sql) {
        {
            std::lock_guard lock(mLock);
            const auto idle = mIdle.find(sql);
            if (idle != mIdle.end() && !idle->second.empty()) {
                Prepared statement = std::move(idle->second.back());
                idle->second.pop_back();
                return statement;
            }
        }
        sqlite3_stmt* handle = nullptr;
        const int result = sqlite3_prepare_v2(Handle(), sql.data(), static_cast<int>(sql.size()),
                                              &handle, nullptr);
        Prepared statement;
        statement.handle.reset(handle);
        if (result != SQLITE_OK) statement.handle.reset();
        statement.sql = sql;
        return statement;
    }

    // Keeps a statement that is reset and unbound, for the next cursor of its text.
    void Give(Prepared statement) noexcept {
        try {
            std::lock_guard lock(mLock);
            auto idle = mIdle.find(statement.sql);
            if (idle == mIdle.end()) idle = mIdle.try_emplace(statement.sql).first;
            idle->second.push_back(std::move(statement));
        } catch (...) {
            // With no memory to keep it, the statement is finalized as it goes.
        }
    }

private:
    // Declared first, so closed last: every idle statement is finalized before it.
    std::shared_ptr<sqlite3> mDatabase;
    std::mutex mLock;
    std::map<std::string, std::vector<Prepared>, std::less<>> mIdle;
    std::atomic<bool> mMetDamage = false;
};

// A cursor's statement and where it stands. It keeps the connection alive, and hands the
// statement back to it when the cursor goes.
struct Statement {
    Statement(std::shared_ptr<Connection> connection, Prepared prepared)
        : connection(std::move(connection)), prepared(std::move(prepared)) {}
    ~Statement() {
        sqlite3_blob_close(blob);  // accepts null
        sqlite3_reset(Handle());   // ends its read
        sqlite3_clear_bindings(Handle());
        connection->Give(std::move(prepared));
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* Handle() const noexcept { return prepared.handle.get(); }

    // Steps once and returns SQLite's result code.
    int Step() {
        const int result = sqlite3_step(Handle());
        connection->NoteResult(result);
        onRow = result == SQLITE_ROW;
        return result;
    }

    void CloseBlob() {
        sqlite3_blob_close(blob);
        blob = nullptr;
    }

    std::shared_ptr<Connection> connection;
    Prepared prepared;
    bool onRow = false;
    // The blob handle that BlobValue read with last, and the table and column it reads;
    // null when none is open.
    sqlite3_blob* blob = nullptr;
    std::string blobTable;
    std::string blobColumn;
};

}  // namespace detail

std::string DatabaseField::StringValue() const {
    if (!mStatement->onRow) return {};
    const auto* text = sqlite3_column_text(mStatement->Handle(), mColumn);
    if (!text) return {};
    const int size = sqlite3_column_bytes(mStatement->Handle(), mColumn);
    return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size));
}

std::string_view DatabaseField::NativeValue() const {
    if (!mStatement->onRow) return {};
    const void* bytes = sqlite3_column_blob(mStatement->Handle(), mColumn);
    if (!bytes) return {};
    const int size = sqlite3_column_bytes(mStatement->Handle(), mColumn);
    return std::string_view(static_cast<const char*>(bytes), static_cast<std::size_t>(size));
}

std::shared_ptr<const std::string> DatabaseField::SharedNativeValue() const {
    return std::make_shared<const std::string>(NativeValue());
}

FieldType DatabaseField::Type() const {
    if (!mStatement->onRow) return FieldType::Null;
    switch (sqlite3_column_type(mStatement->Handle(), mColumn)) {
        case SQLITE_INTEGER: return FieldType::Integer;
        case SQLITE_FLOAT: return FieldType::Real;
        case SQLITE_TEXT: return FieldType::Text;
        case SQLITE_BLOB: return FieldType::Blob;
        default: return FieldType::Null;
    }
}

std::int64_t DatabaseField::IntegerValue() const {
    return mStatement->onRow ? sqlite3_column_int64(mStatement->Handle(), mColumn) : 0;
}

double DatabaseField::DoubleValue() const {
    return mStatement->onRow ? sqlite3_column_double(mStatement->Handle(), mColumn) : 0;
}

bool RecordSet::AtEnd() const noexcept { return !mStatement->onRow; }

void RecordSet::MoveNext() {
    if (!mStatement->onRow) return;
    const int result = mStatement->Step();
    if (result != SQLITE_ROW && result != SQLITE_DONE)
        throw IOException(std::string("Cannot read the next row: ") +
                          sqlite3_errmsg(mStatement->connection->Handle()));
}

Ref<DatabaseField> RecordSet::Field(std::string_view name) const {
    if (!mStatement->onRow) return nullptr;
    auto& known = mStatement->prepared.columnsByName;
    auto found = std::find_if(known.begin(), known.end(),
                              [name](const auto& entry) { return entry.first == name; });
    if (found == known.end()) {
        int match = -1;
        const int count = sqlite3_column_count(mStatement->Handle());
        for (int column = 0; column < count && match < 0; ++column) {
            const char* columnName = sqlite3_column_name(mStatement->Handle(), column);
            if (columnName && EqualsIgnoreCase(columnName, name)) match = column;
        }
        found = known.emplace(known.end(), std::string(name), match);
    }
    if (found->second < 0) return nullptr;
    return Ref<DatabaseField>::Make(mStatement, found->second);
}

std::shared_ptr<const std::string> RecordSet::BlobValue(std::string_view table,
                                                        std::string_view column,
                                                        std::int64_t rowid) {
    detail::Statement& statement = *mStatement;
    sqlite3* connection = statement.connection->Handle();
    int result = SQLITE_OK;
    if (statement.blob && statement.blobTable == table && statement.blobColumn == column) {
        result = sqlite3_blob_reopen(statement.blob, rowid);
    } else {
        statement.CloseBlob();
        statement.blobTable = table;
        statement.blobColumn = column;
        result = sqlite3_blob_open(connection, "main", statement.blobTable.c_str(),
                                   statement.blobColumn.c_str(), rowid, 0, &statement.blob);
    }
    std::shared_ptr<std::string> bytes;
    bool stopped = false;
    if (result == SQLITE_OK) {
        const int size = sqlite3_blob_bytes(statement.blob);
        bytes = std::make_shared<std::string>();
        // Memory is only reserved: each part is filled as it is read.
        bytes->reserve(static_cast<std::size_t>(size));
        for (int at = 0; at < size && result == SQLITE_OK && !stopped; at += kBlobReadPart) {
            stopped = StopOverdue();
            const int part = std::min(kBlobReadPart, size - at);
            bytes->resize(static_cast<std::size_t>(at + part));
            if (!stopped) result = sqlite3_blob_read(statement.blob, bytes->data() + at, part, at);
        }
    }
    if (stopped) throw IOException("Cannot read a stored value: stopped");
    if (result != SQLITE_OK) {
        statement.connection->NoteResult(result);
        const std::string message = sqlite3_errmsg(connection);
        // A handle that failed to move cannot be used again.
        statement.CloseBlob();
        throw IOException("Cannot read a stored value: " + message);
    }
    return bytes;
}

bool SQLiteDatabase::Connect() {
    mConnection.reset();
    if (!DatabaseFile) return false;
    RemoveAbandonedCopies();
    // SQLite takes a C string: a path with a NUL byte would name another file.
    if (DatabaseFile->NativePath().find('\0') != std::string::npos) return false;
    // SQLite reads a link's target and looks for the companion files beside it.
    std::error_code error;
    const std::string path = std::filesystem::canonical(DatabaseFile->NativePath(), error).string();
    if (error || !IsRegularFile(path) || !CompanionsAreRegularFiles(path)) return false;
    const bool hasLog = EntryExists(path + "-wal");
    std::shared_ptr<sqlite3> connection;
    if (hasLog && (!EntryExists(path + "-shm") || IsEmptyFile(path)))
        connection = OpenCopyWithLog(path);
    else if (hasLog)
        connection = OpenReadOnly(URIWith(path, "readonly_shm=1"), SQLITE_OPEN_URI);
    else if (InWriteAheadLogMode(path))
        connection = OpenReadOnly(URIWith(path, "immutable=1"), SQLITE_OPEN_URI);
    else
        connection = OpenReadOnly(path, 0);
    if (connection) mConnection = std::make_shared<detail::Connection>(std::move(connection));
    return mConnection != nullptr;
}

bool SQLiteDatabase::SQLExecute(std::string_view sql) {
    if (!mConnection) return false;
    const std::string text(sql);  // sqlite3_exec takes a C string
    return sqlite3_exec(mConnection->Handle(), text.c_str(), nullptr, nullptr, nullptr) ==
           SQLITE_OK;
}

DatabaseError SQLiteDatabase::LastError() const {
    if (!mConnection) return DatabaseError::None;
    switch (sqlite3_errcode(mConnection->Handle()) & 0xff) {
        case SQLITE_OK:
        case SQLITE_ROW:
        case SQLITE_DONE: return DatabaseError::None;
        case SQLITE_NOTADB: return DatabaseError::NotADatabase;
        case SQLITE_INTERRUPT: return DatabaseError::Interrupted;
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return DatabaseError::Busy;
        default: return DatabaseError::Other;
    }
}

std::string SQLiteDatabase::ErrorMessage() const {
    return mConnection ? sqlite3_errmsg(mConnection->Handle()) : "";
}

bool SQLiteDatabase::MetDamage() const { return mConnection && mConnection->MetDamage(); }

void SQLiteDatabase::Interrupt() {
    if (mConnection) sqlite3_interrupt(mConnection->Handle());
}

Ref<RecordSet> SQLiteDatabase::SQLSelect(std::string_view sql,
                                         std::initializer_list<std::int64_t> values) {
    if (!mConnection) return nullptr;
    detail::Prepared prepared = mConnection->Take(sql);
    if (!prepared.handle) return nullptr;
    sqlite3_stmt* handle = prepared.handle.get();
    auto statement = std::make_shared<detail::Statement>(mConnection, std::move(prepared));
    if (sqlite3_bind_parameter_count(handle) != static_cast<int>(values.size())) return nullptr;
    int parameter = 0;
    for (const std::int64_t value : values)
        if (sqlite3_bind_int64(handle, ++parameter, value) != SQLITE_OK) return nullptr;
    const int result = statement->Step();
    if (result != SQLITE_ROW && result != SQLITE_DONE) return nullptr;
    return Ref<RecordSet>::Make(std::move(statement));
}

}  // namespace framework
