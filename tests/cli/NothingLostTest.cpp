// What a store holds reaches the export folder: images without a TIFF flavor, and clippings
// and flavors that a damaged index of the store no longer lists; a store whose table itself is
// damaged fails, saying so.

#include <gtest/gtest.h>

#include <fstream>

#include "ProgramRun.h"
#include "support/TempFolder.h"
#include "support/TestStore.h"

namespace {

using testing_support::ListTree;
using testing_support::TempFolder;
using testing_support::TestStore;

TEST(NothingLost, ImagesWithoutTIFFAndRowsMissingFromIndexesAreExported) {
    TempFolder root;
    const std::string store = root.Path() + "/store.pl5";
    {
        TestStore pastello(store);
        const auto project = pastello.AddProject("P");
        const auto png = pastello.AddClipping(project, "png");
        pastello.AddFlavor(png, "public.png", "\x89PNG");
        const auto both = pastello.AddClipping(project, "both");
        pastello.AddFlavor(both, "public.png", "\x89PNG");
        pastello.AddFlavor(both, "public.tiff", "MM");
        const auto unlisted = pastello.AddClipping(project, "unlisted");
        pastello.AddFlavor(unlisted, "com.compuserve.gif", "GIF89a");
        // As a copy taken while the store was being written can leave them.
        pastello.LoseIndexEntries("ZTRANSACTION_ZPROJECT_INDEX", "ZTRANSACTION", "ZPROJECT",
                                  "Z_PK <> " + std::to_string(unlisted));
        pastello.LoseIndexEntries("ZPASTEBOARD_ZTRANSACTION_INDEX", "ZPASTEBOARD", "ZTRANSACTION",
                                  "ZTRANSACTION <> " + std::to_string(png));
    }
    cli::ProgramOptions options;
    options.arguments = {store, "-o", root.Path() + "/out"};
    options.home = root.Path();
    const auto run = cli::RunProgram(options);
    EXPECT_TRUE(run.exited && run.exitCode == 0) << cli::Describe(run);
    EXPECT_TRUE(run.output.starts_with("Exported 3 clippings in 1 project ")) << run.output;
    EXPECT_EQ(ListTree(root.Path() + "/out/P.snipset"),
              "01 (\"png\").snipping/\n"
              "01 (\"png\").snipping/01 ('PNGf', public.png).png\n"
              "01 (\"png\").snipping/properties.json\n"
              "02 (\"both\").snipping/\n"
              "02 (\"both\").snipping/01 ('TIFF', public.tiff).tiff\n"
              "02 (\"both\").snipping/properties.json\n"
              "03 (\"unlisted\").snipping/\n"
              "03 (\"unlisted\").snipping/01 ('GIFf', com.compuserve.gif).gif\n"
              "03 (\"unlisted\").snipping/properties.json\n");
}

// A page of the flavors' table overwritten, as a bad copy leaves it: the schema still reads, so
// the store opens, and the export then fails, naming the damage and the repair.
TEST(NothingLost, AStoreWithADamagedTableFailsSayingHowToRepairIt) {
    TempFolder root;
    const std::string store = root.Path() + "/store.pl5";
    {
        TestStore pastello(store);
        const auto project = pastello.AddProject("P");
        for (int i = 0; i < 50; ++i)
            pastello.AddFlavor(pastello.AddClipping(project, "c"), "public.utf8-plain-text",
                               std::string(3000, 'x'));
    }
    {
        // Page 2 is the first table the schema made: ZPASTEBOARD's root.
        std::fstream file(store, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(4096);
        file << std::string(4096, '\xff');
    }
    cli::ProgramOptions options;
    options.arguments = {store, "-o", root.Path() + "/out"};
    options.home = root.Path();
    const auto run = cli::RunProgram(options);
    EXPECT_TRUE(run.exited && run.exitCode == 1) << cli::Describe(run);
    EXPECT_NE(run.errors.find("Export failed: The store is damaged: "), std::string::npos)
        << run.errors;
    EXPECT_NE(run.errors.find("sqlite3 STORE .recover"), std::string::npos) << run.errors;
}

}  // namespace
