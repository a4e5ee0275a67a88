/*
 * Checks the reading of export folders. One folder written by the program from a small store is
 * read back field by field. Hand-made folders then cover dates taken from modification times,
 * stray entries, properties of other shapes, folders that hold no export, the choice of plain text
 * among the text flavors, and files that change after they were listed. Each case builds its
 * folders inside a TempFolder and reads them through ReadAll or the open-clipping calls.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <regex>

#include "ArchiveFixture.h"
#include "archive/ExportFolder.h"
#include "platform/framework/RuntimeException.h"

namespace fs = std::filesystem;
using archive::Clipping;
using archive::ForEachClipping;
using archive::PlainText;
using archive_testing::ExportStore;
using archive_testing::ImageBytes;
using archive_testing::ReadAll;
using testing_support::TempFolder;
using testing_support::TestStore;
using testing_support::WriteFile;

namespace {

// The clipping's file names in the order the reader lists them, so that a whole list can be
// compared at once.
std::vector<std::string> FileNames(const Clipping& clipping) {
    std::vector<std::string> names;
    for (const auto& file : clipping.files) names.push_back(file.file);
    return names;
}

TEST(ExportFolder, ReadsWhatTheExportWrote) {
    TempFolder home, destination;
    {
        TestStore store = TestStore::InHome(home.Path());
        const auto work = store.AddProject("Work");
        const auto b = store.AddProject("B: odd/name");
        const auto notes = store.AddClipping(work, "say \"hi\" </script>", "Text/Edit");
        store.AddFlavor(notes, "public.utf8-plain-text",
                        "Hello, \xC3\xA9"
                        "cole\n");
        const auto picture = store.AddClipping(work, std::nullopt, "");
        store.AddFlavor(picture, "public.tiff", ImageBytes(40, 20, "tiff"));
        // Nine fillers bring Work to 11 clippings, so the numbers run past 10. With B's one
        // clipping the export holds 12.
        for (int i = 0; i < 9; ++i) store.AddClipping(work, "filler");
        store.AddClipping(b, "a/b");
    }
    ExportStore(home.Path(), destination.Path());
    // A file of the index's own beside the projects is not part of the export.
    WriteFile(destination.Path() + "/clippings.jsonl", "");

    const auto read = ReadAll(destination.Path());
    EXPECT_EQ(read.skipped, 0u);
    ASSERT_EQ(read.clippings.size(), 12u);
    // Projects in name order ("B..." before "Work"), clippings by number, 11 after 10.
    EXPECT_EQ(read.clippings[0].project, "B\xE2\x88\xB6 odd-name");
    EXPECT_EQ(read.clippings[0].name, "a/b");
    EXPECT_EQ(read.clippings[11].number, 11);

    // Index 1, because B's single clipping comes first.
    const Clipping& notes = read.clippings[1];
    EXPECT_EQ(notes.project, "Work");
    EXPECT_EQ(notes.number, 1);
    EXPECT_EQ(notes.name, "say \"hi\" </script>");
    EXPECT_EQ(notes.application, "Text/Edit");
    // The folder's name is the number padded to two digits, then the clipping's name in quotes,
    // with "/" written as ":".
    EXPECT_EQ(notes.folder, fs::path("Work.snipset") / "01 (\"say \"hi\" <:script>\").snipping");
    EXPECT_TRUE(std::regex_match(notes.date, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")))
        << notes.date;
    ASSERT_FALSE(notes.files.empty());
    const auto& utf8 = notes.files[0];
    EXPECT_EQ(utf8.file, "01 ('utf8', public.utf8-plain-text, UTF-8).txt");
    EXPECT_EQ(utf8.uti, "public.utf8-plain-text");
    EXPECT_EQ(utf8.type, "utf8");
    EXPECT_EQ(utf8.encoding, "UTF-8");
    // 14 bytes: "Hello, " is 7, the accented letter is 2 and "cole\n" is 5.
    EXPECT_EQ(utf8.bytes, 14u);
    // properties.json is read for the clipping's fields and is never listed as a flavor file.
    for (const auto& name : FileNames(notes)) EXPECT_NE(name, "properties.json");
    EXPECT_EQ(PlainText(destination.Path(), notes),
              "Hello, \xC3\xA9"
              "cole\n");

    const Clipping& picture = read.clippings[2];
    EXPECT_EQ(picture.name, "");
    EXPECT_EQ(picture.application, "");
    // Stored with no name and an empty application, the clipping still reads back "" for both, not
    // no value.
    EXPECT_EQ(FileNames(picture), std::vector<std::string>{"01 ('TIFF', public.tiff).tiff"});
    EXPECT_EQ(picture.files[0].encoding, std::nullopt);
    EXPECT_EQ(PlainText(destination.Path(), picture), std::nullopt);
}

TEST(ExportFolder, TheDateIsTheFolderModificationTimeInUTC) {
    TempFolder root;
    const std::string folder = root.Path() + "/P.snipset/01.snipping";
    fs::create_directories(folder);
    const struct timespec times[2] = {{1551694830, 0}, {1551694830, 0}};  // 2019-03-04 10:20:30
    ASSERT_EQ(::utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
    // The folder's modification time, read back as UTC in the fixed ISO form.
    EXPECT_EQ(ReadAll(root.Path()).clippings.at(0).date, "2019-03-04T10:20:30Z");
}

// Entries whose names break the pattern, plain files, and folder links leading outside the root
// are skipped. Links to outside folders are not followed, whether they stand for a project or a
// clipping.
TEST(ExportFolder, StrayEntriesAreSkippedAndCounted) {
    TempFolder root, outside;
    const std::string project = root.Path() + "/P.snipset";
    fs::create_directories(project + "/02 (\"ok\").snipping");
    fs::create_directories(project + "/1.snipping");          // one digit
    fs::create_directories(project + "/03 (\"cut.snipping");  // no closing quote
    fs::create_directories(project + "/04.snipping.old");
    WriteFile(project + "/05.snipping", "a file, not a folder");
    WriteFile(project + "/notes.txt", "");
    WriteFile(outside.Path() + "/secret", "secret");
    fs::create_directories(outside.Path() + "/06.snipping");
    fs::create_directory_symlink(outside.Path() + "/06.snipping", project + "/06.snipping");
    // Inside a clipping: a link to a file outside is not read, a stray file is listed.
    fs::create_symlink(
        outside.Path() + "/secret",
        project + "/02 (\"ok\").snipping/01 ('utf8', public.utf8-plain-text, UTF-8).txt");
    // Inside the one good clipping, the link to the outside file is left out, while a file named
    // outside the pattern is still listed.
    WriteFile(project + "/02 (\"ok\").snipping/readme", "x");
    WriteFile(project + "/02 (\"ok\").snipping/properties.json", "{ not json");
    fs::create_directories(root.Path() + "/Q.snipset");
    fs::create_directory_symlink(outside.Path(), root.Path() + "/Linked.snipset");
    fs::create_directories(root.Path() + "/index-files");

    const auto read = ReadAll(root.Path());
    EXPECT_EQ(read.skipped, 7u);
    ASSERT_EQ(read.clippings.size(), 1u);
    const Clipping& ok = read.clippings[0];
    EXPECT_EQ(ok.number, 2);
    EXPECT_EQ(ok.name, std::nullopt);  // properties.json is not JSON
    EXPECT_EQ(ok.application, std::nullopt);
    EXPECT_EQ(FileNames(ok), std::vector<std::string>{"readme"});
    // A file whose name does not follow the flavor pattern gets an empty UTI and no type.
    EXPECT_EQ(ok.files[0].uti, "");
    EXPECT_EQ(ok.files[0].type, std::nullopt);
    EXPECT_EQ(PlainText(root.Path(), ok), std::nullopt);
}

// Only the first case has a string "name" and a metaInfo object with a string "AppName". A number,
// a string metaInfo, a top-level array or a null each give no value.
TEST(ExportFolder, PropertiesOfOtherShapesGiveNulls) {
    TempFolder root;
    const std::string project = root.Path() + "/P.snipset";
    const std::pair<const char*, const char*> cases[] = {
        {"01.snipping", R"({"name":"n","metaInfo":{"AppName":"a"}})"},
        {"02.snipping", R"({"name":7,"metaInfo":"x"})"},
        {"03.snipping", R"(["name"])"},
        {"04.snipping", R"({"metaInfo":{"AppName":null}})"},
    };
    for (const auto& [folder, properties] : cases) {
        fs::create_directories(project + "/" + folder);
        WriteFile(project + "/" + folder + "/properties.json", properties);
    }
    const auto read = ReadAll(root.Path());
    ASSERT_EQ(read.clippings.size(), 4u);
    EXPECT_EQ(read.clippings[0].name, "n");
    EXPECT_EQ(read.clippings[0].application, "a");
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(read.clippings[i].name, std::nullopt) << i;
        EXPECT_EQ(read.clippings[i].application, std::nullopt) << i;
    }
}

// Each path must throw IOException naming both the path and the reason. Returning normally fails
// the case. A folder holding only folders that are not projects counts as "no export".
TEST(ExportFolder, FolderWithoutAnExportFailsNamingIt) {
    TempFolder root;
    WriteFile(root.Path() + "/file", "");
    fs::create_directories(root.Path() + "/empty");
    fs::create_directories(root.Path() + "/other/stuff");
    const std::pair<std::string, std::string> cases[] = {
        {root.Path() + "/missing", "no such folder"},
        {root.Path() + "/file", "not a folder"},
        {root.Path() + "/empty", "no export"},
        {root.Path() + "/other", "no export"},
    };
    for (const auto& [path, reason] : cases) {
        try {
            ReadAll(path);
            ADD_FAILURE() << path;
        } catch (const framework::IOException& error) {
            EXPECT_NE(error.Message().find(path), std::string::npos) << error.Message();
            EXPECT_NE(error.Message().find(reason), std::string::npos) << error.Message();
        }
    }
}

// The UTF-8 flavor wins over UTF-16. Bad UTF-8 bytes become U+FFFD. UTF-16 without a mark is read
// little-endian, and a mark decides the order. The external flavor takes its byte order from the
// file name. UTF-16 that does not convert falls back to the next text file, and Mac Roman bytes
// are converted to UTF-8.
TEST(ExportFolder, PlainTextComesFromTheBestTextFileConverted) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        std::optional<std::string> text;
    };
    const std::string utf8 = "01 ('utf8', public.utf8-plain-text, UTF-8).txt";
    const std::string utf16 = "02 ('ut16', public.utf16-plain-text, UTF-16).txt";
    const std::string external = "03 ('ut16', public.utf16-external-plain-text, UTF-16LE).txt";
    const std::string externalBE = "03 ('ut16', public.utf16-external-plain-text, UTF-16BE).txt";
    const std::string mac = "04 ('TEXT', com.apple.traditional-mac-plain-text, macintosh).txt";
    const Case cases[] = {
        {"UTF-8 first", {{utf8, "caf\xC3\xA9"}, {utf16, std::string("x\0", 2)}}, "caf\xC3\xA9"},
        {"bad UTF-8 bytes",
         {{utf8,
           "a\xFF"
           "b"}},
         "a\xEF\xBF\xBD"
         "b"},
        {"UTF-16 as the platform writes it", {{utf16, std::string("h\0i\0", 4)}}, "hi"},
        {"UTF-16 with a big-endian mark", {{utf16, std::string("\xFE\xFF\0h\0i", 6)}}, "hi"},
        {"external, little-endian", {{external, std::string("\xFF\xFEh\0", 4)}}, "h"},
        {"external, big-endian", {{externalBE, std::string("\0h", 2)}}, "h"},
        {"broken UTF-16 falls back",
         {{utf16, std::string("\0\xD8", 2)}, {mac, "caf\x8E"}},
         "caf\xC3\xA9"},
        {"Mac Roman", {{mac, "caf\x8E"}}, "caf\xC3\xA9"},
        {"no text", {{"01 ('TIFF', public.tiff).tiff", "II*"}}, std::nullopt},
    };
    for (const auto& c : cases) {
        TempFolder root;
        const std::string folder = root.Path() + "/P.snipset/01.snipping";
        fs::create_directories(folder);
        // Each case has a fresh TempFolder, so files from one case never reach the next.
        for (const auto& [name, bytes] : c.files) WriteFile(folder + "/" + name, bytes);
        const auto read = ReadAll(root.Path());
        ASSERT_EQ(read.clippings.size(), 1u) << c.what;
        EXPECT_EQ(PlainText(root.Path(), read.clippings[0]), c.text) << c.what;
    }
}

// Files are read as they are when read, whatever size the listing found.
TEST(ExportFolder, AnOpenClippingReadsFilesAsTheyAreNow) {
    const std::string name = "01 ('utf8', public.utf8-plain-text, UTF-8).txt";
    // New contents that are empty, shorter than, or far longer than the 9 bytes seen by the
    // listing.
    for (const std::string& now : {std::string(), std::string("short"), std::string(100000, 'x')}) {
        TempFolder root;
        const std::string folder = root.Path() + "/P.snipset/01.snipping";
        fs::create_directories(folder);
        WriteFile(folder + "/" + name, "as listed");
        std::size_t skipped = 0;
        const auto folders = archive::ListClippingFolders(root.Path(), skipped);
        ASSERT_EQ(folders.size(), 1u);
        const auto open = archive::OpenClipping::Open(root.Path(), folders[0]);
        ASSERT_TRUE(open);
        // 9 is the size of "as listed" when the folder was listed. After the rewrite, both
        // PlainText paths must still return the new contents.
        ASSERT_EQ(open->Get().files.at(0).bytes, 9u);
        WriteFile(folder + "/" + name, now);
        EXPECT_EQ(open->PlainText(), now) << now.size();
        EXPECT_EQ(PlainText(root.Path(), open->Get()), now) << now.size();
    }
}

}  // namespace
