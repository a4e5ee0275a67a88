#include <gtest/gtest.h>

#include <filesystem>

#include "store/PastelloDB.h"
#include "support/TempFolder.h"
#include "support/TestStore.h"

using testing_support::HomeOverride;
using testing_support::ListTree;
using testing_support::TempFolder;
using testing_support::TestStore;

namespace {

// Records every report and asks to stop once `stopAfter` clippings are done.
class RecordingObserver : public ExportObserver {
public:
    void ExportProgressed(const ExportProgress& progress) override { reports.push_back(progress); }
    bool StopRequested() override {
        ++stopChecks;
        return !reports.empty() && reports.back().clippingsDone >= stopAfter;
    }
    void ProjectWritten(const std::string& folder) override {
        // What is told written is finished on disk: each of its clipping folders has its
        // properties file, which it gets last.
        std::string finished;
        for (const auto& entry : std::filesystem::directory_iterator(root + "/" + folder))
            finished += std::filesystem::exists(entry.path() / "properties.json") ? "+" : "-";
        written.push_back(folder + " " + finished);
    }

    std::string root;  // the export's destination
    std::int64_t stopAfter = 1 << 30;
    int stopChecks = 0;
    std::vector<ExportProgress> reports;
    std::vector<std::string> written;  // "<project folder> <+ for each finished clipping>"
};

class ExportObserverTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto work = store.AddProject("Work");
        const auto home = store.AddProject("Home");
        for (const char* name : {"a", "b", "c"})
            store.AddFlavor(store.AddClipping(work, name), "public.utf8-plain-text", name);
        store.AddFlavor(store.AddClipping(home, "d"), "public.utf8-plain-text", "dd");
        store.AddClipping(std::nullopt, "orphan");
        store.AddClipping(99, "no such project");
    }

    bool Export() {
        PastelloDB db;
        EXPECT_TRUE(db.Open(msg)) << msg;
        observer.root = destination.Path();
        db.SetExportObserver(&observer);
        return db.ExportTo(destination.Item(), msg);
    }

    // Every file below the destination, and their bytes.
    std::pair<std::uint64_t, std::uint64_t> FilesAndBytes() const {
        std::uint64_t files = 0, bytes = 0;
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(destination.Path())) {
            if (!entry.is_regular_file()) continue;
            ++files;
            bytes += entry.file_size();
        }
        return {files, bytes};
    }

    TempFolder homeFolder, destination;
    HomeOverride homeOverride{homeFolder.Path()};
    TestStore store = TestStore::InHome(homeFolder.Path());
    RecordingObserver observer;
    std::string msg;
};

TEST_F(ExportObserverTest, ReportsTheStartEachProjectAndEachClippingAgainstTheClippingsOfProjects) {
    EXPECT_TRUE(Export()) << msg;
    ASSERT_EQ(observer.reports.size(), 1u + 2u + 4u);
    const auto& first = observer.reports.front();
    EXPECT_EQ(first.clippingsDone, 0);
    EXPECT_EQ(first.clippingsTotal, 4);  // the orphans are not exported, nor counted
    EXPECT_EQ(first.projectsDone, 0);
    EXPECT_EQ(observer.reports[1].project, "Work");
    EXPECT_EQ(observer.reports[5].project, "Home");
    EXPECT_EQ(observer.reports[5].projectsDone, 2);

    const auto& last = observer.reports.back();
    EXPECT_EQ(last.clippingsDone, 4);
    const auto [files, bytes] = FilesAndBytes();
    EXPECT_EQ(last.filesWritten, files);
    EXPECT_EQ(last.bytesWritten, bytes);
    // Asked before each project and each clipping.
    EXPECT_EQ(observer.stopChecks, 2 + 4);
}

// Each project folder is told once it is written whole, before the next begins; a stopped
// export tells of no other.
TEST_F(ExportObserverTest, TellsOfEachProjectFolderWrittenWhole) {
    EXPECT_TRUE(Export()) << msg;
    EXPECT_EQ(observer.written, (std::vector<std::string>{"Work.snipset +++", "Home.snipset +"}));

    observer = {};
    observer.stopAfter = 2;  // within the first project or as it ends: the second is not begun
    EXPECT_FALSE(Export());
    EXPECT_LE(observer.written.size(), 1u);
    for (const std::string& written : observer.written) EXPECT_EQ(written, "Work.snipset +++");
}

TEST_F(ExportObserverTest, AStopEndsTheWalkBetweenClippingsAndTouchesNoFurtherProject) {
    // An earlier run's folder of the second project must survive a stop before it.
    std::filesystem::create_directories(destination.Path() + "/Home.snipset/01 (\"old\").snipping");
    observer.stopAfter = 3;
    EXPECT_FALSE(Export());
    EXPECT_EQ(msg, "Export stopped");
    EXPECT_EQ(ListTree(destination.Path(), 2),
              "Home.snipset/\nHome.snipset/01 (\"old\").snipping/\n"
              "Work.snipset/\nWork.snipset/01 (\"a\").snipping/\n"
              "Work.snipset/02 (\"b\").snipping/\nWork.snipset/03 (\"c\").snipping/\n");
    for (const char* folder : {"01 (\"a\")", "02 (\"b\")", "03 (\"c\")"})
        EXPECT_TRUE(std::filesystem::exists(destination.Path() + "/Work.snipset/" + folder +
                                            ".snipping/properties.json"));

    observer = {};
    observer.stopAfter = 0;  // before anything is written
    std::filesystem::remove_all(destination.Path() + "/Work.snipset");
    EXPECT_FALSE(Export());
    EXPECT_EQ(ListTree(destination.Path(), 1), "Home.snipset/\n");
}

}  // namespace
