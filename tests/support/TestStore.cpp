/*
 * Builds a throwaway SQLite store through the C interface. The constructor creates the parent
 * folders, opens the file and runs the schema's table and index statements with synchronous writes
 * off. Insert prepares one statement, binds each optional value by position as a blob or leaves it
 * NULL, and returns the new row id. The Add methods cast those blobs to the column types they
 * need. Only one object owns the connection at a time; the move constructor nulls out the source.
 */
#include "support/TestStore.h"

#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>

#include "store/StoreSchema.h"

namespace testing_support {

TestStore::TestStore(const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    if (sqlite3_open(path.c_str(), &mDB) != SQLITE_OK)
        throw std::runtime_error("cannot create store");
    Execute("PRAGMA synchronous=OFF");  // a test store needs no durability
    Execute(store::schema::kCreateTables);
    Execute(store::schema::kCreateProjectIndex);
    Execute(store::schema::kCreateFlavorIndex);
}

TestStore TestStore::InHome(const std::string& home) { return TestStore(PathInHome(home)); }

std::string TestStore::PathInHome(const std::string& home) {
    // Puts the names of kLocationInLibrary under <home>/Library, with one '/' before each.
    std::string path = home + "/Library";
    for (const std::string_view name : store::schema::kLocationInLibrary)
        path.append("/").append(name);
    return path;
}

// A moved-from object holds a null handle, and sqlite3_close accepts a null handle as a no-op.
TestStore::~TestStore() { sqlite3_close(mDB); }

TestStore::TestStore(TestStore&& other) noexcept : mDB(other.mDB) { other.mDB = nullptr; }

void TestStore::Execute(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(mDB, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error("SQL failed: " + message);
    }
}

void TestStore::LoseIndexEntries(const std::string& name, const std::string& table,
                                 const std::string& columns, const std::string& kept) {
    // A partial index holds only the kept rows; its declaration is then made that of a full
    // one, which SQLite reads from the schema without rebuilding the index.
    const std::string full = "CREATE INDEX " + name + " ON " + table + " (" + columns + ")";
    // Runs as one batch: the index is first rebuilt to hold only the rows matching `kept`, and
    // then its stored CREATE text is overwritten without the WHERE clause.
    Execute("DROP INDEX IF EXISTS " + name + "; " + full + " WHERE " + kept +
            "; PRAGMA writable_schema=ON; UPDATE sqlite_schema SET sql='" + full +
            "' WHERE type='index' AND name='" + name + "'; PRAGMA writable_schema=OFF");
}

long long TestStore::Insert(const std::string& sql,
                            std::initializer_list<std::optional<std::string>> values) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(mDB, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(mDB));
    int index = 1;
    for (const auto& value : values) {
        // An empty optional leaves the parameter unbound, which SQLite treats as NULL; the index
        // still advances, so later values keep their positions.
        if (value)
            sqlite3_bind_blob(statement, index, value->data(), static_cast<int>(value->size()),
                              SQLITE_TRANSIENT);
        ++index;
    }
    const int result = sqlite3_step(statement);
    // Finalized before the result is checked, so the statement is freed on the error path too.
    sqlite3_finalize(statement);
    if (result != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(mDB));
    return sqlite3_last_insert_rowid(mDB);
}

long long TestStore::AddProject(std::optional<std::string> name) {
    return Insert("INSERT INTO ZPROJECT (Z_ENT, Z_OPT, ZNAME) VALUES (1, 1, CAST(? AS TEXT))",
                  {name});
}

long long TestStore::AddClipping(std::optional<long long> project, std::optional<std::string> name,
                                 const std::string& application) {
    std::optional<std::string> projectText;
    // The project key travels as text, and CAST(? AS INTEGER) in the SQL turns it back into a
    // number: 7 is bound as "7" and stored as 7. A missing project stays NULL.
    if (project) projectText = std::to_string(*project);
    return Insert(
        "INSERT INTO ZTRANSACTION (Z_ENT, Z_OPT, ZPROJECT, ZNAME, ZAPPLICATION) "
        "VALUES (2, 1, CAST(? AS INTEGER), CAST(? AS TEXT), CAST(? AS TEXT))",
        {projectText, name, application});
}

long long TestStore::AddFlavor(long long clipping, const std::string& type,
                               const std::string& bytes) {
    return Insert(
        "INSERT INTO ZPASTEBOARD (Z_ENT, Z_OPT, ZTRANSACTION, ZCONTENTSTYPE, ZCONTENTS) "
        "VALUES (3, 1, CAST(? AS INTEGER), CAST(? AS TEXT), ?)",
        {std::to_string(clipping), type, bytes});
}

}  // namespace testing_support
