// Destinations that refuse, fill up, or hold links planted by someone else. The run ends
// with the message of the step that failed; what was written before stays whole, and a
// clipping folder without its "properties.json" holds no partly written file.

#include <gtest/gtest.h>

#include <filesystem>

#include "ConverterRun.h"
#include "support/FolderLock.h"
#include "support/TestStore.h"

namespace fs = std::filesystem;
using namespace resilience;
using testing_support::FolderLock;
using testing_support::ListTree;
using testing_support::TestStore;
using testing_support::WriteFile;

namespace {

const std::string kText = "public.utf8-plain-text";
const std::string kTextFile = "01 ('utf8', public.utf8-plain-text, UTF-8).txt";

// A project with one text clipping named "c".
void AddProject(TestStore& store, const std::string& name, const std::string& text) {
    store.AddFlavor(store.AddClipping(store.AddProject(name), "c"), kText, text);
}

// Whether the clipping folder was written completely: it has its properties file, and its
// text file holds `text`.
::testing::AssertionResult IsComplete(const std::string& folder, const std::string& text) {
    if (!fs::exists(folder + "/properties.json"))
        return ::testing::AssertionFailure() << "no properties.json in " << folder;
    if (ReadFile(folder + "/" + kTextFile) != text)
        return ::testing::AssertionFailure() << "the text file of " << folder << " is not " << text;
    return ::testing::AssertionSuccess();
}

TEST(DestinationFaultTest, ReadOnlyDestinationGetsNothing) {
    Sandbox box;
    {
        TestStore store(box.StorePath());
        AddProject(store, "Work", "work");
    }
    FolderLock lock(box.Destination());
    if (!lock.Locked()) GTEST_SKIP() << "cannot lock a folder here";
    EXPECT_EQ(box.RunChecked(), "Can't create snipset folder");
    EXPECT_EQ(ListTree(box.Destination()), "");
}

TEST(DestinationFaultTest, OldFolderThatCannotGoStopsTheExportAfterTheProjectsBeforeIt) {
    Sandbox box;
    {
        TestStore store(box.StorePath());
        AddProject(store, "A", "a");
        AddProject(store, "B", "b");
        AddProject(store, "C", "c");
    }
    for (const char* project : {"A", "B"}) {
        fs::create_directory(box.Destination() + "/" + project + ".snipset");
        WriteFile(box.Destination() + "/" + project + ".snipset/old", "old");
    }
    FolderLock lock(box.Destination() + "/B.snipset");
    if (!lock.Locked()) GTEST_SKIP() << "cannot lock a folder here";
    EXPECT_EQ(box.RunChecked(), "Can't delete existing folder B.snipset");
    EXPECT_EQ(ListTree(box.Destination(), 2),
              "A.snipset/\nA.snipset/01 (\"c\").snipping/\nB.snipset/\nB.snipset/old\n");
    EXPECT_TRUE(IsComplete(box.Destination() + "/A.snipset/01 (\"c\").snipping", "a"));
    EXPECT_EQ(ReadFile(box.Destination() + "/B.snipset/old"), "old");
}

// A destination that takes no file beyond 64 KB, as one that fills up: the second clipping
// holds something bigger.
struct FullCase {
    const char* label;
    std::string type;  // a second flavor of the second clipping
    std::string bytes;
    std::string application;  // the second clipping's application, in its properties file
    std::string message;
    std::string secondFolder;  // the second clipping folder's files
};

class FullDestinationTest : public ::testing::TestWithParam<FullCase> {};

TEST_P(FullDestinationTest, KeepsWhatWasWrittenAndLeavesNoPartialFile) {
    const FullCase& full = GetParam();
    Sandbox box;
    {
        TestStore store(box.StorePath());
        const auto project = store.AddProject("Work");
        store.AddFlavor(store.AddClipping(project, "one"), kText, "one");
        const auto second = store.AddClipping(project, "two", full.application);
        store.AddFlavor(second, kText, "two");
        store.AddFlavor(second, full.type, full.bytes);
    }
    RunOptions options;
    options.fileSizeLimit = 64 * 1024;
    EXPECT_EQ(box.RunChecked(options), full.message);
    const std::string project = box.Destination() + "/Work.snipset/";
    EXPECT_TRUE(IsComplete(project + "01 (\"one\").snipping", "one"));
    EXPECT_EQ(ListTree(project + "02 (\"two\").snipping"), full.secondFolder);
    EXPECT_EQ(ReadFile(project + "02 (\"two\").snipping/" + kTextFile), "two");
}

INSTANTIATE_TEST_SUITE_P(
    FileSizeLimit, FullDestinationTest,
    ::testing::Values(
        FullCase{"DataFile", "public.tiff", std::string(100 * 1024, 'T'), "TextEdit",
                 "Failed to write 02", kTextFile + "\n"},
        FullCase{"PropertiesFile", "public.tiff", "TIFF", std::string(100 * 1024, 'a'),
                 "Failed to write properties file",
                 kTextFile + "\n02 ('TIFF', public.tiff).tiff\n"
                             "03 ('utxt', public.utf16-plain-text, UTF-16).txt\n"
                             "04 ('ut16', public.utf16-external-plain-text, UTF-16LE).txt\n"
                             "05 ('TEXT', com.apple.traditional-mac-plain-text, macintosh).txt\n"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(DestinationFaultTest, LinksInAnOldProjectFolderGoWithoutWhatTheyPointTo) {
    Sandbox box;
    {
        TestStore store(box.StorePath());
        AddProject(store, "Work", "work");
        AddProject(store, "Other", "other");
    }
    const std::string outside = box.Root() + "/outside";
    fs::create_directories(outside + "/folder");
    WriteFile(outside + "/file", "keep");
    WriteFile(outside + "/folder/inner", "keep");
    const std::string old = box.Destination() + "/Work.snipset";
    fs::create_directories(old + "/01 (\"c\").snipping");
    fs::create_symlink(outside + "/file", old + "/to file");
    fs::create_symlink(outside + "/folder", old + "/to folder");
    fs::create_symlink(outside + "/folder", old + "/01 (\"c\").snipping/" + kTextFile);
    fs::create_directory_symlink(outside + "/folder", box.Destination() + "/Other.snipset");

    EXPECT_EQ(box.RunChecked(), "");  // the folder outside is checked unchanged, too
    EXPECT_EQ(ListTree(box.Destination(), 2),
              "Other.snipset/\nOther.snipset/01 (\"c\").snipping/\n"
              "Work.snipset/\nWork.snipset/01 (\"c\").snipping/\n");
    EXPECT_TRUE(IsComplete(old + "/01 (\"c\").snipping", "work"));
    EXPECT_TRUE(IsComplete(box.Destination() + "/Other.snipset/01 (\"c\").snipping", "other"));
}

}  // namespace
