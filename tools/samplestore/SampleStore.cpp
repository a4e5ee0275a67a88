/*
 * Writes a sample clipping store as an SQLite database in the store's schema, filled with
 * projects, clippings and flavors made up from a seed. WriteSampleStore validates the options,
 * creates the files that the file URLs name, replaces any old store, and then fills the tables
 * inside one transaction. Its rows are written through Insert statements, with the clippings
 * coming from MakeClipping and MakeBigClipping. One Random seeded from the options drives every
 * choice in a fixed order, so the same options give the same rows. The key maximums go into
 * Z_PRIMARYKEY, and the indexes are built last, just before the commit.
 */
#include "samplestore/SampleStore.h"

#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "samplestore/Random.h"
#include "samplestore/SampleClippings.h"
#include "samplestore/SampleFiles.h"
#include "store/StoreSchema.h"

namespace samplestore {
namespace fs = std::filesystem;

namespace {

// Entity numbers (Z_ENT) go by entity name, in alphabetical order.
constexpr int kPasteboardEntity = 1;
constexpr int kProjectEntity = 2;
constexpr int kTransactionEntity = 3;

// The first clipping's date: 2009-06-01 00:00 UTC, in seconds since 2001-01-01.
constexpr double kFirstDate = 265507200.0;

// Set before the tables (store/StoreSchema.h) are made: the page size only takes then.
constexpr const char* kPragmas = R"sql(
PRAGMA page_size = 4096;
PRAGMA journal_mode = OFF;
PRAGMA synchronous = OFF;
)sql";

// Owns one SQLite connection and closes it on destruction; every failure becomes a
// std::runtime_error that carries SQLite's own message.
class Database {
public:
    explicit Database(const fs::path& path) {
        sqlite3* db = nullptr;
        const int status =
            sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        mDB.reset(db);  // an open that fails still gives a handle to close
        if (status != SQLITE_OK) Fail("cannot open " + path.string());
    }
    sqlite3* Handle() const { return mDB.get(); }
    void Execute(const char* sql) {
        if (sqlite3_exec(mDB.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            Fail("cannot write the store");
    }
    [[noreturn]] void Fail(const std::string& what) const {
        throw std::runtime_error(what + ": " + (mDB ? sqlite3_errmsg(mDB.get()) : "out of memory"));
    }

private:
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> mDB{nullptr, sqlite3_close};
};

// A prepared INSERT, run once per row: values are bound in the order of its parameters.
// Bound text and bytes are not copied (a store of many images would copy them all), so
// they must live until Run, as they do when the calls are chained in one expression.
class Insert {
public:
    Insert(Database& db, const char* sql) : mDB(db) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db.Handle(), sql, -1, &statement, nullptr) != SQLITE_OK)
            db.Fail("cannot prepare the store");
        mStatement.reset(statement);
    }
    Insert& Integer(int64_t value) {
        return Check(sqlite3_bind_int64(mStatement.get(), mNext++, value));
    }
    Insert& Real(double value) {
        return Check(sqlite3_bind_double(mStatement.get(), mNext++, value));
    }
    // A missing value binds SQL NULL; a present one binds text even when it is empty.
    Insert& Text(const std::optional<std::string>& value) {
        return Check(value ? sqlite3_bind_text(mStatement.get(), mNext++, value->data(),
                                               static_cast<int>(value->size()), SQLITE_STATIC)
                           : sqlite3_bind_null(mStatement.get(), mNext++));
    }
    // An empty blob is stored as an empty blob, not as NULL.
    Insert& Blob(const std::optional<std::string>& value) {
        return Check(value ? sqlite3_bind_blob64(mStatement.get(), mNext++, value->data(),
                                                 value->size(), SQLITE_STATIC)
                           : sqlite3_bind_null(mStatement.get(), mNext++));
    }
    // Resetting and clearing the bindings lets the next row start again at parameter 1, with no
    // pointers left into the previous row's strings.
    void Run() {
        if (sqlite3_step(mStatement.get()) != SQLITE_DONE) mDB.Fail("cannot write the store");
        sqlite3_reset(mStatement.get());
        sqlite3_clear_bindings(mStatement.get());
        mNext = 1;
    }

private:
    Insert& Check(int status) {
        if (status != SQLITE_OK) mDB.Fail("cannot write the store");
        return *this;
    }

    Database& mDB;
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> mStatement{nullptr, sqlite3_finalize};
    int mNext = 1;
};

// Rejects options the generator cannot use. Clippings with no project would give Below a bound of
// 0 when a project is picked, and so would a mix whose total is not above 0. The 16-byte minimum
// for a big flavor leaves room for the 8-byte TIFF signature that Image writes first.
void Validate(const Options& options) {
    const FlavorMix& mix = options.mix;
    if (options.projects < 0 || options.clippings < 0)
        throw std::invalid_argument("the numbers of projects and clippings cannot be negative");
    if ((options.clippings > 0 || options.bigFlavor) && options.projects == 0)
        throw std::invalid_argument("clippings need at least one project");
    if (mix.text < 0 || mix.rtf < 0 || mix.tiff < 0 || mix.png < 0 || mix.fileURL < 0 ||
        mix.legacy < 0 || mix.empty < 0 || mix.Total() <= 0)
        throw std::invalid_argument("the mix needs weights of 0 or more, and one above 0");
    if (options.imageBytesMin < 16 || options.imageBytesMin > options.imageBytesMax)
        throw std::invalid_argument("image sizes need 16 bytes or more, the smallest first");
    if (options.bigFlavor && options.bigFlavor->bytes < 16)
        throw std::invalid_argument("a big flavor needs 16 bytes or more");
}

// Formats 128 drawn bits as upper-case hex groups of 8-4-4-4-12. The high number gives the first
// three groups; the low number gives its top 16 bits and then its low 48. The 37-byte buffer holds
// the 36 characters and the closing NUL.
std::string UUIDText(Random& random) {
    const uint64_t high = random.Next();
    const uint64_t low = random.Next();
    char text[37];
    std::snprintf(text, sizeof text, "%08X-%04X-%04X-%04X-%012llX",
                  static_cast<unsigned>(high >> 32), static_cast<unsigned>((high >> 16) & 0xFFFF),
                  static_cast<unsigned>(high & 0xFFFF), static_cast<unsigned>(low >> 48),
                  static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFull));
    return text;
}

std::string MetadataPropertyList(const std::string& uuid) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
           "\t<key>NSStoreType</key>\n\t<string>SQLite</string>\n"
           "\t<key>NSStoreUUID</key>\n\t<string>" +
           uuid +
           "</string>\n"
           "</dict>\n</plist>\n";
}

// Removing a store that does not exist is not an error, so a first run goes through; any other
// failure stops before the store is opened.
void RemoveOldStore(const fs::path& storePath) {
    std::error_code error;
    fs::remove(storePath, error);
    if (error)
        throw std::runtime_error("cannot replace " + storePath.string() + ": " + error.message());
}

}  // namespace

Summary WriteSampleStore(const fs::path& storePath, const Options& options) {
    Validate(options);
    Summary summary;
    // When no folder is given, the sample files go in "Sample Files" beside the store.
    summary.filesFolder = options.filesFolder.empty()
                              ? fs::absolute(storePath).parent_path() / "Sample Files"
                              : options.filesFolder;
    // The files are made before the old store is removed, so a failure here leaves the old store
    // untouched.
    const std::vector<SampleFile> files = MakeSampleFiles(summary.filesFolder);

    RemoveOldStore(storePath);
    Database db(storePath);
    db.Execute(kPragmas);
    db.Execute(store::schema::kCreateTables);
    // Every row goes into one transaction, which is committed after the indexes are built.
    db.Execute("BEGIN");
    Random random(options.seed);

    Insert project(db, "INSERT INTO ZPROJECT (Z_PK, Z_ENT, Z_OPT, ZNAME) VALUES (?, ?, 1, ?)");
    // Project keys run from 1 to `projects`, the same range that clippings pick their project
    // from.
    for (int i = 0; i < options.projects; ++i)
        project.Integer(i + 1).Integer(kProjectEntity).Text(ProjectName(i)).Run();
    summary.projects = options.projects;

    Insert transaction(
        db,
        "INSERT INTO ZTRANSACTION (Z_PK, Z_ENT, Z_OPT, ZPROJECT, ZDATE, ZTHUMBNAILTYPE, ZNAME, "
        "ZAPPLICATION, ZTHUMBNAILDATA) VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?)");
    Insert pasteboard(
        db,
        "INSERT INTO ZPASTEBOARD (Z_PK, Z_ENT, Z_OPT, ZTRANSACTION, ZCONTENTSTYPE, ZCONTENTS) "
        "VALUES (?, ?, 1, ?, ?, ?)");
    double date = kFirstDate;
    // Writes one clipping and its flavors at the current `date`. Flavor keys come from one counter
    // over the whole store, so if the first clipping has 2 flavors and the second has 3, the
    // second clipping's flavors get keys 3 to 5.
    const auto add = [&](int key, int64_t projectKey, const Clipping& clipping) {
        transaction.Integer(key)
            .Integer(kTransactionEntity)
            .Integer(projectKey)
            .Real(date)
            .Text(clipping.thumbnailType)
            .Text(clipping.name)
            .Text(clipping.application)
            .Blob(clipping.thumbnail)
            .Run();
        for (const Flavor& flavor : clipping.flavors) {
            pasteboard.Integer(++summary.flavors)
                .Integer(kPasteboardEntity)
                .Integer(key)
                .Text(flavor.type)
                .Blob(flavor.contents)
                .Run();
            summary.contentBytes += flavor.contents ? flavor.contents->size() : 0;
        }
        // summary.clippings ends as the highest clipping key written, and Z_PRIMARYKEY records it
        // as the maximum.
        summary.clippings = key;
    };
    for (int i = 1; i <= options.clippings; ++i) {
        // A seed reproduces this order of draws: the project, the date step of 20 seconds to two
        // hours, and then the clipping's own draws.
        const auto projectKey = static_cast<int64_t>(random.Below(options.projects)) + 1;
        date += static_cast<double>(random.Between(20, 7200));
        add(i, projectKey, MakeClipping(random, options, files));
    }
    // The big clipping comes after all the others: it takes the next key, goes into the first
    // project and is dated a minute after the last clipping.
    if (options.bigFlavor) {
        date += 60;
        add(options.clippings + 1, 1, MakeBigClipping(random, *options.bigFlavor));
    }

    Insert primaryKey(
        db, "INSERT INTO Z_PRIMARYKEY (Z_ENT, Z_NAME, Z_SUPER, Z_MAX) VALUES (?, ?, 0, ?)");
    // Each Z_MAX is the highest key used for that entity, so with 3 projects the Project row holds
    // 3.
    primaryKey.Integer(kPasteboardEntity).Text("Pasteboard").Integer(summary.flavors).Run();
    primaryKey.Integer(kProjectEntity).Text("Project").Integer(summary.projects).Run();
    primaryKey.Integer(kTransactionEntity).Text("Transaction").Integer(summary.clippings).Run();
    // The UUID is drawn after every clipping, so it depends on the number of clippings as well as
    // on the seed.
    const std::string uuid = UUIDText(random);
    Insert(db, "INSERT INTO Z_METADATA (Z_VERSION, Z_UUID, Z_PLIST) VALUES (1, ?, ?)")
        .Text(uuid)
        .Blob(MetadataPropertyList(uuid))
        .Run();

    // Indexes are built after the rows, which is much faster than keeping them up to date.
    db.Execute(store::schema::kCreateProjectIndex);
    if (options.pasteboardIndex) db.Execute(store::schema::kCreateFlavorIndex);
    db.Execute("COMMIT");
    return summary;
}

}  // namespace samplestore
