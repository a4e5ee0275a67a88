// The import run as a user runs it, against a CopyQ server of the test's own: the items read
// back through CopyQ against the export's files, a second import, the item limit, the user's
// own tabs, and every failure.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
    for (int i = 0; i < count; ++i)
        store.AddFlavor(store.AddClipping(project, std::to_string(i)), "public.utf8-plain-text",
                        std::to_string(i));
}

// A 2 x 1 grey image as a TIFF file: little-endian header, one IFD, then the two pixels.
std::string TinyTIFF() {
    std::string tiff("II*\0\x08\0\0\0", 8);
    const auto u16 = [&](unsigned v) { tiff += {char(v & 0xFF), char(v >> 8)}; };
    const auto u32 = [&](unsigned v) { u16(v & 0xFFFF), u16(v >> 16); };
    const unsigned entries = 8, pixels = 8 + 2 + entries * 12 + 4;
    u16(entries);
    const unsigned fields[][3] = {{256, 3, 2}, {257, 3, 1},      {258, 3, 8}, {259, 3, 1},
                                  {262, 3, 1}, {273, 4, pixels}, {278, 3, 1}, {279, 4, 2}};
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
    u32(0);
    tiff += "\x40\xC0";
    return tiff;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> Sorted(const fs::path& folder) {
    std::vector<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(folder)) entries.push_back(entry.path());
    std::sort(entries.begin(), entries.end());
    return entries;
}

// The item's bytes of `mime`, or a text saying that it has none.
std::string Format(const Item& item, const std::string& mime) {
    const auto found = item.find(mime);
    return found == item.end() ? "<no " + mime + ">" : found->second;
}

bool IsPlainTextFile(const std::string& name) {
    for (const char* uti :
         {"public.utf8-plain-text", "public.utf16-plain-text", "public.utf16-external-plain-text",
          "com.apple.traditional-mac-plain-text"})
        if (name.find(std::string(", ") + uti) != std::string::npos) return true;
    return false;
}

class ImportTest : public testing::Test {
protected:
    static void SetUpTestSuite() { sServer = new CopyQTestServer(); }
    static void TearDownTestSuite() {
        delete sServer;
        sServer = nullptr;
    }
    void SetUp() override {
        ASSERT_EQ(sServer->Failure(), "");
        fs::create_directory(Home());
    }

    std::string Home() const { return mRoot.Path() + "/home"; }
    std::string Store() const { return mRoot.Path() + "/store.pl5"; }
    std::string Out() const { return mRoot.Path() + "/out"; }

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
        fs::create_directories(folder);
        testing_support::WriteFile(folder + "/copyq",
                                   "#!/bin/sh\n" + script + "\nexec " + RealCopyq() + " \"$@\"\n");
        fs::permissions(folder + "/copyq", fs::perms::owner_all);
        return folder + ":" + ::getenv("PATH");
    }

    static std::string RealCopyq() {
        std::string path = ::getenv("PATH");
        for (std::size_t start = 0; start <= path.size();) {
            const auto end = std::min(path.find(':', start), path.size());
            const std::string candidate = path.substr(start, end - start) + "/copyq";
            if (::access(candidate.c_str(), X_OK) == 0) return candidate;
            start = end + 1;
        }
        return "copyq";
    }

    // Every clipping folder of the export's project, against the tab's items in order:
    // text/plain is the UTF-8 text, every other file's bytes are one of the item's formats
    // (a plain-text file may be left out only beside text/plain), and the notes give the date.
    void ExpectTabHoldsProject(const std::string& tab, const fs::path& project) const {
        const auto items = sServer->Items(tab);
        const auto clippings = Sorted(project);
        ASSERT_EQ(items.size(), clippings.size()) << tab;
        for (std::size_t i = 0; i < items.size(); ++i) {
            SCOPED_TRACE(clippings[i].filename().string());
            const Item& item = items[i];
            for (const auto& file : Sorted(clippings[i])) {
                const std::string name = file.filename().string();
                if (name == "properties.json") continue;
                const std::string bytes = ReadFile(file);
                if (name.find("public.utf8-plain-text") != std::string::npos) {
                    EXPECT_EQ(Format(item, "text/plain"), bytes);
                }
                const bool held = std::any_of(item.begin(), item.end(), [&](const auto& format) {
                    return format.second == bytes;
                });
                EXPECT_TRUE(held || (IsPlainTextFile(name) && item.count("text/plain"))) << name;
            }
            ASSERT_TRUE(item.count("application/x-copyq-item-notes"));
            EXPECT_TRUE(
                std::regex_search(item.at("application/x-copyq-item-notes"),
                                  std::regex("Date: [0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:]{8}Z")))
                << item.at("application/x-copyq-item-notes");
        }
    }

    static CopyQTestServer* sServer;
    TempFolder mRoot;
};

CopyQTestServer* ImportTest::sServer = nullptr;

TEST_F(ImportTest, ExportAndImportBringEveryFileOfEveryClippingIntoCopyQ) {
    {
        TestStore store(Store());
        const auto work = store.AddProject("Work");
        const auto notes = store.AddClipping(work, "Notes", "TextEdit");
        store.AddFlavor(notes, "public.utf8-plain-text", "caf\xC3\xA9 \xE2\x82\xAC 1");
        store.AddFlavor(notes, "public.rtf", "{\\rtf1 caf\\'e9}");
        store.AddFlavor(notes, "public.html", "<b>caf&eacute;</b>");
        const auto picture = store.AddClipping(work, std::nullopt, "Preview");
        store.AddFlavor(picture, "public.tiff", TinyTIFF());
        store.AddFlavor(picture, "com.example.private", std::string("\0\x01\xFF", 3));
        store.AddFlavor(store.AddClipping(work, "Wide"), "public.utf16-plain-text",
                        std::string("h\0i\0", 4));
        const auto file = store.AddClipping(store.AddProject("Files"), "Report");
        store.AddFlavor(file, "public.file-url", "file://" + Home());
    }
    sServer->Copyq({"tab", "Mine", "add", "my own"});
    sServer->Copyq({"add", "on the clipboard tab"});
    const auto clipboardBefore = sServer->Items("&clipboard");

    const auto run = Run({Store(), "-o", Out(), "--copyq"});
    EXPECT_TRUE(run.exited && run.exitCode == 0) << Describe(run);
    EXPECT_TRUE(run.output.ends_with("\nImported 4 clippings into 2 CopyQ tabs\n")) << run.output;
    EXPECT_EQ(run.errors, "");

    ExpectTabHoldsProject("Pastello/Work", Out() + "/Work.snipset");
    ExpectTabHoldsProject("Pastello/Files", Out() + "/Files.snipset");
    const auto work = sServer->Items("Pastello/Work");
    ASSERT_EQ(work.size(), 3u);
    EXPECT_EQ(Format(work[0], "text/plain"), "caf\xC3\xA9 \xE2\x82\xAC 1");
    EXPECT_EQ(Format(work[0], "text/rtf"), "{\\rtf1 caf\\'e9}");
    EXPECT_EQ(Format(work[0], "text/html"), "<b>caf&eacute;</b>");
    EXPECT_NE(Format(work[0], "application/x-copyq-item-notes")
                  .find("Name: Notes\nApplication: TextEdit\n"),
              std::string::npos);
    EXPECT_EQ(Format(work[1], "image/tiff"), TinyTIFF());
    EXPECT_TRUE(Format(work[1], "image/png").starts_with("\x89PNG")) << "the TIFF as PNG";
    EXPECT_EQ(Format(work[1], "application/x-pastello-com.example.private"),
              std::string("\0\x01\xFF", 3));
    EXPECT_EQ(Format(work[2], "text/plain"), "hi");
    const auto files = sServer->Items("Pastello/Files");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(Format(files[0], "text/uri-list"), "file://" + Home());

    EXPECT_EQ(sServer->Items("Mine").size(), 1u);
    EXPECT_EQ(sServer->Items("&clipboard"), clipboardBefore);
}

TEST_F(ImportTest, ASecondImportReplacesThePrefixTabsAndNoOther) {
    {
        TestStore store(Store());
        const auto project = store.AddProject("Again");
        for (const char* text : {"one", "two"})
            store.AddFlavor(store.AddClipping(project, text), "public.utf8-plain-text", text);
    }
    ASSERT_EQ(Run({Store(), "-o", Out(), "-q"}).exitCode, 0);
    sServer->Copyq({"tab", "Second/Stale", "add", "from an older import"});
    sServer->Copyq({"tab", "Seconds/Kept", "add", "not below the prefix"});
    sServer->Copyq({"tab", "Second", "add", "the prefix itself"});

    for (int round = 0; round < 2; ++round) {
        const auto run = Run({"copyq", Out(), "--tab-prefix", "Second"});
        EXPECT_TRUE(run.exited && run.exitCode == 0) << Describe(run);
        EXPECT_EQ(run.output, "Imported 2 clippings into 1 CopyQ tab\n");
        ExpectTabHoldsProject("Second/Again", Out() + "/Again.snipset");
    }
    const auto tabs = sServer->Tabs();
    const std::set<std::string> all(tabs.begin(), tabs.end());
    EXPECT_FALSE(all.contains("Second/Stale"));
    EXPECT_TRUE(all.contains("Seconds/Kept"));
    EXPECT_EQ(sServer->Items("Second").size(), 1u);
}

TEST_F(ImportTest, MaxItemsIsRaisedForABigProjectAndNeverLowered) {
    {
        TestStore store(Store());
        AddNumberedTexts(store, store.AddProject("Big"), 7);
    }
    sServer->Copyq({"config", "maxitems", "5"});
    const auto run = Run({Store(), "-o", Out(), "--copyq", "--tab-prefix", "Limit"});
    EXPECT_TRUE(run.exited && run.exitCode == 0) << Describe(run);
    EXPECT_EQ(run.errors,
              "Raised CopyQ's maxitems from 5 to 7 so that a tab holds a whole project\n");
    ExpectTabHoldsProject("Limit/Big", Out() + "/Big.snipset");

    sServer->Copyq({"config", "maxitems", "50"});
    const auto again = Run({"copyq", Out(), "--tab-prefix", "Limit"});
    EXPECT_TRUE(again.exited && again.exitCode == 0) << Describe(again);
    EXPECT_EQ(again.errors, "");
    EXPECT_EQ(sServer->Copyq({"config", "maxitems"}), "50\n");
}

TEST_F(ImportTest, ForeseeableFailuresComeBeforeAnythingIsWritten) {
    {
        TestStore store(Store());
        store.AddFlavor(store.AddClipping(store.AddProject("Work"), "a"), "public.utf8-plain-text",
                        "a");
    }
    const std::string empty = mRoot.Path() + "/empty";
    fs::create_directory(empty);
    const auto tabsBefore = sServer->Tabs();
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
        EXPECT_FALSE(fs::exists(Out()));
    }
    // A folder without an export: the message names it.
    const auto run = Run({"copyq", empty});
    EXPECT_TRUE(run.exited && run.exitCode == 1) << Describe(run);
    EXPECT_TRUE(run.errors.starts_with("Import into CopyQ failed: ")) << run.errors;
    EXPECT_NE(run.errors.find(empty), std::string::npos) << run.errors;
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
    const auto run = Run(
        {Store(), "-o", Out(), "--copyq", "-q"},
        {{"PATH", FakeCopyq("case \"$1\" in config) echo 'ERROR: refused' >&2; exit 1;; esac")}});
    EXPECT_TRUE(run.exited && run.exitCode == 1) << Describe(run);
    EXPECT_EQ(run.errors,
              "Import into CopyQ failed: CopyQ failed: ERROR: refused; the export stays in " +
                  Out() + "\n");
    EXPECT_TRUE(fs::exists(Out() + "/Kept.snipset/02 (\"two\").snipping/properties.json"));
    sServer->Copyq({"config", "maxitems", "200"});
}

TEST_F(ImportTest, AWritingClientThatFailsOrEndsWithoutAnAnswerFailsTheImport) {
    {
        TestStore store(Store());
        const auto project = store.AddProject("Broken");
        store.AddFlavor(store.AddClipping(project, "one"), "public.utf8-plain-text", "one");
    }
    ASSERT_EQ(Run({Store(), "-o", Out(), "-q"}).exitCode, 0);
    const struct {
        std::string client;  // what the client that writes does instead
        std::string message;
    } cases[] = {
        {"echo 'ScriptError: broken' >&2; exit 1", "CopyQ failed: ScriptError: broken"},
        {"exit 0", "CopyQ ended the writing before it was done"},
    };
    for (const auto& [client, message] : cases) {
        const auto run = Run({"copyq", Out(), "--tab-prefix", "Broken"},
                             {{"PATH", FakeCopyq("for a in \"$@\"; do case \"$a\" in */data.bin) " +
                                                 client + ";; esac; done")}});
        EXPECT_TRUE(run.exited && run.exitCode == 1) << Describe(run);
        EXPECT_EQ(run.errors, "Import into CopyQ failed: " + message + "\n");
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
    // A CopyQ that answers the writing but keeps nothing.
    const auto run =
        Run({"copyq", Out(), "--tab-prefix", "Drop"},
            {{"PATH", FakeCopyq("for a in \"$@\"; do case \"$a\" in */data.bin) echo "
                                "'{\"reversed\":false,\"sizes\":[0],\"counts\":[0]}'; exit 0;; "
                                "esac; done")}});
    EXPECT_TRUE(run.exited && run.exitCode == 1) << Describe(run);
    EXPECT_EQ(run.errors,
              "Import into CopyQ failed: CopyQ did not keep every clipping: tab \"Drop/Lost\" "
              "holds 0 of the 2 items written\n");
}

TEST_F(ImportTest, ACtrlCStopsBetweenCallsAndLeavesNoCopyqClientRunning) {
    {
        TestStore store(Store());
        AddNumberedTexts(store, store.AddProject("Many"), 1000);
    }
    ASSERT_EQ(Run({Store(), "-o", Out(), "-q"}).exitCode, 0);
    // The client that writes says its pid, and takes a second to start: the stop comes while
    // the first items are on their way.
    const std::string pid = mRoot.Path() + "/writer.pid";
    cli::ProgramOptions options;
    options.arguments = {"copyq", Out(), "--tab-prefix", "Stop"};
    options.home = Home();
    options.environment = {
        {"PATH", FakeCopyq("for a in \"$@\"; do case \"$a\" in */data.bin) echo $$ > \"" + pid +
                           "\"; sleep 1;; esac; done")}};
    cli::Program program(options);
    ASSERT_TRUE(program.WaitUntil([&] { return fs::exists(pid) && fs::file_size(pid) > 0; }));
    program.Signal(SIGINT);
    const auto run = program.Wait();
    EXPECT_TRUE(run.exited && run.exitCode == 130) << Describe(run);

    // What the message says was imported is what CopyQ holds.
    const auto held = sServer->Items("Stop/Many").size();
    EXPECT_LT(held, 1000u);
    EXPECT_TRUE(run.errors.ends_with("\nImport stopped: " + std::to_string(held) +
                                     " of 1000 clippings imported\n"))
        << run.errors;
    std::ifstream file(pid);
    int writer = 0;
    file >> writer;
    EXPECT_FALSE(fs::exists("/proc/" + std::to_string(writer) + "/cmdline") &&
                 !ReadFile("/proc/" + std::to_string(writer) + "/cmdline").empty())
        << "the copyq client still runs";
    sServer->Copyq({"config", "maxitems", "200"});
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
        EXPECT_TRUE(result.errors.starts_with("pastello-converter: ")) << result.errors;
    }
    const auto help = run({"--help"});
    for (const char* text : {"--copyq", "--tab-prefix TEXT", "copyq"})
        EXPECT_NE(help.output.find(text), std::string::npos) << text;
    const auto commandHelp = run({"copyq", "--help"});
    EXPECT_EQ(commandHelp.exitCode, 0);
    for (const char* text : {"FOLDER", "--tab-prefix TEXT", "-q,--quiet", "maxitems"})
        EXPECT_NE(commandHelp.output.find(text), std::string::npos) << text;
}

}  // namespace
