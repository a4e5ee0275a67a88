// Names made from store text that are longer, in bytes, than a Linux file system takes:
// only the store's part is cut, at a character boundary, and the export goes on.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "platform/framework/TextEncoding.h"
#include "store/PastelloDB.h"
#include "support/TempFolder.h"
#include "support/TestStore.h"
#include "writer/DataFileName.h"

namespace {

namespace fs = std::filesystem;
using testing_support::HomeOverride;
using testing_support::TempFolder;
using testing_support::TestStore;

// Every folder and data-file name that Fits checks must be at most this many bytes.
constexpr std::size_t kNameMax = 255;  // ext4, XFS, Btrfs and tmpfs alike

std::string Repeat(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

const std::string kHan = "\u6F22";        // 3 bytes, 1 UTF-16 unit
const std::string kSmile = "\U0001F600";  // 4 bytes, 2 UTF-16 units
const std::string kAccent = "e\u0301";    // 3 bytes, 2 characters

// How a produced name must have been made: `before`, a whole-character prefix of `text`,
// `after`; at most kNameMax bytes, valid UTF-8, and cut no shorter than needed.
struct Expected {
    std::string before, text, after;
};

testing::AssertionResult Fits(const std::string& name, const Expected& expected) {
    const auto& [before, text, after] = expected;
    if (name.size() > kNameMax) return testing::AssertionFailure() << name.size() << " bytes";
    // Converting UTF-8 to UTF-8 succeeds only on valid input, so this serves as a validity check
    // that also rejects a character cut mid-sequence.
    if (!framework::ConvertEncoding(name, framework::TextEncoding::UTF8(),
                                    framework::TextEncoding::UTF8()))
        return testing::AssertionFailure() << "not UTF-8";
    if (name.size() < before.size() + after.size() || !name.starts_with(before) ||
        !name.ends_with(after))
        return testing::AssertionFailure() << "pieces lost";
    // The part between the fixed pieces is what was taken from the store text.
    const std::string kept = name.substr(before.size(), name.size() - before.size() - after.size());
    if (!text.starts_with(kept)) return testing::AssertionFailure() << "not a prefix";
    // Example: with before "", after ".snipset" and kHan83 (249 bytes), 257 bytes is too long, so
    // kept must be 82 characters (246 bytes). The next character would end at byte 249, and 249 +
    // 8 > 255, so this cut is accepted.
    if (kept.size() < text.size()) {
        // The next whole character would not have fitted.
        std::size_t next = kept.size() + 1;
        // Starts one past the next character's lead byte and skips its continuation bytes
        // (10xxxxxx), landing where that character ends.
        while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80)
            ++next;
        if (before.size() + next + after.size() <= kNameMax)
            return testing::AssertionFailure() << "cut too short";
    }
    return testing::AssertionSuccess();
}

struct LongNameCase {
    const char* label;
    std::vector<std::string> projects;  // each with one clipping
    std::string clipping;
    std::vector<Expected> projectFolders;
    Expected clippingFolder;
};

class LongNameTest : public ::testing::TestWithParam<LongNameCase> {
protected:
    TempFolder home, destination;
    HomeOverride homeOverride{home.Path()};
};

// Directory order is unspecified, so the test matches names by count rather than by position.
std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename());
    return names;
}

TEST_P(LongNameTest, IsCutToFitAndTheExportGoesOn) {
    const LongNameCase& c = GetParam();
    {
        // The store goes out of scope, closing it, before the export opens it.
        TestStore store = TestStore::InHome(home.Path());
        for (const auto& project : c.projects)
            store.AddClipping(store.AddProject(project), c.clipping);
    }
    PastelloDB db;
    std::string msg;
    ASSERT_TRUE(db.Open(msg)) << msg;
    ASSERT_TRUE(db.ExportTo(destination.Item(), msg)) << msg;

    const auto projectFolders = Entries(destination.Path());
    ASSERT_EQ(projectFolders.size(), c.projectFolders.size());
    for (const auto& expected : c.projectFolders) {
        // Each expected folder must match exactly one produced name, so two projects cut to the
        // same text still need distinct names.
        const auto matches =
            std::count_if(projectFolders.begin(), projectFolders.end(),
                          [&](const std::string& name) { return Fits(name, expected); });
        EXPECT_EQ(matches, 1) << expected.after;
    }
    for (const auto& project : projectFolders) {
        const auto clippings = Entries(destination.Path() + "/" + project);
        ASSERT_EQ(clippings.size(), 1u) << project;
        EXPECT_TRUE(Fits(clippings[0], c.clippingFolder)) << clippings[0];
        // A properties file inside each clipping folder shows the export carried on past the cut
        // name.
        EXPECT_TRUE(fs::exists(destination.Path() + "/" + project + "/" + clippings[0] +
                               "/properties.json"));
    }
}

const std::string kHan83 = Repeat(kHan, 83);  // 249 bytes: fits alone, not with ".snipset"
// Too long even without a suffix, so it is cut on its own.
const std::string kHan90 = Repeat(kHan, 90);  // 270 bytes
// 400 bytes of four-byte characters.
const std::string kSmiles = Repeat(kSmile, 100);
// Each piece is 1 + 3 + 4 + 3 = 11 bytes, 275 in all, mixing every character width and a combining
// accent.
const std::string kMixed = Repeat("a" + kHan + kSmile + kAccent, 25);
const std::string kShort = "Work";

// In ClashOfCutNames, kHan90 and kHan90 + "x" both cut to the same 82 characters. The second gets
// " 2" and is cut to 81 characters (243 + 10 bytes) to make room. kHan83 also cuts to those 82
// characters and so takes " 3".
INSTANTIATE_TEST_SUITE_P(
    Export, LongNameTest,
    ::testing::Values(
        LongNameCase{"Short",
                     {kShort},
                     "Notes",
                     {{"", kShort, ".snipset"}},
                     {"01 (\"", "Notes", "\").snipping"}},
        LongNameCase{"HanProject",
                     {kHan83},
                     "c",
                     {{"", kHan83, ".snipset"}},
                     {"01 (\"", "c", "\").snipping"}},
        LongNameCase{"HanClipping",
                     {kShort},
                     kHan90,
                     {{"", kShort, ".snipset"}},
                     {"01 (\"", kHan90, "\").snipping"}},
        LongNameCase{"EmojiProjectAndClipping",
                     {kSmiles},
                     kSmiles,
                     {{"", kSmiles, ".snipset"}},
                     {"01 (\"", kSmiles, "\").snipping"}},
        LongNameCase{"MixedProjectAndClipping",
                     {kMixed},
                     kMixed,
                     {{"", kMixed, ".snipset"}},
                     {"01 (\"", kMixed, "\").snipping"}},
        // Two projects whose cut names meet: the second takes the numbered form, cut in its turn.
        LongNameCase{
            "ClashOfCutNames",
            {kHan90, kHan90 + "x", kHan83},
            "c",
            {{"", kHan90, ".snipset"}, {"", kHan90, " 2.snipset"}, {"", kHan83, " 3.snipset"}},
            {"01 (\"", "c", "\").snipping"}}),
    [](const auto& info) { return std::string(info.param.label); });

// Only the UTI inside a data file name is cut; the index, the empty quotes and the closing part
// with the encoding and extension stay whole.
TEST(LongDataFileName, CutsOnlyTheUTI) {
    struct Case {
        std::string uti;
        const framework::TextEncoding* encoding;
        std::string extension, after;
    };
    const Case cases[] = {
        {"com.example." + Repeat("x", 250), nullptr, "dat", ").dat"},
        {"com.example." + kHan90, nullptr, "dat", ").dat"},
        {"com.example." + kSmiles, &framework::TextEncoding::UTF16LE(), "txt", ", UTF-16LE).txt"},
        {"com.example." + kMixed, &framework::TextEncoding::UTF8(), "txt", ", UTF-8).txt"},
        {"com.example.short", nullptr, "dat", ").dat"},
    };
    for (const auto& c : cases) {
        const std::string name =
            writer::DataFileName(12, 0, c.uti, c.encoding, c.extension, kNameMax);
        EXPECT_TRUE(Fits(name, {"12 ('', ", c.uti, c.after})) << name;
    }
    // Index 1 is padded to 01, while 12 above needs no padding.
    EXPECT_EQ(writer::DataFileName(1, 0, "com.example.short", nullptr, "dat", kNameMax),
              "01 ('', com.example.short).dat");
}

}  // namespace
