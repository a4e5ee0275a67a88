// The import run as a user runs it, against a CopyQ server of the test's own: the items read
// back through CopyQ against the export's files, their order and notes, a second import, a
// stopped or failed one, CopyQ killed after an import, the item limit, the user's own tabs,
// and every failure.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>

#include "CopyQTestServer.h"
#include "ProgramRun.h"
#include "support/TempFolder.h"
#include "support/TestStore.h"

namespace {

namespace fs = std::filesystem;
using cli::Describe;
using cli::ProgramResult;
using copyq_test::CopyQTestServer;
using testing_support::TempFolder;
using testing_support::TestStore;

using Item = std::map<std::string, std::string>;

// `count` clippings in `project`, each named and holding its number as plain text.
void AddNumberedTexts(TestStore& store, long long project, int count) {
    // Names and texts run from 0 to count-1, so the texts in a tab show the order of the items.
    for (int i = 0; i < count; ++i)
        store.AddFlavor(store.AddClipping(project, std::to_string(i)), "public.utf8-plain-text",
                        std::to_string(i));
}

// 2011-09-16 20:33:00 UTC in the store's seconds since 2001.
constexpr long long kSep2011 = 1316205180 - 978307200;

// The seconds are in the store's own count since 2001, as kSep2011 is, and the clipping is matched
// by its primary key.
void SetDate(TestStore& store, long long clipping, long long seconds) {
    store.Execute("UPDATE ZTRANSACTION SET ZDATE = " + std::to_string(seconds) +
                  " WHERE Z_PK = " + std::to_string(clipping));
}

// A 2 x 1 grey image as a TIFF file: little-endian header, one IFD, then the two pixels.
std::string TinyTIFF() {
    // The 8-byte header, which puts the first IFD at offset 8, right after itself.
    std::string tiff("II*\0\x08\0\0\0", 8);
    // u16 and u32 append little-endian values: u16(0x1234) adds 0x34 and then 0x12, and u32 adds
    // its low half first.
    const auto u16 = [&](unsigned v) { tiff += {char(v & 0xFF), char(v >> 8)}; };
    const auto u32 = [&](unsigned v) { u16(v & 0xFFFF), u16(v >> 16); };
    // The pixels come right after the IFD. 8 header bytes, 2 for the entry count, 8 entries of 12
    // bytes and 4 for the next-IFD offset put them at 110.
    const unsigned entries = 8, pixels = 8 + 2 + entries * 12 + 4;
    u16(entries);
    const unsigned fields[][3] = {{256, 3, 2}, {257, 3, 1},      {258, 3, 8}, {259, 3, 1},
                                  {262, 3, 1}, {273, 4, pixels}, {278, 3, 1}, {279, 4, 2}};
    // Each entry is a tag, a type, a count of 1 and a value in the 4-byte slot. A type-3 value
    // takes 2 bytes plus 2 zero bytes of padding, and any other type fills the slot.
    for (const auto& field : fields) {
        u16(field[0]);
        u16(field[1]);
        u32(1);
        if (field[1] == 3) {
            u16(field[2]);
            u16(0);
        } else {
            u32(field[2]);
        }
    }
    // A next-IFD offset of 0 ends the list, so the two pixel bytes land at offset 110, as the
    // field holding pixels records.
    u32(0);
    tiff += "\x40\xC0";
    return tiff;
}

std::string ReadFile(const fs::path& path) {
    // Read in binary mode so bytes arrive unchanged; a file that cannot be opened gives an empty
    // string.
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> Sorted(const fs::path& folder) {
    std::vector<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(folder)) entries.push_back(entry.path());
    // Directory iteration order is unspecified, so entries are sorted to give a fixed order.
    std::sort(entries.begin(), entries.end());
    return entries;
}

// The clipping folders of a project folder as CopyQ shows a history: the newest on top (the
// folder's time), the later number first among those of the same time.
std::vector<fs::path> NewestFirst(const fs::path& project) {
    std::vector<fs::path> folders = Sorted(project);
    const auto key = [](const fs::path& folder) {
        // Folder names begin with their number, so stoi reads the leading digits: "02
        // (\"two\").snipping" gives 2.
        return std::pair(fs::last_write_time(folder), std::stoi(folder.filename().string()));
    };
    // Descending order puts the latest write time first and, for equal times, the larger number
    // first.
    std::stable_sort(folders.begin(), folders.end(),
                     [&](const fs::path& a, const fs::path& b) { return key(a) > key(b); });
    return folders;
}

// The item's bytes of `mime`, or a text saying that it has none.
std::string Format(const Item& item, const std::string& mime) {
    const auto found = item.find(mime);
    // The placeholder makes a missing format show up in a failed comparison instead of throwing.
    return found == item.end() ? "<no " + mime + ">" : found->second;
}

bool IsPlainTextFile(const std::string& name) {
    for (const char* uti :
         {"public.utf8-plain-text", "public.utf16-plain-text", "public.utf16-external-plain-text",
          "com.apple.traditional-mac-plain-text"})
        if (name.find(std::string(", ") + uti) != std::string::npos) return true;
    return false;
}

// One CopyQTestServer is shared by all tests of the suite. Each test that imports writes below a
// tab prefix of its own: the default Pastello, Second, Limit, Broken, Drop, Stop, Crash, Order or
// Only.
class ImportTest : public testing::Test {
protected:
    static void SetUpTestSuite() { sServer = new CopyQTestServer(); }
    static void TearDownTestSuite() {
        delete sServer;
        sServer = nullptr;
    }
    void SetUp() override {
        // Every test stops here with the reason when the shared server did not come up.
        ASSERT_EQ(sServer->Failure(), "");
        // Each test gets a fresh home inside its own temporary root.
        fs::create_directory(Home());
    }

    std::string Home() const { return mRoot.Path() + "/home"; }
    std::string Store() const { return mRoot.Path() + "/store.pl5"; }
    std::string Out() const { return mRoot.Path() + "/out"; }

    // Runs the program to completion with the test's home, passing the given environment entries
    // to the child.
    ProgramResult Run(std::vector<std::string> arguments,
                      std::map<std::string, std::string> environment = {}) const {
        cli::ProgramOptions options;
        options.arguments = std::move(arguments);
        options.home = Home();
        options.environment = std::move(environment);
        return cli::RunProgram(options);
    }

    // A folder holding a `copyq` that runs `script` (sh) and then, unless it exited, the
    // real copyq; for PATH.
    std::string FakeCopyq(const std::string& script) const {
        const std::string folder = mRoot.Path() + "/fake";
        // This folder goes first on the returned PATH, so the program finds this copyq before the
        // real one.
        fs::create_directories(folder);
        // The script runs first. exec then replaces the shell with the real copyq, called with the
        // same arguments, so any call the script does not end is passed through.
        testing_support::WriteFile(folder + "/copyq",
                                   "#!/bin/sh\n" + script + "\nexec " + RealCopyq() + " \"$@\"\n");
        fs::permissions(folder + "/copyq", fs::perms::owner_all);
        return folder + ":" + ::getenv("PATH");
    }

    // Searched on this process's PATH rather than the child's, so the script can reach the real
    // copyq by its full path. Falls back to a plain "copyq" when no entry is executable.
    static std::string RealCopyq() {
        std::string path = ::getenv("PATH");
        // The check start <= size lets a trailing empty entry be tried too, and end is clamped to
        // size for the last entry. For "/a:/b", "/a/copyq" is tried first and then "/b/copyq".
        for (std::size_t start = 0; start <= path.size();) {
            const auto end = std::min(path.find(':', start), path.size());
            const std::string candidate = path.substr(start, end - start) + "/copyq";
            if (::access(candidate.c_str(), X_OK) == 0) return candidate;
            start = end + 1;
        }
        return "copyq";
    }

    // Every clipping folder of the export's project, against the tab's items newest first:
    // text/plain is the UTF-8 text, every other file's bytes are one of the item's formats
    // (a plain-text file may be left out only beside text/plain), and the notes end with the
    // date.
    void ExpectTabHoldsProject(const std::string& tab, const fs::path& project) const {
        // Items come top row first and are matched index by index against the folders, newest
        // first.
        const auto items = sServer->Items(tab);
        const auto clippings = NewestFirst(project);
        // A difference in count stops the check before indexing past either list.
        ASSERT_EQ(items.size(), clippings.size()) << tab;
        for (std::size_t i = 0; i < items.size(); ++i) {
            SCOPED_TRACE(clippings[i].filename().string());
            const Item& item = items[i];
            for (const auto& file : Sorted(clippings[i])) {
                const std::string name = file.filename().string();
                if (name == "properties.json") continue;
                const std::string bytes = ReadFile(file);
                // The UTF-8 text file must be exactly the text/plain format.
                if (name.find("public.utf8-plain-text") != std::string::npos) {
                    EXPECT_EQ(Format(item, "text/plain"), bytes);
                }
                // Any file, including that one, passes when some format of the item holds its
                // bytes.
                const bool held = std::any_of(item.begin(), item.end(), [&](const auto& format) {
                    return format.second == bytes;
                });
                EXPECT_TRUE(held || (IsPlainTextFile(name) && item.count("text/plain"))) << name;
            }
            ASSERT_TRUE(item.count("application/x-copyq-item-notes"));
            // The notes must end in a date such as "16 Sep 2011 22:33".
            EXPECT_TRUE(std::regex_search(item.at("application/x-copyq-item-notes"),
                                          std::regex("[0-9]{1,2} [A-Z][a-z]{2} [0-9]{4} "
                                                     "[0-9]{2}:[0-9]{2}$")))
                << item.at("application/x-copyq-item-notes");
        }
    }

    // The tabs below `prefix`, each with its items.
    static std::map<std::string, std::vector<Item>> TabsBelow(const std::string& prefix) {
        std::map<std::string, std::vector<Item>> tabs;
        for (const auto& tab : sServer->Tabs())
            if (tab.starts_with(prefix + "/")) tabs[tab] = sServer->Items(tab);
        return tabs;
    }

    // The notices that end an import's errors whatever it imported: the notes plug-in's,
    // when CopyQ has none (the test set-up installs copyq without copyq-plugins).
    static std::string Notices() {
        // Asks the server whether its plug-in folder holds a notes plug-in; the answer decides
        // whether the notice is expected.
        const bool notes = sServer->Copyq({"eval", R"(
print(new Dir(info("plugins")).entryList(["*itemnotes*"]).length > 0))"}) == "true";
        return notes ? ""
                     : "CopyQ's notes plug-in is missing, so the items' names, applications and "
                       "dates do not show (apt install copyq-plugins)\n";
    }

    static CopyQTestServer* sServer;
    // Fresh for each test: the home, the store, the export folder and the fake copyq all live
    // here.
    TempFolder mRoot;
};

CopyQTestServer* ImportTest::sServer = nullptr;

TEST_F(ImportTest, ExportAndImportBringEveryFileOfEveryClippingIntoCopyQ) {
    {
        TestStore store(Store());
        const auto work = store.AddProject("Work");
        // The newest of the three clippings, so it must come out in row 0; the picture is 60 s
        // older and the wide text 120 s older.
        const auto notes = store.AddClipping(work, "Notes", "TextEdit");
        SetDate(store, notes, kSep2011);
        store.AddFlavor(notes, "public.utf8-plain-text", "caf\xC3\xA9 \xE2\x82\xAC 1");
        store.AddFlavor(notes, "public.rtf", "{\\rtf1 caf\\'e9}");
        store.AddFlavor(notes, "public.html", "<b>caf&eacute;</b>");
        const auto picture = store.AddClipping(work, std::nullopt, "Preview");
        SetDate(store, picture, kSep2011 - 60);
        store.AddFlavor(picture, "public.tiff", TinyTIFF());
        // A type with no MIME type of its own, expected back under a format prefixed with
        // application/x-pastello-.
        store.AddFlavor(picture, "com.example.private", std::string("\0\x01\xFF", 3));
        const auto wide = store.AddClipping(work, "Wide");
        SetDate(store, wide, kSep2011 - 120);
        // UTF-16 text, expected back as "hi" in UTF-8 text/plain.
        store.AddFlavor(wide, "public.utf16-plain-text", std::string("h\0i\0", 4));
        const auto file = store.AddClipping(store.AddProject("Files"), "Report");
        // A file URL, expected back as text/uri-list.
        store.AddFlavor(file, "public.file-url", "file://" + Home());
    }
    // Tabs that belong to the user, outside the prefix; the import must leave them untouched.
    sServer->Copyq({"tab", "Mine", "add", "my own"});
    sServer->Copyq({"add", "on the clipboard tab"});
    const auto clipboardBefore = sServer->Items("&clipboard");

    // Export and import in one run; with no --tab-prefix, the tabs are named Pastello/ followed by
    // the project.
    const auto run = Run({Store(), "-o", Out(), "--copyq"});
    EXPECT_TRUE(run.exited && run.exitCode == 0) << Describe(run);
    EXPECT_TRUE(run.output.ends_with("\nImported 4 clippings into 2 CopyQ tabs\n")) << run.output;
    // Standard error holds nothing but the notes notice, and only when the plug-in is missing.
    EXPECT_EQ(run.errors, Notices());

    ExpectTabHoldsProject("Pastello/Work", Out() + "/Work.snipset");
    ExpectTabHoldsProject("Pastello/Files", Out() + "/Files.snipset");
    const auto work = sServer->Items("Pastello/Work");
    ASSERT_EQ(work.size(), 3u);
    EXPECT_EQ(Format(work[0], "text/plain"), "caf\xC3\xA9 \xE2\x82\xAC 1");
    EXPECT_EQ(Format(work[0], "text/rtf"), "{\\rtf1 caf\\'e9}");
    EXPECT_EQ(Format(work[0], "text/html"), "<b>caf&eacute;</b>");
    // The notes join the name and the application with a dash before the date.
    EXPECT_TRUE(Format(work[0], "application/x-copyq-item-notes")
                    .starts_with("Notes \xE2\x80\x94 TextEdit \xE2\x80\x94 "));
    EXPECT_EQ(Format(work[1], "image/tiff"), TinyTIFF());
    // The TIFF also comes back converted to PNG, which is checked only by its signature.
    EXPECT_TRUE(Format(work[1], "image/png").starts_with("\x89PNG")) << "the TIFF as PNG";
    EXPECT_EQ(Format(work[1], "application/x-pastello-com.example.private"),
              std::string("\0\x01\xFF", 3));
    EXPECT_EQ(Format(work[2], "text/plain"), "hi");
    const auto files = sServer->Items("Pastello/Files");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(Format(files[0], "text/uri-list"), "file://" + Home());

    EXPECT_EQ(sServer->Items("Mine").size(), 1u);
    // The clipboard tab is left exactly as it was before the import.
    EXPECT_EQ(sServer->Items("&clipboard"), clipboardBefore);
}

TEST_F(ImportTest, ASecondImportReplacesThePrefixTabsAndNoOther) {
    {
        TestStore store(Store());
        const auto project = store.AddProject("Again");
        for (const char* text : {"one", "two"})
            store.AddFlavor(store.AddClipping(project, text), "public.utf8-plain-text", text);
    }
    // Export only; the imports below run on their own from the folder.
    ASSERT_EQ(Run({Store(), "-o", Out(), "-q"}).exitCode, 0);
    // A stale tab below the prefix, from an older import, which must be removed.
    sServer->Copyq({"tab", "Second/Stale", "add", "from an older import"});
    // Shares the prefix's letters but not its slash, so it must stay.
    sServer->Copyq({"tab", "Seconds/Kept", "add", "not below the prefix"});
    // The prefix tab itself is not below the prefix, so it keeps its one item.
    sServer->Copyq({"tab", "Second", "add", "the prefix itself"});
    // A working tab left by an interrupted import, which must be cleared.
    sServer->Copyq({"tab", "Second/(importing)/Again", "add", "left by a killed import"});

    // Runs twice, so an import over its own earlier tabs gives the same result.
    for (int round = 0; round < 2; ++round) {
        const auto run = Run({"copyq", Out(), "--tab-prefix", "Second"});
        EXPECT_TRUE(run.exited && run.exitCode == 0) << Describe(run);
        EXPECT_EQ(run.output, "Imported 2 clippings into 1 CopyQ tab\n");
        ExpectTabHoldsProject("Second/Again", Out() + "/Again.snipset");
    }
    const auto tabs = sServer->Tabs();
    const std::set<std::string> all(tabs.begin(), tabs.end());
    EXPECT_FALSE(all.contains("Second/Stale"));
    EXPECT_FALSE(all.contains("Second/(importing)/Again"));
    EXPECT_TRUE(all.contains("Seconds/Kept"));
    EXPECT_EQ(sServer->Items("Second").size(), 1u);
}

TEST_F(ImportTest, MaxItemsIsRaisedForABigProjectAndNeverLowered) {
    {
        TestStore store(Store());
        AddNumberedTexts(store, store.AddProject("Big"), 7);
    }
    // Below the project's 7 clippings, so the import must raise the limit to 7.
    sServer->Copyq({"config", "maxitems", "5"});
    const auto run = Run({Store(), "-o", Out(), "--copyq", "--tab-prefix", "Limit"});
    EXPECT_TRUE(run.exited && run.exitCode == 0) << Describe(run);
    EXPECT_EQ(
        run.errors,
        "Raised CopyQ's maxitems from 5 to 7 so that a tab holds a whole project\n" + Notices());
    ExpectTabHoldsProject("Limit/Big", Out() + "/Big.snipset");

    // Now above what the project needs, so the next import must leave it at 50.
    sServer->Copyq({"config", "maxitems", "50"});
    const auto again = Run({"copyq", Out(), "--tab-prefix", "Limit"});
    EXPECT_TRUE(again.exited && again.exitCode == 0) << Describe(again);
    EXPECT_EQ(again.errors, Notices());
    EXPECT_EQ(sServer->Copyq({"config", "maxitems"}), "50\n");
}

TEST_F(ImportTest, ForeseeableFailuresComeBeforeAnythingIsWritten) {
    {
        TestStore store(Store());
        store.AddFlavor(store.AddClipping(store.AddProject("Work"), "a"), "public.utf8-plain-text",
                        "a");
    }
    const std::string empty = mRoot.Path() + "/empty";
    // Serves both as an empty PATH and as a folder that holds no export.
    fs::create_directory(empty);
    const auto tabsBefore = sServer->Tabs();
    // Each failure is run in both forms: an export with --copyq, which also says nothing was
    // exported, and the copyq command on its own.
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        std::map<std::string, std::string> environment;
        std::string message;
    } cases[] = {
        {"no copyq",
         {Store(), "-o", Out(), "--copyq"},
         {{"PATH", empty}},
         "Import into CopyQ failed: install CopyQ: apt install copyq; nothing was exported\n"},
        {"no copyq",
         {"copyq", empty},
         {{"PATH", empty}},
         "Import into CopyQ failed: install CopyQ: apt install copyq\n"},
        {"no server",
         {Store(), "-o", Out(), "--copyq"},
         {{"COPYQ_SESSION_NAME", "ptnone"}},
         "Import into CopyQ failed: start CopyQ first; nothing was exported\n"},
        {"no server",
         {"copyq", empty},
         {{"COPYQ_SESSION_NAME", "ptnone"}},
         "Import into CopyQ failed: start CopyQ first\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto run = Run(c.arguments, c.environment);
        EXPECT_TRUE(run.exited && run.exitCode == 1) << Describe(run);
        EXPECT_EQ(run.errors, c.message);
        EXPECT_EQ(run.output, "");
        // The checks come before the export, so no output folder is ever made.
        EXPECT_FALSE(fs::exists(Out()));
    }
    // A folder without an export: the message names it.
    const auto run = Run({"copyq", empty});
    EXPECT_TRUE(run.exited && run.exitCode == 1) << Describe(run);
    EXPECT_TRUE(run.errors.starts_with("Import into CopyQ failed: ")) << run.errors;
    EXPECT_NE(run.errors.find(empty), std::string::npos) << run.errors;
    // No case changed CopyQ's list of tabs.
    EXPECT_EQ(sServer->Tabs(), tabsBefore);
}

TEST_F(ImportTest, AFailedImportLeavesTheExportAndSaysSo) {
    {
        TestStore store(Store());
        const auto project = store.AddProject("Kept");
        for (const char* text : {"one", "two"})
            store.AddFlavor(store.AddClipping(project, text), "public.utf8-plain-text", text);
    }
    // CopyQ refuses to change maxitems, which the import needs.
    sServer->Copyq({"config", "maxitems", "1"});
    // The limit of 1 is below the 2 clippings, and the fake copyq fails every config call. The
    // raise therefore fails after the export has been written.
    const auto run = Run(
        {Store(), "-o", Out(), "--copyq", "-q"},
        {{"PATH", FakeCopyq("case \"$1\" in config) echo 'ERROR: refused' >&2; exit 1;; esac")}});
    EXPECT_TRUE(run.exited && run.exitCode == 1) << Describe(run);
    EXPECT_EQ(run.errors,
              "Import into CopyQ failed: CopyQ failed: ERROR: refused; the export stays in " +
                  Out() + "\n");
    // The whole export, down to the last clipping's properties file, is still on disk.
    EXPECT_TRUE(fs::exists(Out() + "/Kept.snipset/02 (\"two\").snipping/properties.json"));
    // Gives the shared server back a usable limit.
    sServer->Copyq({"config", "maxitems", "200"});
}

TEST_F(ImportTest, AWritingClientThatFailsOrEndsWithoutAnAnswerLeavesTheEarlierImport) {
    {
        TestStore store(Store());
        const auto project = store.AddProject("Broken");
        store.AddFlavor(store.AddClipping(project, "one"), "public.utf8-plain-text", "one");
    }
    // A first import makes the Broken tabs that the failed imports below must leave as they were.
    ASSERT_EQ(Run({Store(), "-o", Out(), "-q"}).exitCode, 0);
    ASSERT_EQ(Run({"copyq", Out(), "--tab-prefix", "Broken"}).exitCode, 0);
    const auto before = TabsBelow("Broken");
    const struct {
        std::string client;  // what the client that writes does instead
        std::string message;
    } cases[] = {
        {"echo 'ScriptError: broken' >&2; exit 1", "CopyQ failed: ScriptError: broken"},
        {"exit 0", "CopyQ ended the writing before it was done"},
    };
    for (const auto& [client, message] : cases) {
        // The fake replaces only the call whose arguments include a data.bin path, which is the
        // writing client; every other call reaches the real copyq.
        const auto run = Run({"copyq", Out(), "--tab-prefix", "Broken"},
                             {{"PATH", FakeCopyq("for a in \"$@\"; do case \"$a\" in */data.bin) " +
                                                 client + ";; esac; done")}});
        EXPECT_TRUE(run.exited && run.exitCode == 1) << Describe(run);
        // The same client would have removed the new tabs: it says so.
        EXPECT_EQ(run.errors, "Import into CopyQ failed: " + message +
                                  "; the earlier import in CopyQ is as it was (the unfinished "
                                  "tabs below \"Broken/(importing)\" stay until the next "
                                  "import)\n");
        // The Broken tabs and their items are unchanged.
        EXPECT_EQ(TabsBelow("Broken"), before);
    }
}

TEST_F(ImportTest, ItemsThatCopyQDoesNotKeepFailTheImportNamingTheTab) {
    {
        TestStore store(Store());
        const auto project = store.AddProject("Lost");
        for (const char* text : {"one", "two"})
            store.AddFlavor(store.AddClipping(project, text), "public.utf8-plain-text", text);
    }
    ASSERT_EQ(Run({Store(), "-o", Out(), "-q"}).exitCode, 0);
    // A CopyQ that answers the writing but keeps nothing, once; then the real one, which
    // removes what the import made.
    const std::string once = mRoot.Path() + "/answered";
    // The first writing call prints an answer with a count of 0 and exits. The marker file then
    // makes the loop break, so every later call falls through to the real copyq.
    const auto run =
        Run({"copyq", Out(), "--tab-prefix", "Drop"},
            {{"PATH", FakeCopyq("for a in \"$@\"; do case \"$a\" in */data.bin) [ -e \"" + once +
                                "\" ] && break; touch \"" + once +
                                "\"; echo '{\"reversed\":false,\"sizes\":[0],\"counts\":[0],"
                                "\"unloaded\":[]}'; exit 0;; esac; done")}});
    EXPECT_TRUE(run.exited && run.exitCode == 1) << Describe(run);
    // A count of 0 against 2 items written fails the import, which then removes what it made.
    EXPECT_EQ(run.errors,
              "Import into CopyQ failed: CopyQ did not keep every clipping: tab \"Drop/Lost\" "
              "holds 0 of the 2 items written; nothing was imported into CopyQ\n");
    // No tab below Drop remains.
    EXPECT_TRUE(TabsBelow("Drop").empty());
}

TEST_F(ImportTest, ACtrlCLeavesWhatCopyQHeldBeforeAndNoCopyqClientRunning) {
    {
        TestStore store(Store());
        AddNumberedTexts(store, store.AddProject("Many"), 1000);
    }
    ASSERT_EQ(Run({Store(), "-o", Out(), "-q"}).exitCode, 0);
    // The client that writes says its pid, and takes a second to start: the stop comes while
    // the first items are on their way, and the import waits for them before it ends.
    const std::string pid = mRoot.Path() + "/writer.pid";
    // Each run's writing client records its pid, sleeps 1 s and then execs the real copyq. SIGINT
    // is sent once the pid is there.
    const auto stopped = [&] {
        fs::remove(pid);
        cli::ProgramOptions options;
        options.arguments = {"copyq", Out(), "--tab-prefix", "Stop"};
        options.home = Home();
        options.environment = {
            {"PATH", FakeCopyq("for a in \"$@\"; do case \"$a\" in */data.bin) echo $$ > \"" + pid +
                               "\"; sleep 1;; esac; done")}};
        cli::Program program(options);
        // file_size > 0 waits until the pid has been written, not merely until the file exists.
        EXPECT_TRUE(program.WaitUntil([&] { return fs::exists(pid) && fs::file_size(pid) > 0; }));
        program.Signal(SIGINT);
        return program.Wait();
    };

    // With no earlier import, a stop leaves nothing below Stop.
    const auto first = stopped();
    EXPECT_TRUE(first.exited && first.exitCode == 130) << Describe(first);
    EXPECT_TRUE(first.errors.ends_with("Import stopped: nothing was imported into CopyQ\n"))
        << first.errors;
    EXPECT_TRUE(TabsBelow("Stop").empty());

    // A complete import first, so the second stopped run has something it must leave intact.
    ASSERT_EQ(Run({"copyq", Out(), "--tab-prefix", "Stop", "-q"}).exitCode, 0);
    const auto before = TabsBelow("Stop");
    ASSERT_EQ(before.at("Stop/Many").size(), 1000u);
    const auto again = stopped();
    EXPECT_TRUE(again.exited && again.exitCode == 130) << Describe(again);
    EXPECT_TRUE(
        again.errors.ends_with("Import stopped: the earlier import in CopyQ is as it was\n"))
        << again.errors;
    EXPECT_EQ(TabsBelow("Stop"), before);

    // The file holds the pid of the last stopped writer.
    std::ifstream file(pid);
    int writer = 0;
    file >> writer;
    // A process that is gone, or a zombie whose cmdline reads empty, both count as ended.
    EXPECT_FALSE(fs::exists("/proc/" + std::to_string(writer) + "/cmdline") &&
                 !ReadFile("/proc/" + std::to_string(writer) + "/cmdline").empty())
        << "the copyq client still runs";
}

TEST_F(ImportTest, CopyQKilledRightAfterAnImportComesBackWithEveryItem) {
    // Two exports of a project that grew, the second imported over the first.
    const std::string grown = mRoot.Path() + "/grown.pl5", grownOut = mRoot.Path() + "/grown";
    // Kept holds 300 clippings in the first store and 305 in the second, and Small holds 2 in
    // each, so the second import writes 305 + 2 = 307.
    for (const auto& [store, clippings] : {std::pair(Store(), 300), std::pair(grown, 305)}) {
        TestStore made(store);
        AddNumberedTexts(made, made.AddProject("Kept"), clippings);
        AddNumberedTexts(made, made.AddProject("Small"), 2);
    }
    ASSERT_EQ(Run({Store(), "-o", Out(), "--copyq", "-q", "--tab-prefix", "Crash"}).exitCode, 0);
    const auto run = Run({grown, "-o", grownOut, "--copyq", "--tab-prefix", "Crash"});
    ASSERT_TRUE(run.exited && run.exitCode == 0) << Describe(run);
    ASSERT_TRUE(run.output.ends_with("\nImported 307 clippings into 2 CopyQ tabs\n")) << run.output;
    // SIGKILL right after the import: every item must come back once the server restarts.
    sServer->KillAndRestart();
    ASSERT_EQ(sServer->Failure(), "");
    ExpectTabHoldsProject("Crash/Kept", grownOut + "/Kept.snipset");
    ExpectTabHoldsProject("Crash/Small", grownOut + "/Small.snipset");
    // Exactly the two project tabs remain, with no leftover working tab.
    EXPECT_EQ(TabsBelow("Crash").size(), 2u);
}

TEST_F(ImportTest, ItemsComeNewestFirstWithTheirNotesOnOneLine) {
    {
        TestStore store(Store());
        const auto project = store.AddProject("Dated");
        const struct {
            std::optional<std::string> name;
            std::string application;
            long long seconds;
        } clippings[] = {{"Alpha", "TextEdit", kSep2011 - 3600},
                         {std::nullopt, "Mail", kSep2011},
                         {"Gamma", "", kSep2011 - 7200},
                         {"Tied\nup", "Notes", kSep2011 - 3600}};
        for (const auto& clipping : clippings) {
            const auto id = store.AddClipping(project, clipping.name, clipping.application);
            SetDate(store, id, clipping.seconds);
            store.AddFlavor(id, "public.utf8-plain-text", clipping.name.value_or("none"));
        }
    }
    // Berlin is on summer time, UTC+2, in September, so 20:33 UTC shows as 22:33 in the notes.
    const auto run = Run({Store(), "-o", Out(), "--copyq", "-q", "--tab-prefix", "Order"},
                         {{"TZ", "Europe/Berlin"}});
    ASSERT_TRUE(run.exited && run.exitCode == 0) << Describe(run);
    std::vector<std::string> notes;
    for (const auto& item : sServer->Items("Order/Dated"))
        notes.push_back(Format(item, "application/x-copyq-item-notes"));
    // The newest on top; of two of the same time, the later one.
    const std::string dash = " \xE2\x80\x94 ";
    // Mail has no name, so only its application and date show. The newline in "Tied\nup" becomes a
    // space, and Gamma's empty application is left out. Tied up was added after Alpha, so it comes
    // first at the same time.
    EXPECT_EQ(notes,
              (std::vector<std::string>{"Mail" + dash + "16 Sep 2011 22:33",
                                        "Tied up" + dash + "Notes" + dash + "16 Sep 2011 21:33",
                                        "Alpha" + dash + "TextEdit" + dash + "16 Sep 2011 21:33",
                                        "Gamma" + dash + "16 Sep 2011 20:33"}));
}

TEST_F(ImportTest, AfterAnExportOnlyTheProjectFoldersItWroteAreImported) {
    {
        TestStore store(Store());
        AddNumberedTexts(store, store.AddProject("Work"), 3);
    }
    ASSERT_EQ(Run({Store(), "-o", Out(), "-q"}).exitCode, 0);
    // A project since renamed in the store left its folder from the earlier export.
    fs::rename(Out() + "/Work.snipset", Out() + "/Old.snipset");
    const auto run = Run({Store(), "-o", Out(), "--copyq", "--tab-prefix", "Only"});
    ASSERT_TRUE(run.exited && run.exitCode == 0) << Describe(run);
    EXPECT_TRUE(
        run.output.ends_with("\nImported 3 clippings into 1 CopyQ tab; left out 1 "
                             "project folder that this export did not write\n"))
        << run.output;
    EXPECT_EQ(TabsBelow("Only").size(), 1u);
    ExpectTabHoldsProject("Only/Work", Out() + "/Work.snipset");

    // On its own, the import knows no store and takes every project folder.
    const auto all = Run({"copyq", Out(), "--tab-prefix", "Only"});
    // 3 clippings from Work and 3 from Old, in 2 tabs.
    EXPECT_EQ(all.output, "Imported 6 clippings into 2 CopyQ tabs\n");
    ExpectTabHoldsProject("Only/Old", Out() + "/Old.snipset");
}

}  // namespace

namespace {

TEST(CopyQCommandLine, UsageErrorsGiveStatus2AndTheHelpNamesTheOptions) {
    const TempFolder home;
    const auto run = [&](std::vector<std::string> arguments) {
        cli::ProgramOptions options;
        options.arguments = std::move(arguments);
        options.home = home.Path();
        return cli::RunProgram(options);
    };
    // The cases are --copyq with no store, copyq with no folder, -o given to copyq, an empty
    // prefix, prefixes with a leading, doubled or trailing slash, and --tab-prefix on an export
    // without --copyq.
    const std::vector<std::vector<std::string>> cases = {
        {"--copyq"},
        {"copyq"},
        {"copyq", "F", "-o", "X"},
        {"copyq", "F", "--tab-prefix="},
        {"copyq", "F", "--tab-prefix", "/x"},
        {"copyq", "F", "--tab-prefix", "A//B"},
        {"S", "--tab-prefix", "X"},
        {"S", "-o", "X", "--copyq", "--tab-prefix", "X/"}};
    for (const auto& arguments : cases) {
        const auto result = run(arguments);
        EXPECT_TRUE(result.exited && result.exitCode == 2) << Describe(result);
        // Usage errors start with the program's name.
        EXPECT_TRUE(result.errors.starts_with("pastello-converter: ")) << result.errors;
    }
    const auto help = run({"--help"});
    for (const char* text : {"--copyq", "--tab-prefix TEXT", "copyq"})
        EXPECT_NE(help.output.find(text), std::string::npos) << text;
    // The copyq command has a help of its own, which exits 0.
    const auto commandHelp = run({"copyq", "--help"});
    EXPECT_EQ(commandHelp.exitCode, 0);
    for (const char* text : {"FOLDER", "--tab-prefix TEXT", "-q,--quiet", "maxitems"})
        EXPECT_NE(commandHelp.output.find(text), std::string::npos) << text;
}

}  // namespace
