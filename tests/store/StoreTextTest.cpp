// Store content that used to get lost on the way out: text that is not UTF-8, flavors
// without a type, empty texts, letter case beyond ASCII, and the dates of clippings.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/framework/SystemLog.h"
#include "platform/framework/TextEncoding.h"
#include "store/PastelloDB.h"
#include "support/TempFolder.h"
#include "support/TestStore.h"
#include "writer/ClippingDate.h"

namespace {

namespace fs = std::filesystem;
using testing_support::HomeOverride;
using testing_support::ListTree;
using testing_support::TempFolder;
using testing_support::TestStore;

// Reads the file's raw bytes, so JSON and data files compare exactly.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Members initialise in declaration order, home before the override and store that use its path,
// and Export reopens the store on each call.
class StoreText : public ::testing::Test {
protected:
    bool Export() {
        PastelloDB db;
        EXPECT_TRUE(db.Open(msg)) << msg;
        return db.ExportTo(destination.Item(), msg);
    }
    // Path of a clipping's folder from the name parts of its project and clipping folders, without
    // their suffixes.
    std::string Clipping(const std::string& project, const std::string& clipping) const {
        return destination.Path() + "/" + project + ".snipset/" + clipping + ".snipping";
    }

    TempFolder home, destination;
    HomeOverride homeOverride{home.Path()};
    TestStore store = TestStore::InHome(home.Path());
    std::string msg;
};

TEST_F(StoreText, NamesThatAreNotUTF8ReadWithReplacementCharacters) {
    struct Case {
        std::string name, application, folder, json;
    };
    // Each case pairs stored name and application bytes with the folder name and the exact
    // properties.json text they must produce; invalid bytes read as U+FFFD in both.
    const Case cases[] = {
        {"bad\xFFname", "App\xC0", "01 (\"bad\uFFFDname\")",
         "{\n  \"name\":\"bad\uFFFDname\",\n  \"previewStyle\":2,\n  \"metaInfo\":{\n    "
         "\"AppName\":\"App\uFFFD\"\n  },\n  \"type\":1\n}"},
        // A sequence cut short: each of its bytes reads as U+FFFD.
        {"cut \xE6\xBC", "\xF0\x9F\x98", "01 (\"cut \uFFFD\uFFFD\")",
         "{\n  \"name\":\"cut \uFFFD\uFFFD\",\n  \"previewStyle\":2,\n  \"metaInfo\":{\n    "
         "\"AppName\":\"\uFFFD\uFFFD\uFFFD\"\n  },\n  \"type\":1\n}"},
        {"fine \u00E9", "Text\u00C9dit", "01 (\"fine \u00E9\")",
         "{\n  \"name\":\"fine \u00E9\",\n  \"previewStyle\":2,\n  \"metaInfo\":{\n    "
         "\"AppName\":\"Text\u00C9dit\"\n  },\n  \"type\":1\n}"},
    };
    for (const auto& c : cases) {
        // Emptied per case, so each export holds one clipping, numbered 01.
        store.Execute("DELETE FROM ZPROJECT; DELETE FROM ZTRANSACTION;");
        store.AddClipping(store.AddProject("P"), c.name, c.application);
        ASSERT_TRUE(Export()) << msg;
        EXPECT_EQ(ReadFile(Clipping("P", c.folder) + "/properties.json"), c.json) << c.folder;
    }
}

TEST_F(StoreText, FlavorsWithoutATypeAreLeftOutAndLogged) {
    std::vector<std::string> logged;
    // Sends log lines into `logged`. The previous destination is restored before any ASSERT,
    // because an early return would leave the hook writing into a vector that no longer exists.
    const auto previous = framework::SetSystemLogDestination(
        [&](std::string_view line) { logged.emplace_back(line); });
    const auto clipping = store.AddClipping(store.AddProject("P"), "c");
    // An empty type and a NULL type are both left out, each logged with its byte count (5 and 2).
    // The kept flavor is then numbered 01, so numbering counts only written flavors.
    store.AddFlavor(clipping, "", "12345");
    store.Execute("INSERT INTO ZPASTEBOARD (ZTRANSACTION, ZCONTENTSTYPE, ZCONTENTS) VALUES (" +
                  std::to_string(clipping) + ", NULL, x'0102')");
    store.AddFlavor(clipping, "com.example.kept", "kept");
    const bool exported = Export();
    framework::SetSystemLogDestination(previous);

    ASSERT_TRUE(exported) << msg;
    EXPECT_EQ(ListTree(Clipping("P", "01 (\"c\")")),
              "01 ('', com.example.kept).dat\nproperties.json\n");
    const std::string key = std::to_string(clipping);
    EXPECT_EQ(logged,
              (std::vector<std::string>{
                  "[Error] Left out a flavor without a type of clipping " + key + " (5 bytes)",
                  "[Error] Left out a flavor without a type of clipping " + key + " (2 bytes)"}));
}

TEST_F(StoreText, EmptyTextGivesNoFileOfAByteOrderMarkAlone) {
    const auto project = store.AddProject("P");
    store.AddFlavor(store.AddClipping(project, "empty"), "public.utf8-plain-text", "");
    store.AddFlavor(store.AddClipping(project, "mark"), "public.utf16-external-plain-text",
                    "\xFF\xFE");
    ASSERT_TRUE(Export()) << msg;
    // An empty text flavor writes no file, leaving only properties.json.
    EXPECT_EQ(ListTree(Clipping("P", "01 (\"empty\")")), "properties.json\n");
    // The stored flavor is written as stored; nothing is made from it.
    EXPECT_EQ(ListTree(Clipping("P", "02 (\"mark\")")),
              "01 ('ut16', public.utf16-external-plain-text, UTF-16LE).txt\nproperties.json\n");
}

TEST_F(StoreText, ProjectNamesClashIgnoringLetterCaseBeyondASCII) {
    store.AddProject("\u00C9t\u00E9");
    store.AddProject("\u00E9T\u00C9");
    store.AddProject("Stra\u00DFe");
    store.AddProject("STRASSE");
    ASSERT_TRUE(Export()) << msg;
    EXPECT_EQ(ListTree(destination.Path()),
              "STRASSE 2.snipset/\nStra\u00DFe.snipset/\n\u00C9t\u00E9.snipset/\n\u00E9T\u00C9 "
              "2.snipset/\n");
}

// lstat reads the entry itself rather than what a link points to, and st_mtim gives seconds and
// nanoseconds.
struct timespec ModificationTime(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info.st_mtim;
}

// Stored dates count seconds from an origin 978307200 seconds after the Unix epoch: 297086400.25 +
// 978307200 = 1275393600.25, which the folder and every file in it must carry to the nanosecond.
TEST_F(StoreText, ClippingsKeepTheDateTheyWereTaken) {
    const auto project = store.AddProject("P");
    const auto dated = store.AddClipping(project, "dated");
    store.AddFlavor(dated, "public.utf8-plain-text", "Hello");
    // 2010-06-01 12:00:00.25 UTC in Core Data time.
    store.Execute("UPDATE ZTRANSACTION SET ZDATE = 297086400.25 WHERE Z_PK = " +
                  std::to_string(dated));
    // A clipping with no date set, and one whose date is text that is no number, fall back to the
    // time of export, checked against a minute before it.
    store.AddClipping(project, "undated");
    store.Execute("UPDATE ZTRANSACTION SET ZDATE = 'yesterday' WHERE Z_PK = " +
                  std::to_string(store.AddClipping(project, "unreadable")));
    const auto before = std::chrono::system_clock::now() - std::chrono::minutes(1);
    ASSERT_TRUE(Export()) << msg;

    const std::string folder = Clipping("P", "01 (\"dated\")");
    std::vector<std::string> items = {folder};
    for (const auto& entry : fs::directory_iterator(folder)) items.push_back(entry.path());
    ASSERT_EQ(items.size(), 6u);  // the folder, four data files, the properties file
    for (const auto& item : items) {
        const auto time = ModificationTime(item);
        EXPECT_EQ(time.tv_sec, 1275393600) << item;
        EXPECT_EQ(time.tv_nsec, 250'000'000) << item;
    }
    for (const char* name : {"02 (\"undated\")", "03 (\"unreadable\")"}) {
        const auto time = ModificationTime(Clipping("P", name));
        EXPECT_GT(time.tv_sec, std::chrono::system_clock::to_time_t(before)) << name;
    }
}

TEST_F(StoreText, StoresWithoutDatesExportAsBefore) {
    // Dropping the ZDATE column must not break the export; the folder then just gets a recent
    // time.
    store.Execute("ALTER TABLE ZTRANSACTION DROP COLUMN ZDATE");
    store.AddFlavor(store.AddClipping(store.AddProject("P"), "c"), "public.utf8-plain-text", "Hi");
    ASSERT_TRUE(Export()) << msg;
    EXPECT_GT(ModificationTime(Clipping("P", "01 (\"c\")")).tv_sec, 1'600'000'000);
}

// Accepts only text that is, in full, a number in range, with no leading space or trailing letters
// and no infinity or NaN. 0 maps to 978307200, and -978307200.5 maps to -0.5 s, held as tv_sec -1
// and tv_nsec 500000000.
TEST(StoredDate, IsReadOnlyWhenItIsANumberInFull) {
    struct Case {
        const char* text;
        std::optional<std::timespec> moment;
    };
    const Case cases[] = {
        {"0", std::timespec{978307200, 0}},
        {"297086400.25", std::timespec{1275393600, 250'000'000}},
        {"-978307200.5", std::timespec{-1, 500'000'000}},
        {"1e3", std::timespec{978308200, 0}},
        {"", std::nullopt},
        {"yesterday", std::nullopt},
        {"12abc", std::nullopt},
        {" 12", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1e300", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto moment = writer::MomentOfStoredDate(c.text);
        // The fields are compared only when both sides hold a moment.
        ASSERT_EQ(moment.has_value(), c.moment.has_value()) << c.text;
        if (!moment) continue;
        EXPECT_EQ(moment->tv_sec, c.moment->tv_sec) << c.text;
        EXPECT_EQ(moment->tv_nsec, c.moment->tv_nsec) << c.text;
    }
}

}  // namespace
