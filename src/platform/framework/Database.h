#pragma once
// The framework's database class over SQLite, as far as a reader of a store needs it.
//
// A database is opened read-only: Connect never creates the file and the connection can
// never write to it. A file that is not a database may still connect (SQLite reads the
// file lazily); its first statement then fails. SQLSelect yields a cursor (RecordSet), or
// nothing when the statement cannot be prepared or its first row cannot be read. A cursor
// stands on its first row, if any; Field gives a column of the current row by name, letter
// case ignored, or nothing when the result has no such column or no current row. A row
// that cannot be read after the first one raises IOException, so that a damaged store
// never looks like a shorter one.
//
// Connections are closed with the database object; a cursor that outlives its database
// keeps the connection usable until the cursor goes too.
//
// Connect opens regular files only (after following links): a FIFO or a device under the
// file's name would stall SQLite's first read, and a folder is no database. The same holds
// for a companion file that SQLite would open beside it.
//
// Reading never writes beside the file either. SQLite reads a file in write-ahead-log mode
// through two companion files, the log ("-wal") and its shared index ("-shm"), and a
// read-only connection creates them when they are missing, writes its marks into the index,
// and leaves them behind (it would even delete a log that stands beside an empty file). So
// Connect chooses the way in before SQLite looks at the file (beside the link's target, where
// SQLite looks, when the file is a link):
// - a log and its index beside the file: a writer has it open (or stopped without closing).
//   The file is read in place with the index opened read-only ("readonly_shm"): SQLite then
//   uses a running writer's index without writing to it, or, with no writer, rebuilds the
//   index in its own memory. The commits still only in the log are seen.
// - a log without its index, or beside an empty file: the file and its log are copied into a
//   private temporary folder (PrivateStoreCopy.h), and the copy is read. The copy goes with
//   the connection.
// - a file in write-ahead-log mode without a log: it holds every commit. It is read as
//   immutable, which makes no companion file; a writer that starts while it is being read
//   is not waited for.
// - anything else (rollback-journal mode, a file that is no database): read in place.
// A connection waits up to five seconds for another connection's lock before a statement
// fails, so that a writer's commit delays the reading instead of failing it.
//
// The connection may make temporary tables (SQLExecute), which live in the connection's own
// temporary database, never in the file. That database is kept in SQLite's temporary file
// (unlinked as soon as it is made, in the system's folder for temporary files, never beside
// the file), not in memory: SQLite then holds only a few pages of it in its cache, so that
// memory stays the same whatever the size of a table copied there.
//
// Large values are read without a copy on the way. SQLite loads a whole row's value when a
// statement's step computes it, so a statement that leaves a large blob out of its result
// (typeof() and length() tell its class and size without loading it) can have the cursor
// read it afterwards with BlobValue, through SQLite's incremental blob reading, straight
// into the buffer that is handed on. It reads in parts, and gives up between two of them
// (IOException) once a stop is overdue (ProcessSignals.h).
//
// Each statement text is prepared once per connection and used again: preparing costs far
// more than a run of a short statement, and a reader runs the same few texts once for every
// row of a table. A cursor that goes hands its statement back to the connection reset (which
// ends its read, as finalizing did, so nothing holds the file open longer) with its values
// unbound; SQLSelect takes an idle statement of the same text before it prepares one. A
// statement is idle only once its cursor has gone, so two cursors of one text never share
// one: the second gets a statement of its own, which is kept too. Idle statements are few
// (at most as many of a text as its cursors that lived at once) and are finalized before the
// connection closes, whether the database or its last cursor goes last. A cursor may go on
// another thread than the one that reads, so handing back is guarded by a lock.
//
// Field finds a column by name once per prepared statement and name asked for: the statement
// remembers the answer for that spelling, so that reading the same columns row after row,
// and cursor after cursor, does not compare every column's name again.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "platform/framework/FolderItem.h"
#include "platform/framework/Ref.h"

struct sqlite3;
struct sqlite3_stmt;

namespace framework {

namespace detail {
struct Statement;
class Connection;
}  // namespace detail

// What a call on a connection failed with, as far as its callers tell the cases apart.
// Busy: another connection holds a lock on the file beyond the busy wait.
enum class DatabaseError { None, NotADatabase, Interrupted, Busy, Other };

// SQLite's storage classes.
enum class FieldType { Null, Integer, Real, Text, Blob };

// One column of a cursor's current row. It reads the row the cursor stands on at the time
// of the call; once the cursor is past its last row it reads as empty.
class DatabaseField {
public:
    DatabaseField(std::shared_ptr<detail::Statement> statement, int column)
        : mStatement(std::move(statement)), mColumn(column) {}

    // The value as text; NULL reads as the empty string. NUL bytes are kept.
    std::string StringValue() const;
    // The stored bytes, unconverted and without a copy. The view stays valid until the
    // cursor moves or this column is read as text.
    std::string_view NativeValue() const;
    // The same bytes in a buffer of their own, which stays valid and never changes; empty for
    // no current row.
    std::shared_ptr<const std::string> SharedNativeValue() const;
    // The value's storage class as stored (Null once past the last row). Read it before the
    // value: reading a number as text changes its class to Text.
    FieldType Type() const;
    // The value as SQLite converts it to a number; exact for an Integer.
    std::int64_t IntegerValue() const;
    double DoubleValue() const;

private:
    std::shared_ptr<detail::Statement> mStatement;
    int mColumn;
};

class RecordSet {
public:
    explicit RecordSet(std::shared_ptr<detail::Statement> statement)
        : mStatement(std::move(statement)) {}

    // True once the cursor has passed its last row (at once for an empty result).
    bool AtEnd() const noexcept;
    // Steps to the next row. Raises IOException when the row cannot be read.
    void MoveNext();
    Ref<DatabaseField> Field(std::string_view name) const;
    // The bytes of the blob (or text) stored in `column` of `table` of the file, in the row
    // whose row id is `rowid`, read into a buffer of their own, which never changes. The
    // read belongs to the cursor's transaction, so it sees the same state of the file as the
    // cursor's rows, as long as the cursor has not passed its last row. The cursor keeps the
    // blob handle and moves it to the next row asked for (sqlite3_blob_reopen), so that
    // reading one table's blobs row after row does not open a handle for each. Raises
    // IOException when the value cannot be read (no such row, or a value of another class).
    std::shared_ptr<const std::string> BlobValue(std::string_view table, std::string_view column,
                                                 std::int64_t rowid);

private:
    std::shared_ptr<detail::Statement> mStatement;
};

class SQLiteDatabase {
public:
    SQLiteDatabase() = default;
    SQLiteDatabase(const SQLiteDatabase&) = delete;
    SQLiteDatabase& operator=(const SQLiteDatabase&) = delete;

    // The file that Connect opens.
    Ref<FolderItem> DatabaseFile;

    // Opens DatabaseFile read-only, closing any earlier connection; true on success.
    bool Connect();
    // Runs one statement with `values` bound to its parameters ("?") in order; a statement
    // whose parameters do not match them fails.
    Ref<RecordSet> SQLSelect(std::string_view sql, std::initializer_list<std::int64_t> values = {});
    // Runs statements that change only the connection's temporary database (TEMP tables and
    // their indexes); true when every one succeeded. The file itself cannot be changed.
    bool SQLExecute(std::string_view sql);

    // How the connection's latest call failed, and SQLite's text for it, read on the thread
    // that made it: why the SQLSelect just before gave nothing. None and "" without a
    // connection.
    DatabaseError LastError() const;
    std::string ErrorMessage() const;
    // Whether a read on the connection has met a damaged page of the file (SQLite's
    // "database disk image is malformed"), whatever came after it: a failure that follows
    // one is told as damage.
    bool MetDamage() const;

    // Ends the statements running on the connection, from any thread (a stop, say): their next
    // step fails, and so does a statement started before they have all ended. Nothing without
    // a connection.
    void Interrupt();

private:
    // Shared with the cursors, which hand their statements back to it.
    std::shared_ptr<detail::Connection> mConnection;
};

}  // namespace framework
