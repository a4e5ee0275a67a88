/*
 * Tests WritePropertiesFile, which writes properties.json for one clipping row into a clipping
 * folder. The fixture adds a clipping to a temporary store and fetches its row with the chosen
 * columns. It then writes the file and reads the text back. Expected builds the exact text from
 * the name members, the application name and the type. The tests cover replacing a longer old
 * file, NULL and missing columns, JSON escaping, and how the file URL and the typed flag choose
 * the type. They also cover the two ways of failing: an exception before writing, and a false
 * return with a message.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "WriterFixture.h"
#include "writer/PropertiesFile.h"

using writertest::ReadFile;

namespace {

struct PropertiesFile : ::testing::Test {
    writertest::StoreFixture fixture;
    testing_support::TempFolder folder;
    // Starts as "untouched" so a test can tell whether the writer set a failure message.
    std::string msg = "untouched";

    // The application defaults to "y", so most expectations share one AppName.
    long long Clipping(const std::string& name, const std::string& application = "y") {
        return fixture.store.AddClipping(std::nullopt, name, application);
    }
    // Writes the properties file for the clipping and gives its text.
    std::string Write(long long clipping, std::string_view fileURL = "", bool typed = false,
                      std::string_view columns = "*") {
        // The columns argument decides which ZTRANSACTION columns the row holds, so a test can
        // leave out ZNAME or ZAPPLICATION.
        EXPECT_TRUE(writer::WritePropertiesFile(writer::ClippingFolder(*folder.Item()),
                                                *fixture.Row(clipping, columns), fileURL, typed,
                                                msg));
        // A successful write must leave the message as it was.
        EXPECT_EQ(msg, "untouched");
        return ReadFile(folder.Path() + "/properties.json");
    }
};

// nameMembers is either empty or holds the name and previewStyle lines with their trailing commas;
// metaInfo and type always follow. Expected("", "", 1) is the object with only an empty AppName
// and type 1.
std::string Expected(std::string_view nameMembers, std::string_view app, int type) {
    return "{\n" + std::string(nameMembers) + "  \"metaInfo\":{\n    \"AppName\":\"" +
           std::string(app) + "\"\n  },\n  \"type\":" + std::to_string(type) + "\n}";
}

}  // namespace

TEST_F(PropertiesFile, TextIsExactAndReplacesAnOldFile) {
    const auto clipping = Clipping("Notes", "/Applications/TextEdit.app");
    testing_support::WriteFile(folder.Path() + "/properties.json",
                               "an older and longer text, which must not show at the end");
    // Each slash in the application path comes out escaped as "\/".
    EXPECT_EQ(Write(clipping), Expected("  \"name\":\"Notes\",\n  \"previewStyle\":2,\n",
                                        R"(\/Applications\/TextEdit.app)", 1));
}

TEST_F(PropertiesFile, NullTextsAreEmptyAndAMissingNameColumnLeavesOutNameAndStyle) {
    const auto clipping = Clipping("x");
    fixture.store.Execute("UPDATE ZTRANSACTION SET ZNAME=NULL, ZAPPLICATION=NULL");
    EXPECT_EQ(Write(clipping), Expected("  \"name\":\"\",\n  \"previewStyle\":2,\n", "", 1));
    // A NULL name still gives "name":"", but with no ZNAME column selected, both name and
    // previewStyle disappear.
    EXPECT_EQ(Write(clipping, "", false, "Z_PK, ZAPPLICATION"), Expected("", "", 1));
}

TEST_F(PropertiesFile, NameIsEscapedAndNonLatinTextStaysRaw) {
    const auto clipping = Clipping("a\"b\\c\td\ne/f\x01g 日本");
    EXPECT_EQ(
        Write(clipping),
        Expected("  \"name\":\"a\\\"b\\\\c\\td\\ne\\/f\\u0001g 日本\",\n  \"previewStyle\":2,\n",
                 "y", 1));
}

TEST_F(PropertiesFile, TypeIsTwoOnlyForAFileURLWithoutTypedFlavors) {
    const auto clipping = Clipping("x");
    const std::string nameMembers = "  \"name\":\"x\",\n  \"previewStyle\":2,\n";
    // Type 2 needs a non-empty file URL and typed false; a typed flavor, or no URL, gives 1.
    EXPECT_EQ(Write(clipping, "file:///tmp/a", false), Expected(nameMembers, "y", 2));
    EXPECT_EQ(Write(clipping, "file:///tmp/a", true), Expected(nameMembers, "y", 1));
    EXPECT_EQ(Write(clipping, "", true), Expected(nameMembers, "y", 1));
}

TEST_F(PropertiesFile, MissingApplicationColumnRaisesBeforeWriting) {
    const auto clipping = Clipping("x");
    // Without ZAPPLICATION the writer throws NilObjectException, and neither sets msg nor creates
    // the file.
    EXPECT_THROW(writer::WritePropertiesFile(writer::ClippingFolder(*folder.Item()),
                                             *fixture.Row(clipping, "Z_PK, ZNAME"), "", false, msg),
                 framework::NilObjectException);
    EXPECT_EQ(msg, "untouched");
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "/properties.json"));
}

TEST_F(PropertiesFile, FolderThatCannotTakeTheFileFails) {
    const auto clipping = Clipping("x");
    // A folder that does not exist makes the write return false with its fixed message, with no
    // exception.
    const auto gone = folder.Item()->Child("no such folder");
    EXPECT_FALSE(writer::WritePropertiesFile(writer::ClippingFolder(*gone), *fixture.Row(clipping),
                                             "", false, msg));
    EXPECT_EQ(msg, "Failed to write properties file");
}
