// The index decodes images on threads of its own, with Qt's image plug-ins. Whatever that
// leaves behind must let the process end as any other: a fault there showed only at exit, as a
// crash in some runs and not in others, so the runs are many.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "samplestore/SampleStore.h"
#include "support/TempFolder.h"

using cli::Describe;
using cli::ProgramOptions;
using testing_support::TempFolder;

namespace fs = std::filesystem;

namespace {

// A fault that ends one run in ten passes 30 runs unseen with a chance of 0.9^30, about 4%;
// one that touches both ways of indexing, 60 runs, about 0.2%.
constexpr int kRunsEach = 30;

TEST(IndexExitTest, IndexingAnExportWithImagesEndsCleanlyEveryTime) {
    const TempFolder root;
    const std::string home = root.Path() + "/home", store = root.Path() + "/store.pl5",
                      out = root.Path() + "/out";
    fs::create_directory(home);
    // Small, but with images of every format in each of its projects.
    samplestore::Options sample;
    sample.clippings = 60;
    sample.projects = 3;
    samplestore::WriteSampleStore(store, sample);

    const std::vector<std::vector<std::string>> ways = {{store, "-o", out, "--index", "-q"},
                                                        {"index", "-q", out}};
    int deaths = 0;
    for (int run = 0; run < kRunsEach; ++run) {
        for (const auto& arguments : ways) {
            ProgramOptions options;
            options.arguments = arguments;
            options.home = home;
            const auto result = cli::RunProgram(options);
            const bool clean = result.exited && result.exitCode == 0 && result.errors.empty();
            EXPECT_TRUE(clean) << arguments.front() << ", run " << run << ": " << Describe(result);
            if (!clean && ++deaths == 3) return;  // enough to see what goes wrong
        }
    }
    EXPECT_FALSE(fs::is_empty(out + "/index-files/thumbnails"));  // images were decoded
}

}  // namespace
