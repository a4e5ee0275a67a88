// Random damage to a small sample store, copy after copy from a fixed seed: whatever the
// damage, the run ends by itself with a complete export or one of the export's messages,
// and writes nothing outside the destination.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "ConverterRun.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;
using namespace resilience;

namespace {

constexpr int kCopies = 200;
constexpr std::size_t kPageSize = 4096;  // the sample store's page size

// One damaged copy; the kind of damage goes round with `copy`.
std::string Damage(std::string bytes, int copy, std::mt19937_64& random) {
    auto below = [&random](std::size_t bound) {
        return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random);
    };
    auto randomByte = [&] { return static_cast<char>(below(256)); };
    switch (copy % 4) {
        case 0:  // a few bytes anywhere
            for (std::size_t count = 1 + below(4); count > 0; --count)
                bytes[below(bytes.size())] = randomByte();
            break;
        case 1: {  // a run of bytes
            const std::size_t length = 8 + below(57);
            const std::size_t start = below(bytes.size() - length);
            for (std::size_t i = 0; i < length; ++i) bytes[start + i] = randomByte();
            break;
        }
        case 2: {  // the file header, or the header of a page, where sizes and offsets live
            const std::size_t page = below(bytes.size() / kPageSize);
            const std::size_t header = page == 0 ? below(112) : page * kPageSize + below(12);
            bytes[header] = randomByte();
            break;
        }
        default:  // cut short somewhere, and a byte changed
            bytes.resize(1 + below(bytes.size() - 1));
            bytes[below(bytes.size())] = randomByte();
            break;
    }
    return bytes;
}

TEST(StoreFuzzTest, EveryDamagedCopyEndsWithAnExportOrAMessage) {
    const std::string sample = SmallSampleStore();
    ASSERT_GE(sample.size(), 4 * kPageSize);
    std::mt19937_64 random(20240611);
    Sandbox box;
    fs::create_directories(box.StoreFolder());
    int exported = 0;
    for (int copy = 0; copy < kCopies; ++copy) {
        SCOPED_TRACE("damaged copy " + std::to_string(copy));
        testing_support::WriteFile(box.StorePath(), Damage(sample, copy, random));
        const std::string message = box.RunChecked();
        if (message.empty())
            ++exported;
        else
            EXPECT_TRUE(IsExportFailureMessage(message)) << message;
        for (const auto& entry : fs::directory_iterator(box.Destination())) fs::remove_all(entry);
        if (HasFailure()) break;  // one damaged copy tells the story
    }
    // Both outcomes occur, or the damage missed what the export reads.
    EXPECT_GT(exported, 0);
    EXPECT_LT(exported, kCopies);
}

}  // namespace
