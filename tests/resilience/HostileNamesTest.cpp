// Store text that reaches file names: path separators, NUL bytes, "..", overlong names and
// bytes that are not UTF-8. Each name stays one entry inside the destination, or the run
// ends with the export's message; nothing is written outside the chosen folder.

#include <gtest/gtest.h>

#include "ConverterRun.h"
#include "support/TestStore.h"

using namespace resilience;
using namespace std::string_literals;
using testing_support::ListTree;
using testing_support::TestStore;

namespace {

struct NameCase {
    const char* label;
    std::string project;
    std::string clipping;
    std::string type;
    std::string application;
    std::string message;  // empty: the export completes
    std::string tree;     // the destination two levels deep
};

class HostileNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(HostileNameTest, StaysInsideTheDestination) {
    const NameCase& name = GetParam();
    Sandbox box;
    {
        TestStore store(box.StorePath());
        const auto clipping =
            store.AddClipping(store.AddProject(name.project), name.clipping, name.application);
        store.AddFlavor(clipping, name.type, "text");
    }
    EXPECT_EQ(box.RunChecked(), name.message);
    EXPECT_EQ(ListTree(box.Destination(), 2), name.tree);
}

const std::string kText = "public.utf8-plain-text";
const std::string kLong(300, 'n');

INSTANTIATE_TEST_SUITE_P(
    Names, HostileNameTest,
    ::testing::Values(
        NameCase{"Separators", "../escape", "../escape", kText, "App", "",
                 "\u2022.-escape.snipset/\n\u2022.-escape.snipset/01 (\"..:escape\").snipping/\n"},
        NameCase{"DotDot", "..", "..", kText, "App", "",
                 "\u2022..snipset/\n\u2022..snipset/01 (\"..\").snipping/\n"},
        NameCase{"NulInProject", "a\0/../b"s, "c", kText, "App", "Can't create snipset folder", ""},
        NameCase{"NulInClipping", "Work", "a\0/../b"s, kText, "App", "Can't create snipping folder",
                 "Work.snipset/\n"},
        // Cut to the 255 bytes of a name, suffix and quotes kept whole.
        NameCase{"LongProject", kLong, "c", kText, "App", "",
                 std::string(247, 'n') + ".snipset/\n" + std::string(247, 'n') +
                     ".snipset/01 (\"c\").snipping/\n"},
        NameCase{"LongClipping", "Work", kLong, kText, "App", "",
                 "Work.snipset/\nWork.snipset/01 (\"" + std::string(239, 'n') + "\").snipping/\n"},
        NameCase{"NotUTF8", "\xff\xfe/\xc0", "\xff/\xfe", kText, "\xc0\xff", "",
                 "\ufffd\ufffd-\ufffd.snipset/\n\ufffd\ufffd-\ufffd.snipset/01 "
                 "(\"\ufffd:\ufffd\").snipping/\n"},
        NameCase{"HostileTypeAndApplication", "Work", "c", "../../escape\0/x"s, "a\0/../b"s, "",
                 "Work.snipset/\nWork.snipset/01 (\"c\").snipping/\n"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
