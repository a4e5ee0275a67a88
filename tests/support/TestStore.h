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

private:
    long long Insert(const std::string& sql,
                     std::initializer_list<std::optional<std::string>> values);

    sqlite3* mDB = nullptr;
};

}  // namespace testing_support
