// The sample-store tool: the store's shape, its determinism, its options and its command.

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "samplestore/SampleStore.h"

namespace {

namespace fs = std::filesystem;
using samplestore::FlavorMix;
using samplestore::Options;

using Row = std::vector<std::optional<std::string>>;

// Every row of a query, each value as text (blobs as their bytes), NULL as nothing.
std::vector<Row> Query(const fs::path& store, const std::string& sql) {
    // Opens read-only so a query cannot change the store under test. Open and prepare failures are
    // recorded but are not fatal; a failed prepare leaves the statement null, and the loop then
    // yields no rows.
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
    std::vector<Row> rows;
    while (statement && sqlite3_step(statement) == SQLITE_ROW) {
        Row row;
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            // Each non-NULL value is read as bytes, so integers come back as their decimal text: a
            // count(*) of 150 gives "150".
            const void* bytes = sqlite3_column_blob(statement, i);
            if (sqlite3_column_type(statement, i) == SQLITE_NULL)
                row.emplace_back();
            else
                row.emplace_back(std::string(static_cast<const char*>(bytes),
                                             bytes ? sqlite3_column_bytes(statement, i) : 0));
        }
        rows.push_back(row);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

std::string Single(const fs::path& store, const std::string& sql) {
    const auto rows = Query(store, sql);
    // Any result other than exactly one row of one column gives "?", which no test expects, so a
    // wrong shape fails the comparison; an SQL NULL reads as "NULL".
    return rows.size() == 1 && rows[0].size() == 1 ? rows[0][0].value_or("NULL") : "?";
}

std::set<std::string> Strings(const fs::path& store, const std::string& sql) {
    std::set<std::string> values;
    // Only the first column counts, and duplicates collapse, so tests compare the set of distinct
    // values.
    for (const Row& row : Query(store, sql)) values.insert(row.at(0).value_or("NULL"));
    return values;
}

std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string PercentDecoded(const std::string& text) {
    std::string decoded;
    for (size_t i = 0; i < text.size(); ++i) {
        // Turns an escape such as "%20" into one byte, here a space, from the two hex digits after
        // the '%'.
        if (text[i] == '%' && i + 2 < text.size()) {
            decoded += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

// Gives a store of 3 projects and 150 clippings using `mix`; the later tests check their counts
// against these numbers.
Options Small(FlavorMix mix = {}) {
    Options options;
    options.projects = 3;
    options.clippings = 150;
    options.mix = mix;
    return options;
}

FlavorMix Only(int FlavorMix::*kind) {
    // Starts with all seven weights at zero and sets only the member named by `kind` to 1, so that
    // flavor kind is the only one the store can draw.
    FlavorMix mix{0, 0, 0, 0, 0, 0, 0};
    mix.*kind = 1;
    return mix;
}

class SampleStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets a fresh folder from mkdtemp, which TearDown removes with all it holds, so
        // the stores of one test never meet another's.
        std::string pattern = (fs::temp_directory_path() / "samplestore-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
};

TEST_F(SampleStoreTest, StoreIsShapedLikeACoreDataStore) {
    const fs::path store = folder / "Pastello.pl5";
    const auto summary = samplestore::WriteSampleStore(store, Small());

    const std::pair<const char*, const char*> columns[] = {
        {"ZPROJECT", "Z_PK,Z_ENT,Z_OPT,ZNAME"},
        {"ZTRANSACTION",
         "Z_PK,Z_ENT,Z_OPT,ZPROJECT,ZDATE,ZTHUMBNAILTYPE,ZNAME,ZAPPLICATION,ZTHUMBNAILDATA"},
        {"ZPASTEBOARD", "Z_PK,Z_ENT,Z_OPT,ZTRANSACTION,ZCONTENTSTYPE,ZCONTENTS"},
        {"Z_PRIMARYKEY", "Z_ENT,Z_NAME,Z_SUPER,Z_MAX"},
        {"Z_METADATA", "Z_VERSION,Z_UUID,Z_PLIST"},
        {"Z_MODELCACHE", "Z_CONTENT"},
    };
    for (const auto& [table, expected] : columns) {
        EXPECT_EQ(Single(store, std::string("SELECT group_concat(name) FROM pragma_table_info('") +
                                    table + "')"),
                  expected)
            << table;
    }
    // Exactly two indexes are expected, each checked by name and by its stored CREATE text.
    EXPECT_EQ(Strings(store, "SELECT name || ' ' || sql FROM sqlite_master WHERE type = 'index'"),
              (std::set<std::string>{"ZPASTEBOARD_ZTRANSACTION_INDEX CREATE INDEX "
                                     "ZPASTEBOARD_ZTRANSACTION_INDEX ON ZPASTEBOARD (ZTRANSACTION)",
                                     "ZTRANSACTION_ZPROJECT_INDEX CREATE INDEX "
                                     "ZTRANSACTION_ZPROJECT_INDEX ON ZTRANSACTION (ZPROJECT)"}));

    // Counts, keys and entity numbers agree with each other and with the summary.
    EXPECT_EQ(summary.projects, 3);
    EXPECT_EQ(summary.clippings, 150);
    // Z_PRIMARYKEY holds each entity's number and highest key: here 150 transactions, 3 projects,
    // and as many pasteboard rows as the summary counts flavors.
    EXPECT_EQ(Strings(store, "SELECT Z_NAME || '=' || Z_ENT || ':' || Z_MAX FROM Z_PRIMARYKEY"),
              (std::set<std::string>{"Pasteboard=1:" + std::to_string(summary.flavors),
                                     "Project=2:3", "Transaction=3:150"}));
    // With distinct positive keys, a count equal to the largest Z_PK means the keys are exactly 1
    // to N, without gaps.
    EXPECT_EQ(Single(store, "SELECT count(*) || ' ' || max(Z_PK) FROM ZPASTEBOARD"),
              std::to_string(summary.flavors) + " " + std::to_string(summary.flavors));
    EXPECT_EQ(Single(store, "SELECT sum(length(ZCONTENTS)) FROM ZPASTEBOARD"),
              std::to_string(summary.contentBytes));
    EXPECT_EQ(Strings(store, "SELECT DISTINCT Z_ENT FROM ZTRANSACTION"),
              std::set<std::string>{"3"});
    // No clipping may point at a missing project; the next check does the same for flavors and
    // clippings.
    EXPECT_EQ(
        Single(
            store,
            "SELECT count(*) FROM ZTRANSACTION WHERE ZPROJECT NOT IN (SELECT Z_PK FROM ZPROJECT)"),
        "0");
    EXPECT_EQ(Single(store,
                     "SELECT count(*) FROM ZPASTEBOARD WHERE ZTRANSACTION NOT IN (SELECT Z_PK FROM "
                     "ZTRANSACTION)"),
              "0");
    // Each of the 3 projects has clippings, and at least one clipping has no name.
    EXPECT_EQ(Single(store, "SELECT count(DISTINCT ZPROJECT) FROM ZTRANSACTION"), "3");
    EXPECT_NE(Single(store, "SELECT count(*) FROM ZTRANSACTION WHERE ZNAME IS NULL"), "0")
        << "some clippings are unnamed";
}

TEST_F(SampleStoreTest, SameOptionsGiveTheSameStoreByteForByte) {
    Options options = Small();
    options.filesFolder = folder / "files";
    samplestore::WriteSampleStore(folder / "a.pl5", options);
    samplestore::WriteSampleStore(folder / "b.pl5", options);
    samplestore::WriteSampleStore(folder / "b.pl5", options);  // replaces the first b
    options.seed = 2;
    samplestore::WriteSampleStore(folder / "c.pl5", options);

    // a and b must be identical even though b was written over an existing file; c differs only in
    // its seed, and its bytes must differ.
    EXPECT_EQ(Contents(folder / "a.pl5"), Contents(folder / "b.pl5"));
    EXPECT_NE(Contents(folder / "a.pl5"), Contents(folder / "c.pl5"));
}

TEST_F(SampleStoreTest, MixDecidesTheFlavorsOfTheClippings) {
    const std::string legacyText = "CorePasteboardFlavorType 0x54455854";
    const std::string legacyStyle = "CorePasteboardFlavorType 0x7374796C";
    const struct {
        FlavorMix mix;
        std::set<std::string> types;
    } cases[] = {
        {Only(&FlavorMix::text), {"public.utf8-plain-text"}},
        {Only(&FlavorMix::rtf), {"public.rtf", "public.utf8-plain-text"}},
        {Only(&FlavorMix::tiff), {"public.tiff"}},
        {Only(&FlavorMix::png), {"public.png"}},
        {Only(&FlavorMix::fileURL), {"public.file-url", "public.utf8-plain-text"}},
        {Only(&FlavorMix::legacy),
         {"NSStringPboardType", "NSRTFPboardType", "NSFilenamesPboardType", "NSTIFFPboardType",
          legacyText, legacyStyle}},
        {Only(&FlavorMix::empty), {"public.utf8-plain-text", "public.rtf", "public.html"}},
        {FlavorMix{},
         {"public.utf8-plain-text", "public.rtf", "public.tiff", "public.png", "public.file-url",
          "public.html", "NSStringPboardType", "NSRTFPboardType", "NSFilenamesPboardType",
          "NSTIFFPboardType", legacyText, legacyStyle}},
    };
    // The same path is rewritten for each case, so each query sees only that case's store. RTF and
    // file-URL clippings also carry plain text, and the empty kind brings text, RTF and HTML
    // flavors.
    for (const auto& c : cases) {
        const fs::path store = folder / "mix.pl5";
        samplestore::WriteSampleStore(store, Small(c.mix));
        EXPECT_EQ(Strings(store, "SELECT DISTINCT ZCONTENTSTYPE FROM ZPASTEBOARD"), c.types);
    }

    // Empty flavors come as NULL and as empty bytes, next to a text flavor with data.
    const fs::path store = folder / "empty.pl5";
    samplestore::WriteSampleStore(store, Small(Only(&FlavorMix::empty)));
    // typeof || length gives a string such as "blob0" for an empty blob; for a NULL value the
    // whole concatenation is NULL, and ifnull turns it into "NULL".
    EXPECT_EQ(
        Strings(
            store,
            "SELECT ZCONTENTSTYPE || ' ' || ifnull(typeof(ZCONTENTS) || length(ZCONTENTS), 'NULL') "
            "FROM ZPASTEBOARD WHERE ZCONTENTSTYPE <> 'public.utf8-plain-text'"),
        (std::set<std::string>{"public.rtf NULL", "public.html blob0"}));
    // All 150 clippings have a non-empty text flavor next to their empty ones.
    EXPECT_EQ(
        Single(store,
               "SELECT count(*) FROM ZPASTEBOARD WHERE ZCONTENTSTYPE = 'public.utf8-plain-text' "
               "AND length(ZCONTENTS) > 0"),
        "150");
}

// Images are real pictures of their format, filled up to the chosen size; a size too small
// for any picture gets the smallest one.
TEST_F(SampleStoreTest, ImagesArePicturesOfTheirFormatAndAChosenSize) {
    const struct {
        size_t min, max;
        bool exact;
    } sizes[] = {{3000, 9000, true}, {64, 80, false}};
    for (const auto& size : sizes) {
        Options options = Small(FlavorMix{0, 0, 1, 1, 0, 0, 0});
        options.imageBytesMin = size.min;
        options.imageBytesMax = size.max;
        const fs::path store = folder / "images.pl5";
        samplestore::WriteSampleStore(store, options);

        const auto rows = Query(store, "SELECT ZCONTENTSTYPE, ZCONTENTS FROM ZPASTEBOARD");
        ASSERT_EQ(rows.size(), 150u);
        for (const Row& row : rows) {
            // value() throws if the contents are NULL, so every image flavor must hold bytes.
            const std::string& data = row[1].value();
            const bool png = *row[0] == "public.png";
            const QImage image =
                QImage::fromData(reinterpret_cast<const uchar*>(data.data()),
                                 static_cast<int>(data.size()), png ? "PNG" : "TIFF");
            EXPECT_FALSE(image.isNull()) << *row[0] << " of " << data.size() << " bytes";
            if (size.exact) {
                EXPECT_GE(data.size(), size.min);
                EXPECT_LE(data.size(), size.max);
            }
        }
        if (size.exact) {
            // More than five distinct lengths among 150 images shows that the sizes are spread
            // across the range rather than fixed.
            EXPECT_EQ(
                Single(store, "SELECT count(DISTINCT length(ZCONTENTS)) > 5 FROM ZPASTEBOARD"),
                "1");
        }
        // Each clipping's thumbnail is declared as PNG and begins with the first four bytes of the
        // PNG signature, whatever its flavors are.
        EXPECT_EQ(Single(store,
                         "SELECT count(*) FROM ZTRANSACTION WHERE ZTHUMBNAILTYPE = 'public.png' "
                         "AND hex(substr(ZTHUMBNAILDATA, 1, 4)) = '89504E47'"),
                  "150");
    }
}

TEST_F(SampleStoreTest, FileReferencesNameFilesThatExist) {
    const fs::path store = folder / "store" / "Pastello.pl5";
    fs::create_directory(folder / "store");
    const auto summary =
        samplestore::WriteSampleStore(store, Small(FlavorMix{0, 0, 0, 0, 3, 1, 0}));
    // Without filesFolder, the referenced files go into "Sample Files" beside the store.
    EXPECT_EQ(summary.filesFolder, folder / "store" / "Sample Files");

    const auto urls =
        Strings(store, "SELECT ZCONTENTS FROM ZPASTEBOARD WHERE ZCONTENTSTYPE = 'public.file-url'");
    ASSERT_GT(urls.size(), 5u);
    bool escaped = false, localhost = false;
    for (const std::string& url : urls) {
        // Both URL forms are accepted; cutting the prefix leaves the path, which is
        // percent-decoded before it is looked up.
        const std::string prefix =
            url.starts_with("file://localhost/") ? "file://localhost" : "file://";
        localhost |= prefix == "file://localhost";
        escaped |= url.find('%') != std::string::npos;
        const fs::path path = PercentDecoded(url.substr(prefix.size()));
        EXPECT_TRUE(path.is_absolute()) << url;
        EXPECT_TRUE(fs::exists(path)) << url;
        // A trailing slash must mark exactly those URLs that name folders.
        EXPECT_EQ(url.ends_with("/"), fs::is_directory(path)) << url;
    }
    // The sample must include at least one escaped URL and at least one localhost URL.
    EXPECT_TRUE(escaped && localhost);

    for (const std::string& list : Strings(
             store,
             "SELECT ZCONTENTS FROM ZPASTEBOARD WHERE ZCONTENTSTYPE = 'NSFilenamesPboardType'")) {
        // Takes the first <string> element of the list; 8 is the length of "<string>".
        const size_t start = list.find("<string>") + 8;
        std::string path = list.substr(start, list.find("</string>") - start);
        // Only the first "&amp;" is turned back into "&".
        if (const size_t amp = path.find("&amp;"); amp != std::string::npos)
            path.replace(amp, 5, "&");
        EXPECT_TRUE(fs::exists(path)) << list;
    }
}

TEST_F(SampleStoreTest, PasteboardIndexCanBeLeftOut) {
    Options options = Small();
    options.pasteboardIndex = false;
    const fs::path store = folder / "plain.pl5";
    samplestore::WriteSampleStore(store, options);
    EXPECT_EQ(Strings(store, "SELECT name FROM sqlite_master WHERE type = 'index'"),
              std::set<std::string>{"ZTRANSACTION_ZPROJECT_INDEX"});
}

// The big flavor's clipping comes after the others, which stay as they are without it.
TEST_F(SampleStoreTest, BigFlavorAddsOneClippingOfExactlyThatSize) {
    const fs::path plain = folder / "plain.pl5";
    samplestore::WriteSampleStore(plain, Small());
    // Selects the rows of the first 150 clippings with their flavors; these must equal the plain
    // store's, which shows that the big clipping is added without disturbing the seeded ones.
    const std::string rest =
        "SELECT t.Z_PK, t.ZDATE, t.ZNAME, p.Z_PK, p.ZCONTENTSTYPE, p.ZCONTENTS FROM ZTRANSACTION t "
        "JOIN ZPASTEBOARD p ON p.ZTRANSACTION = t.Z_PK WHERE t.Z_PK <= 150 ORDER BY p.Z_PK";
    // The sizes are odd, so the exact-length check below catches any rounding.
    const struct {
        samplestore::BigFlavor big;
        std::string type;
    } cases[] = {
        {{samplestore::BigFlavor::Kind::TIFF, 3'000'001}, "public.tiff"},
        {{samplestore::BigFlavor::Kind::Text, 2'000'003}, "public.utf8-plain-text"},
    };
    for (const auto& c : cases) {
        Options options = Small();
        options.bigFlavor = c.big;
        const fs::path store = folder / "big.pl5";
        const auto summary = samplestore::WriteSampleStore(store, options);
        EXPECT_EQ(summary.clippings, 151);
        EXPECT_EQ(Query(store, rest), Query(plain, rest)) << c.type;
        EXPECT_EQ(Single(store, "SELECT Z_MAX FROM Z_PRIMARYKEY WHERE Z_NAME = 'Transaction'"),
                  "151");

        // Clipping 151 is the big one, and it must have a single flavor.
        const auto big = Query(store,
                               "SELECT ZCONTENTSTYPE, ZCONTENTS FROM ZPASTEBOARD "
                               "WHERE ZTRANSACTION = 151");
        ASSERT_EQ(big.size(), 1u) << c.type;
        EXPECT_EQ(big[0][0], c.type);
        const std::string& data = big[0][1].value();
        EXPECT_EQ(data.size(), c.big.bytes);
        if (c.big.kind == samplestore::BigFlavor::Kind::TIFF) {
            // A TIFF must begin with the little-endian TIFF header, with its first directory at
            // offset 8.
            EXPECT_EQ(data.substr(0, 8), std::string("II*\0\x08\0\0\0", 8));
        } else {
            // The text must be printable ASCII split into more than 1000 lines.
            EXPECT_TRUE(std::all_of(data.begin(), data.end(),
                                    [](char b) { return b == '\n' || (b >= ' ' && b <= '~'); }));
            EXPECT_GT(std::count(data.begin(), data.end(), '\n'), 1000);
        }
    }
}

TEST_F(SampleStoreTest, OptionsOutOfRangeAreRefusedBeforeAnythingIsWritten) {
    const auto with = [](auto change) {
        Options options = Small();
        change(options);
        return options;
    };
    // Each case breaks one rule: a negative or zero count, an all-zero or negative mix, an image
    // range with both bounds at 8 bytes or with reversed bounds, a 15-byte big flavor, or a big
    // flavor with no projects and no clippings.
    const Options cases[] = {
        with([](Options& o) { o.clippings = -1; }),
        with([](Options& o) { o.projects = 0; }),
        with([](Options& o) { o.mix = FlavorMix{0, 0, 0, 0, 0, 0, 0}; }),
        with([](Options& o) { o.mix.png = -5; }),
        with([](Options& o) {
            o.imageBytesMin = 8;
            o.imageBytesMax = 8;
        }),
        with([](Options& o) {
            o.imageBytesMin = 200;
            o.imageBytesMax = 100;
        }),
        with([](Options& o) {
            o.bigFlavor = samplestore::BigFlavor{{}, 15};
        }),
        with([](Options& o) {
            o.clippings = 0;
            o.projects = 0;
            o.bigFlavor = samplestore::BigFlavor{{}, 100};
        }),
    };
    for (const Options& options : cases)
        EXPECT_THROW(samplestore::WriteSampleStore(folder / "bad.pl5", options),
                     std::invalid_argument);
    // Refused options must leave the folder empty: no store and no files folder.
    EXPECT_TRUE(fs::is_empty(folder));

    // A store path inside a missing folder fails at run time instead; filesFolder points at the
    // existing test folder, so the files folder is not what fails.
    EXPECT_THROW(samplestore::WriteSampleStore(folder / "missing" / "x.pl5",
                                               with([&](Options& o) { o.filesFolder = folder; })),
                 std::runtime_error);
}

// The command passes each option on: its store equals the library's for the same options.
TEST_F(SampleStoreTest, CommandWritesTheStoreItsOptionsDescribe) {
    Options options;
    options.projects = 2;
    options.clippings = 40;
    options.mix = FlavorMix{0, 0, 1, 0, 2, 0, 0};
    options.imageBytesMin = 64;
    options.imageBytesMax = 80;
    options.seed = 77;
    options.pasteboardIndex = false;
    options.bigFlavor = samplestore::BigFlavor{samplestore::BigFlavor::Kind::Text, 5000};
    options.filesFolder = folder / "files";
    samplestore::WriteSampleStore(folder / "library.pl5", options);

    // The program path and the file paths are single-quoted for the shell; output is dropped, and
    // the exit status must be 0.
    const std::string command =
        std::string("'") + SAMPLE_STORE_COMMAND +
        "' --projects 2 --clippings 40 --mix tiff=1,file=2 --image-bytes 64-80 --seed 77"
        " --no-pasteboard-index --big-flavor text=5000 --files-folder '" +
        (folder / "files").string() + "' '" + (folder / "command.pl5").string() + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // The command's store must equal the library's byte for byte, which shows that each flag
    // reaches the same option.
    EXPECT_EQ(Contents(folder / "command.pl5"), Contents(folder / "library.pl5"));

    const char* badArguments[] = {
        "",                           // no store
        "--clippings",                // no value
        "--clippings ten x.pl5",      // not a number
        "--projects -1 x.pl5",        // negative
        "--mix pictures=1 x.pl5",     // unknown kind
        "--big-flavor png=99 x.pl5",  // unknown big flavor
        "--big-flavor tiff x.pl5",    // no size
        "--seed 1 x.pl5 y.pl5",       // two stores
        "--frobnicate x.pl5",         // unknown option
    };
    for (const char* arguments : badArguments) {
        // Runs in the test folder, so a stray x.pl5 would land there and be caught below; each bad
        // call must exit normally with status 2.
        const std::string bad = std::string("cd '") + folder.string() + "' && '" +
                                SAMPLE_STORE_COMMAND + "' " + arguments + " 2> /dev/null";
        const int status = std::system(bad.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << arguments;
    }
    // No refused command may have written a store.
    EXPECT_FALSE(fs::exists(folder / "x.pl5"));
}

}  // namespace
