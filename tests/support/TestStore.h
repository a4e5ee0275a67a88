#pragma once
// A small store written with SQLite's C interface, shaped like the Pastello store: the
// tables ZPROJECT, ZTRANSACTION and ZPASTEBOARD with the columns the converter reads and
// a few it ignores. Values are bound, so names may hold any bytes.

#include <optional>
#include <string>

struct sqlite3;

namespace testing_support {

class TestStore {
public:
    // Creates the store file at `path` (with the folders above it).
    explicit TestStore(const std::string& path);
    // The store at its place in the home folder `home`.
    static TestStore InHome(const std::string& home);
    ~TestStore();
    TestStore(TestStore&& other) noexcept;
    TestStore(const TestStore&) = delete;
    TestStore& operator=(const TestStore&) = delete;

    static std::string PathInHome(const std::string& home);

    // Each returns the new row's Z_PK. A missing name or project is stored as NULL.
    long long AddProject(std::optional<std::string> name);
    long long AddClipping(std::optional<long long> project, std::optional<std::string> name,
                          const std::string& application = "TextEdit");
    long long AddFlavor(long long clipping, const std::string& type, const std::string& bytes);

    // Runs SQL of the test's own (schema changes, odd keys).
    void Execute(const std::string& sql);

    // Damages the index `name` on `table` (`columns`) the way an interrupted copy can: it
    // keeps the entries of the rows where `kept` holds and loses the others, while the
    // schema still declares it whole. SQLite's integrity check then reports the rows missing
    // from the index; its quick check does not. Call it last: this connection still sees the
    // index as partial and keeps it so.
    void LoseIndexEntries(const std::string& name, const std::string& table,
                          const std::string& columns, const std::string& kept);

private:
    long long Insert(const std::string& sql,
                     std::initializer_list<std::optional<std::string>> values);

    sqlite3* mDB = nullptr;
};

}  // namespace testing_support
