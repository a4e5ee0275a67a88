#include <gtest/gtest.h>

#include "store/ExportSpace.h"
#include "support/TempFolder.h"
#include "support/TestStore.h"

using testing_support::TempFolder;
using testing_support::TestStore;

namespace {

// Only what the walk exports counts: the clippings of a project of the store and their
// flavors, a text value by its UTF-8 bytes.
TEST(ExportSpace, MeasuresTheClippingsOfProjectsAndTheirFlavors) {
    TempFolder folder;
    const std::string path = folder.Path() + "/store.pl5";
    {
        TestStore store(path);
        const auto work = store.AddProject("Work");
        store.AddProject("Empty");
        const auto clipping = store.AddClipping(work, "a");
        store.AddFlavor(clipping, "public.tiff", std::string(1000, 'T'));
        store.Execute("INSERT INTO ZPASTEBOARD (ZTRANSACTION, ZCONTENTSTYPE, ZCONTENTS) VALUES (" +
                      std::to_string(clipping) + ", 'public.utf8-plain-text', 'h\xC3\xA9llo')");
        store.AddClipping(work, "nothing stored");
        store.AddFlavor(store.AddClipping(std::nullopt, "orphan"), "public.tiff", "orphan");
        store.AddFlavor(store.AddClipping(99, "no such project"), "public.tiff", "lost");
    }
    framework::SQLiteDatabase db;
    db.DatabaseFile = framework::Ref<framework::FolderItem>::Make(path);
    ASSERT_TRUE(db.Connect());
    const store::ExportSize size = store::MeasureExport(db);
    EXPECT_EQ(size.projects, 2);
    EXPECT_EQ(size.clippings, 2);
    EXPECT_EQ(size.flavors, 2);
    EXPECT_EQ(size.bytes, 1006u);
}

TEST(ExportSpace, RefusesWhatDoesNotFitNamingBothFigures) {
    // 92 MB of data in 1,000 clippings of one flavor each, in one project: 3,001 blocks.
    store::ExportSize size{1, 1000, 1000, 92'000'000};
    const std::uint64_t needed = 92'000'000 + 3001 * 4096;
    const struct {
        std::uint64_t freeBytes, replaced;
        std::string problem;
    } cases[] = {
        {needed, 0, ""},
        {20'000'000, 0,
         "Not enough space: the export needs about 104.3 MB and /x's disk has 20.0 MB free"},
        {needed - 1, 0,
         "Not enough space: the export needs about 104.3 MB and /x's disk has 104.3 MB free"},
        // The earlier export's folders it replaces free their space.
        {20'000'000, needed - 20'000'000, ""},
        {0, needed + 1, ""},
    };
    for (const auto& c : cases) {
        size.replaced = c.replaced;
        EXPECT_EQ(store::SpaceProblem(size, 4096, c.freeBytes, "/x"), c.problem)
            << c.freeBytes << " free, " << c.replaced << " replaced";
    }
}

}  // namespace
