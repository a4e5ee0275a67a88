// A store with everything that is ordinary where it was made but used to stop or thin out
// the export here: names longer than 255 bytes, a long stored type, text that is not UTF-8,
// flavors without a type, an empty text, names that differ only in letter case beyond
// ASCII, and dates. The program, run as a user runs it, exports all of it.

#include <gtest/gtest.h>

#include <filesystem>

#include "ConverterRun.h"
#include "support/TestStore.h"

using namespace resilience;
using testing_support::ListTree;
using testing_support::TestStore;

namespace {

namespace fs = std::filesystem;

std::string Repeat(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

TEST(WholeExport, EveryProjectAndClippingArrivesComplete) {
    Sandbox box;
    const std::string han = "\u6F22";
    {
        TestStore store(box.StorePath());
        const auto longProject = store.AddProject(Repeat(han, 83));
        const auto longClipping = store.AddClipping(longProject, Repeat(han, 90));
        store.AddFlavor(longClipping, "public.utf8-plain-text", "first");
        store.AddFlavor(longClipping, "com.example." + Repeat("x", 240), "long type");
        store.AddFlavor(store.AddClipping(longProject, "bad \xFF", "App \xC0"),
                        "public.utf8-plain-text", "x");
        const auto typeless = store.AddClipping(longProject, "typeless");
        store.AddFlavor(typeless, "", "lost before");
        store.AddFlavor(typeless, "public.utf8-plain-text", "kept");
        store.AddFlavor(store.AddClipping(longProject, "empty"), "public.utf8-plain-text", "");
        store.AddClipping(store.AddProject(Repeat(han, 83)), "same name again");
        store.AddClipping(store.AddProject("\u00C9t\u00E9"), "dated");
        store.AddClipping(store.AddProject("\u00E9T\u00C9"), "same letters");
        store.Execute("UPDATE ZTRANSACTION SET ZDATE = 297086400");
    }
    EXPECT_EQ(box.RunChecked(), "");

    int projects = 0, clippings = 0;
    for (const auto& project : fs::directory_iterator(box.Destination())) {
        ++projects;
        EXPECT_LE(project.path().filename().string().size(), 255u);
        for (const auto& clipping : fs::directory_iterator(project.path())) {
            ++clippings;
            EXPECT_LE(clipping.path().filename().string().size(), 255u);
            EXPECT_TRUE(fs::exists(clipping.path() / "properties.json")) << clipping.path();
            EXPECT_EQ(fs::last_write_time(clipping.path()).time_since_epoch(),
                      fs::last_write_time(clipping.path() / "properties.json").time_since_epoch());
        }
    }
    EXPECT_EQ(projects, 4);
    EXPECT_EQ(clippings, 7);
    // The long type's data file is there, its name cut to fit.
    const fs::path first = box.Destination() + "/" + Repeat(han, 82) + ".snipset/01 (\"" +
                           Repeat(han, 79) + "\").snipping";
    EXPECT_TRUE(fs::exists(first / ("02 ('', com.example." + Repeat("x", 230) + ").dat")))
        << ListTree(box.Destination());
}

}  // namespace
