#include <gtest/gtest.h>

#include <QImage>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "ArchiveFixture.h"
#include "archive/IndexPage.h"
#include "archive/WriteIndex.h"
#include "platform/framework/RuntimeException.h"
#include "support/FolderLock.h"

namespace fs = std::filesystem;
using archive::WriteIndex;
using archive_testing::ExportStore;
using archive_testing::ImageBytes;
using nlohmann::json;
using testing_support::FolderLock;
using testing_support::ListTree;
using testing_support::TempFolder;
using testing_support::TestStore;
using testing_support::WriteFile;

namespace {

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<json> JSONLines(const fs::path& path) {
    std::vector<json> lines;
    std::istringstream in(ReadFile(path));
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
    return lines;
}

// The clippings.jsonl lines in the order the page gets them: newest first, clippings of one
// date in the export's order.
std::vector<json> NewestFirst(std::vector<json> lines) {
    std::stable_sort(lines.begin(), lines.end(), [](const json& a, const json& b) {
        return a["date"].get<std::string>() > b["date"].get<std::string>();
    });
    return lines;
}

// The page's data file index-files/clippings-<k>.js: the JSON in the string it gives
// pastelloIndex.push. The file must be that one statement, all ASCII, and the string in single
// quotes with only \\ and \' escaped.
json ScriptPiece(const fs::path& folder, std::size_t k) {
    const std::string name = "clippings-" + std::to_string(k) + ".js";
    const std::string script = ReadFile(folder / "index-files" / name);
    const std::string start = "pastelloIndex.push('", end = "');\n";
    EXPECT_TRUE(script.starts_with(start)) << name;
    EXPECT_TRUE(script.ends_with(end)) << name;
    if (script.size() < start.size() + end.size()) throw std::runtime_error(name + " is too short");
    EXPECT_TRUE(std::all_of(script.begin(), script.end(), [](char c) {
        return c >= ' ' || c == '\n';
    })) << name;
    std::string text;
    for (std::size_t i = start.size(); i < script.size() - end.size(); ++i) {
        if (script[i] == '\\') {
            ++i;
            EXPECT_TRUE(script[i] == '\\' || script[i] == '\'') << name << " at " << i;
        } else {
            EXPECT_NE(script[i], '\'') << name << " at " << i;
        }
        text += script[i];
    }
    const json piece = json::parse(text);
    EXPECT_EQ(piece["piece"], k);
    EXPECT_EQ(piece["rows"].size(), piece["texts"].size()) << name;
    return piece;
}

// The clippings as the page reads them, file after file, in the form of the JSON lines: each
// row's folder within its project folder, its files by the first word of their names and
// their kinds.
json ScriptClippings(const fs::path& folder) {
    const json first = ScriptPiece(folder, 1);
    const json& kinds = first["fileKinds"];
    json clippings = json::array();
    for (std::size_t k = 1; k <= first["pieces"].get<std::size_t>(); ++k) {
        const json piece = k == 1 ? first : ScriptPiece(folder, k);
        for (std::size_t i = 0; i < piece["rows"].size(); ++i) {
            const json& row = piece["rows"][i];
            json files = json::array();
            for (std::size_t f = 7; f < row.size(); f += 3) {
                const json& kind = kinds.at(row.at(f + 1).get<std::size_t>());
                const json& bytes = row.at(f + 2);  // [bytes, width, height] for a sized image
                files.push_back(
                    {{"file", row.at(f).get<std::string>() + kind.at(0).get<std::string>()},
                     {"uti", kind.at(1)},
                     {"type", kind.at(2)},
                     {"encoding", kind.at(3)},
                     {"bytes", bytes.is_array() ? bytes.at(0) : bytes}});
            }
            clippings.push_back({{"project", row.at(0)},
                                 {"number", row.at(1)},
                                 {"name", row.at(2)},
                                 {"application", row.at(3)},
                                 {"date", row.at(4)},
                                 {"folder", row.at(0).get<std::string>() + ".snipset/" +
                                                row.at(5).get<std::string>()},
                                 {"files", files},
                                 {"text", piece["texts"][i]},
                                 {"thumbnail", row.at(6)}});
        }
    }
    EXPECT_EQ(first["clippings"], clippings.size());
    EXPECT_FALSE(
        fs::exists(folder / "index-files" /
                   ("clippings-" + std::to_string(first["pieces"].get<int>() + 1) + ".js")));
    return clippings;
}

// Texts that would run as script or become markup if the page took them as anything but
// data, and characters that JSON, JavaScript and CSV each treat specially.
const std::string kHostileName = "</script><script>alert(1)</script>";
// A name beyond ASCII, even beyond the Basic Multilingual Plane.
const std::string kWideName = "Empty clipping \u00e9\u65e5\U0001F600";
const std::string kHostileText =
    "<img src=x onerror=alert(1)> & \"quoted\", it's, "
    "comma\r\nline\u2028sep\u2029para\ttab\\\x01\x7F";

class WriteIndexTest : public ::testing::Test {
protected:
    // A store with a hostile clipping, a decodable image, an image that does not decode and
    // a clipping without text, exported by the program.
    void SetUp() override {
        {
            TestStore store = TestStore::InHome(home.Path());
            const auto project = store.AddProject("A & <b>");
            const auto hostile = store.AddClipping(project, kHostileName, "<i>App</i>");
            store.AddFlavor(hostile, "public.utf8-plain-text", kHostileText);
            const auto picture = store.AddClipping(project, "picture");
            store.AddFlavor(picture, "public.tiff", ImageBytes(600, 300, "tiff"));
            const auto broken = store.AddClipping(project, "broken");
            store.AddFlavor(broken, "public.tiff", std::string("II*\0\x08\0\0\0junk", 12));
            store.AddClipping(store.AddProject(kWideName), std::nullopt, "");
        }
        ExportStore(home.Path(), root.Path());
    }

    TempFolder home, root;
};

TEST_F(WriteIndexTest, ListsEveryClippingInJSONLinesAndTheScript) {
    const auto summary = WriteIndex(root.Path());
    EXPECT_EQ(summary.clippings, 4u);
    EXPECT_EQ(summary.thumbnails, 1u);
    EXPECT_EQ(summary.skipped, 0u);

    const auto lines = JSONLines(fs::path(root.Path()) / "clippings.jsonl");
    ASSERT_EQ(lines.size(), 4u);
    const json& hostile = lines[0];
    EXPECT_EQ(hostile["project"], "A & <b>");
    EXPECT_EQ(hostile["number"], 1);
    EXPECT_EQ(hostile["name"], kHostileName);
    EXPECT_EQ(hostile["application"], "<i>App</i>");
    EXPECT_EQ(hostile["text"], kHostileText);
    EXPECT_EQ(hostile["thumbnail"], nullptr);
    EXPECT_TRUE(fs::is_directory(fs::path(root.Path()) / hostile["folder"].get<std::string>()));
    const json& file = hostile["files"][0];
    EXPECT_EQ(file["file"], "01 ('utf8', public.utf8-plain-text, UTF-8).txt");
    EXPECT_EQ(file["uti"], "public.utf8-plain-text");
    EXPECT_EQ(file["type"], "utf8");
    EXPECT_EQ(file["encoding"], "UTF-8");
    EXPECT_EQ(file["bytes"], kHostileText.size());

    const json& picture = lines[1];
    EXPECT_EQ(picture["text"], nullptr);
    EXPECT_EQ(picture["files"][0]["encoding"], nullptr);
    ASSERT_TRUE(picture["thumbnail"].is_string());
    const QImage thumbnail(
        QString::fromStdString(root.Path() + "/" + picture["thumbnail"].get<std::string>()));
    EXPECT_EQ(thumbnail.size(), QSize(256, 128));
    EXPECT_EQ(lines[2]["name"], "broken");
    EXPECT_EQ(lines[2]["thumbnail"], nullptr);  // the rest of the index is still written
    EXPECT_EQ(lines[3]["project"], kWideName);
    EXPECT_EQ(lines[3]["name"], "");
    EXPECT_EQ(lines[3]["files"], json::array());

    EXPECT_EQ(ScriptClippings(root.Path()), json(NewestFirst(lines)));
    const json first = ScriptPiece(root.Path(), 1);
    EXPECT_EQ(first["projects"], json::array({"A & <b>", kWideName}));
    EXPECT_EQ(first["skipped"], 0);
    // The page labels an image with its size: the TIFF's.
    for (const json& row : first["rows"]) {
        if (row.at(2) == "picture") {
            EXPECT_EQ(row.at(9), json::array({picture["files"][0]["bytes"], 600, 300}));
        }
    }
    // Nothing in the scripts can close them or start markup, and no line ends inside a string.
    for (const char* name : {"clippings-1.js"}) {
        const std::string script = ReadFile(fs::path(root.Path()) / "index-files" / name);
        for (const char* forbidden : {"<", ">", "&", "\r"})
            EXPECT_EQ(script.find(forbidden), std::string::npos) << name << " " << forbidden;
        EXPECT_EQ(std::count(script.begin(), script.end(), '\n'), 1) << name;
    }

    EXPECT_EQ(ReadFile(fs::path(root.Path()) / "index.html"), archive::IndexPage());
    EXPECT_EQ(archive::IndexPage(), ReadFile(PASTELLO_SOURCE_DIR "/src/archive/page/index.html"));
}

TEST_F(WriteIndexTest, PythonsCSVModuleReadsBackWhatJSONLinesHolds) {
    WriteIndex(root.Path());
    // Each CSV row against its JSON line: the same values, null as an empty field.
    const std::string script = R"(
import csv, json, sys
folder = sys.argv[1]
with open(folder + "/clippings.csv", newline="", encoding="utf-8") as f:
    rows = list(csv.reader(f, strict=True))
lines = [json.loads(l) for l in open(folder + "/clippings.jsonl", encoding="utf-8")]
assert rows[0] == ["project", "number", "name", "application", "date", "folder", "files",
                   "text", "thumbnail"], rows[0]
assert len(rows) == len(lines) + 1, len(rows)
for row, line in zip(rows[1:], lines):
    files = "; ".join(f["file"] for f in line["files"])
    want = [line["project"], str(line["number"]), line["name"], line["application"],
            line["date"], line["folder"], files, line["text"], line["thumbnail"]]
    want = ["" if v is None else v for v in want]
    assert row == want, (row, want)
print("ok")
)";
    const std::string scriptPath = home.Path() + "/check.py";
    WriteFile(scriptPath, script);
    const std::string command = "python3 '" + scriptPath + "' '" + root.Path() + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    while (const auto got = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, got);
    EXPECT_EQ(::pclose(pipe), 0) << output;
    EXPECT_EQ(output, "ok\n");
}

TEST_F(WriteIndexTest, RewritingReplacesTheIndexAndOnlyItsOwnThumbnails) {
    WriteIndex(root.Path());
    const fs::path thumbnails = fs::path(root.Path()) / "index-files" / "thumbnails";
    for (const char* old : {"7.png", "3-12.jpg"}) WriteFile((thumbnails / old).string(), "old");
    WriteFile((thumbnails / "mine.png").string(), "not the index's");
    WriteFile(root.Path() + "/clippings.jsonl",
              "old\nlonger than the new one\n" + std::string(9999, 'x'));

    WriteIndex(root.Path());
    EXPECT_FALSE(fs::exists(thumbnails / "7.png"));
    EXPECT_FALSE(fs::exists(thumbnails / "3-12.jpg"));
    EXPECT_TRUE(fs::exists(thumbnails / "0-1.jpg"));  // the TIFF, opaque
    EXPECT_TRUE(fs::exists(thumbnails / "mine.png"));
    EXPECT_EQ(JSONLines(fs::path(root.Path()) / "clippings.jsonl").size(), 4u);
}

TEST_F(WriteIndexTest, TheFolderMayBeNamedThroughALink) {
    const std::string link = home.Path() + "/link to export";
    fs::create_directory_symlink(root.Path(), link);
    EXPECT_EQ(WriteIndex(link).clippings, 4u);
    EXPECT_TRUE(fs::exists(root.Path() + "/clippings.jsonl"));
}

TEST_F(WriteIndexTest, ALinkInPlaceOfAnIndexFileIsNotFollowed) {
    TempFolder outside;
    const std::string target = outside.Path() + "/precious";
    WriteFile(target, "keep me");
    fs::create_symlink(target, root.Path() + "/clippings.csv");
    EXPECT_THROW(WriteIndex(root.Path()), framework::IOException);
    EXPECT_EQ(ReadFile(target), "keep me");

    fs::remove(root.Path() + "/clippings.csv");
    fs::remove_all(root.Path() + "/index-files");
    fs::create_directory_symlink(outside.Path(), root.Path() + "/index-files");
    EXPECT_THROW(WriteIndex(root.Path()), framework::IOException);
    EXPECT_EQ(ListTree(outside.Path()), "precious\n");
}

TEST_F(WriteIndexTest, AFileThatCannotBeWrittenFailsNamingItAndLeavesNoPart) {
    WriteIndex(root.Path());
    const fs::path files = fs::path(root.Path()) / "index-files";
    fs::remove(files / "clippings-1.js");
    fs::create_directory(files / "clippings-1.js");
    try {
        WriteIndex(root.Path());
        ADD_FAILURE() << "the index was written";
    } catch (const framework::IOException& error) {
        EXPECT_NE(error.Message().find((files / "clippings-1.js").string()), std::string::npos)
            << error.Message();
    }
    // The files made before the failure are gone with it, not left half written, thumbnails
    // included, and the scratch files had no name to leave; the earlier index's other files
    // are as they were.
    EXPECT_FALSE(fs::exists(fs::path(root.Path()) / "clippings.jsonl"));
    EXPECT_FALSE(fs::exists(fs::path(root.Path()) / "clippings.csv"));
    EXPECT_EQ(ListTree(files.string()), "clippings-1.js/\nthumbnails/\n");
}

// A folder of the index in which nothing can be made fails before anything is written.
TEST_F(WriteIndexTest, AnIndexFolderThatTakesNoFileFailsNamingIt) {
    WriteIndex(root.Path());
    const fs::path files = fs::path(root.Path()) / "index-files";
    FolderLock lock(files.string());
    if (!lock.Locked()) GTEST_SKIP() << "cannot lock a folder here";
    try {
        WriteIndex(root.Path());
        ADD_FAILURE() << "the index was written";
    } catch (const framework::IOException& error) {
        EXPECT_NE(error.Message().find(files.string()), std::string::npos) << error.Message();
    }
    EXPECT_EQ(JSONLines(fs::path(root.Path()) / "clippings.jsonl").size(), 4u);
}

// A long text goes out in pieces; characters that straddle a piece's end stay whole.
TEST(WriteIndex, ALongTextIsWrittenWholeAcrossItsPieces) {
    TempFolder root;
    const std::string folder = root.Path() + "/P.snipset/01.snipping";
    fs::create_directories(folder);
    std::string text;
    for (std::size_t start = 0; start < 5; ++start)
        text += std::string(64 * 1024 - 1 - start, 'a') + "\u2028\u00E9\U0001F600<\"";
    WriteFile(folder + "/01 ('utf8', public.utf8-plain-text, UTF-8).txt", text);
    WriteIndex(root.Path());
    EXPECT_EQ(JSONLines(fs::path(root.Path()) / "clippings.jsonl").at(0)["text"], text);
    EXPECT_EQ(ScriptClippings(root.Path()).at(0)["text"], text);
    const std::string script = ReadFile(fs::path(root.Path()) / "index-files" / "clippings-1.js");
    EXPECT_EQ(script.find('<'), std::string::npos);
}

// An export folder made by hand: `projects` folders of numbered clippings holding their own
// name ("A1") as text.
void MakeExport(const std::string& root, const std::vector<std::pair<std::string, int>>& projects) {
    for (const auto& [project, count] : projects)
        for (int n = 1; n <= count; ++n) {
            const std::string folder =
                root + "/" + project + ".snipset/0" + std::to_string(n) + ".snipping";
            fs::create_directories(folder);
            WriteFile(folder + "/01 ('utf8', public.utf8-plain-text, UTF-8).txt",
                      project + std::to_string(n));
        }
}

std::vector<std::string> Texts(const std::vector<json>& lines) {
    std::vector<std::string> texts;
    for (const json& line : lines) texts.push_back(line["text"]);
    return texts;
}

// Projects indexed meanwhile, in whatever order, and those left for the end join in project
// order.
TEST(WriteIndex, ProjectsIndexedMeanwhileJoinInProjectOrder) {
    TempFolder root;
    MakeExport(root.Path(), {{"A", 1}, {"B", 3}, {"C", 2}, {"D", 1}});
    WriteFile(root.Path() + "/B.snipset/02.snipping/02 ('PNGf', public.png).png",
              ImageBytes(20, 10, "png"));
    archive::IndexWriter index(root.Path());
    for (const char* project : {"C.snipset", "B.snipset", "gone.snipset", "../A.snipset"})
        index.IndexMeanwhile(project);
    const auto summary = index.Finish();
    EXPECT_EQ(summary.clippings, 7u);
    EXPECT_EQ(summary.thumbnails, 1u);
    EXPECT_EQ(summary.skipped, 0u);

    const auto lines = JSONLines(fs::path(root.Path()) / "clippings.jsonl");
    EXPECT_EQ(Texts(lines), (std::vector<std::string>{"A1", "B1", "B2", "B3", "C1", "C2", "D1"}));
    EXPECT_EQ(ScriptClippings(root.Path()), json(NewestFirst(lines)));
    ASSERT_TRUE(lines.at(2)["thumbnail"].is_string());
    EXPECT_TRUE(fs::is_regular_file(root.Path() + "/" + lines[2]["thumbnail"].get<std::string>()));
    EXPECT_EQ(ListTree(root.Path() + "/index-files", 1), "clippings-1.js\nthumbnails/\n");
}

// The page gets the clippings newest first, whatever their project, in files of which the
// first is small; clippings of one date stay in the export's order.
TEST(WriteIndex, ThePageGetsTheNewestFirstInSeveralFiles) {
    TempFolder root;
    MakeExport(root.Path(), {{"A", 9}, {"B", 9}});
    const auto base = fs::file_time_type::clock::now() - std::chrono::hours(1000);
    for (const char* project : {"A", "B"})
        for (int n = 1; n <= 9; ++n) {
            const std::string folder =
                root.Path() + "/" + project + ".snipset/0" + std::to_string(n) + ".snipping";
            WriteFile(folder + "/01 ('utf8', public.utf8-plain-text, UTF-8).txt",
                      std::string(40 * 1024, project[0]));
            fs::last_write_time(folder, base + std::chrono::hours((n * 7) % 5));
        }
    // An earlier index had more files, and its texts in files of their own.
    fs::create_directories(root.Path() + "/index-files");
    for (const char* earlier : {"clippings-4.js", "clippings-5.js", "texts-1.js", "texts-2.js"})
        WriteFile(root.Path() + "/index-files/" + earlier, "old");
    WriteIndex(root.Path());
    const auto lines = JSONLines(fs::path(root.Path()) / "clippings.jsonl");
    EXPECT_EQ(ScriptClippings(root.Path()), json(NewestFirst(lines)));
    const json first = ScriptPiece(root.Path(), 1);
    EXPECT_EQ(first["rows"].size(), 1u);
    EXPECT_EQ(first["pieces"], 3);
    EXPECT_EQ(ListTree(root.Path() + "/index-files", 1),
              "clippings-1.js\nclippings-2.js\nclippings-3.js\nthumbnails/\n");
}

// A writer dropped while it indexes meanwhile, as a stopped export drops it, stops and takes
// away what it wrote: only the export is left.
TEST(WriteIndex, AWriterDroppedMeanwhileLeavesOnlyTheExport) {
    TempFolder root;
    MakeExport(root.Path(), {{"A", 40}, {"B", 40}});
    WriteFile(root.Path() + "/A.snipset/01.snipping/02 ('PNGf', public.png).png",
              ImageBytes(20, 10, "png"));
    const std::string exported = ListTree(root.Path());
    {
        archive::IndexWriter index(root.Path());
        index.IndexMeanwhile("A.snipset");
        index.IndexMeanwhile("B.snipset");
        // Once it has written something; whether it is then still at work or done, it is
        // dropped.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!fs::exists(root.Path() + "/index-files/thumbnails/0-0.png") &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(ListTree(root.Path()), exported);
}

// Finish counts the clippings it indexes against their total, and a stop asked for on the
// way leaves the folder as the export left it.
TEST(WriteIndex, FinishTellsItsProgressAndStopsWhenAsked) {
    struct Watch : archive::IndexObserver {
        void Indexed(std::size_t done, std::size_t total) override {
            steps.push_back(std::to_string(done) + "/" + std::to_string(total));
        }
        bool StopRequested() override { return steps.size() == stopAfter; }
        std::vector<std::string> steps;
        std::size_t stopAfter = SIZE_MAX;  // the steps after which a stop is asked for
    };
    TempFolder root;
    MakeExport(root.Path(), {{"A", 2}, {"B", 3}});
    WriteFile(root.Path() + "/B.snipset/01.snipping/02 ('PNGf', public.png).png",
              ImageBytes(20, 10, "png"));
    const std::string exported = ListTree(root.Path());
    {
        Watch stopped;
        stopped.stopAfter = 3;  // the project B under way, its first clipping's image written
        archive::IndexWriter index(root.Path());
        EXPECT_TRUE(index.Finish(stopped).stopped);
        EXPECT_EQ(stopped.steps, (std::vector<std::string>{"1/5", "2/5", "3/5"}));
    }
    EXPECT_EQ(ListTree(root.Path()), exported);

    Watch watch;
    archive::IndexWriter index(root.Path());
    index.IndexMeanwhile("A.snipset");
    const auto summary = index.Finish(watch);
    EXPECT_FALSE(summary.stopped);
    EXPECT_EQ(summary.clippings, 5u);
    EXPECT_EQ(watch.steps, (std::vector<std::string>{"1/3", "2/3", "3/3"}));
}

// What fails while projects are indexed meanwhile is the failure that Finish raises.
TEST(WriteIndex, AFailureMeanwhileIsRaisedByFinish) {
    TempFolder root;
    MakeExport(root.Path(), {{"A", 1}});
    WriteFile(root.Path() + "/index-files", "a file in the index's place");
    archive::IndexWriter index(root.Path());
    index.IndexMeanwhile("A.snipset");
    try {
        index.Finish();
        ADD_FAILURE() << "the index was written";
    } catch (const framework::IOException& error) {
        EXPECT_NE(error.Message().find("index-files"), std::string::npos) << error.Message();
    }
    EXPECT_FALSE(fs::exists(root.Path() + "/clippings.jsonl"));
}

TEST(WriteIndex, AFolderWithoutAnExportGetsNothingWritten) {
    TempFolder folder;
    WriteFile(folder.Path() + "/notes.txt", "");
    EXPECT_THROW(WriteIndex(folder.Path()), framework::IOException);
    EXPECT_EQ(ListTree(folder.Path()), "notes.txt\n");
}

}  // namespace
