// The clipping writer end to end: stored flavors through the system clipboard into files.

#include <gtest/gtest.h>

#include <filesystem>

#include "WriterFixture.h"
#include "platform/pasteboard/PasteboardServer.h"
#include "types/StoredTypeDecoding.h"
#include "wrappers/CarbonPasteboard.h"
#include "writer/FlavorFiles.h"
#include "writer/PublishFlavors.h"
#include "writer/WriteClipping.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ListTree;
using writertest::ReadFile;

// "Hello" in UTF-16 little-endian is two bytes per character with no byte-order mark. The UTF-16LE
// flavor file adds FF FE in front.
const std::string kHelloUTF16LE("H\0e\0l\0l\0o\0", 10);

// Each test gets its own store and temporary folder, and a message that shows whether
// writeClipping reported a failure.
struct WriteClipping : ::testing::Test {
    writertest::StoreFixture fixture;
    testing_support::TempFolder folder;
    std::string msg = "untouched";

    // A run decodes its sample types before the first clipping; so does every test here.
    WriteClipping() { types::testTypeConversion(); }

    long long Clipping() { return fixture.store.AddClipping(std::nullopt, "Clip", "TextEdit"); }
    bool Write(long long clipping) { return Write(clipping, folder.Item()); }
    // Selects the clipping's flavor rows by ZTRANSACTION and passes them, with the clipping's row,
    // to writeClipping, which writes into target. The one-argument form writes into the test's own
    // folder.
    bool Write(long long clipping, framework::Ref<framework::FolderItem> target) {
        const auto flavorRows =
            fixture.db->SQLSelect("SELECT * FROM ZPASTEBOARD WHERE ZTRANSACTION=?", {clipping});
        return writer::writeClipping(target, fixture.Row(clipping), flavorRows, msg);
    }
    std::string File(const std::string& name) const { return ReadFile(folder.Path() + "/" + name); }
    // Gives the single character after "type": in properties.json, such as "1" or "2", or "" when
    // the key is missing. It reads one character only, which is enough because every type here is
    // one digit.
    std::string Type() const {
        const std::string text = File("properties.json");
        const auto at = text.find("\"type\":");
        return at == std::string::npos ? "" : text.substr(at + 7, 1);
    }
};

TEST_F(WriteClipping, PlainTextGetsItsFileTheSystemsTranslationsAndTheProperties) {
    const auto clipping = Clipping();
    fixture.store.AddFlavor(clipping, "public.utf8-plain-text", "Hello");
    ASSERT_TRUE(Write(clipping));
    EXPECT_EQ(msg, "untouched");
    // One stored UTF-8 flavor gives four files. The other three are the clipboard's UTF-16, UTF-16
    // with byte-order mark, and MacRoman versions of it, numbered after the original.
    EXPECT_EQ(ListTree(folder.Path()),
              "01 ('utf8', public.utf8-plain-text, UTF-8).txt\n"
              "02 ('utxt', public.utf16-plain-text, UTF-16).txt\n"
              "03 ('ut16', public.utf16-external-plain-text, UTF-16LE).txt\n"
              "04 ('TEXT', com.apple.traditional-mac-plain-text, macintosh).txt\n"
              "properties.json\n");
    EXPECT_EQ(File("01 ('utf8', public.utf8-plain-text, UTF-8).txt"), "Hello");
    EXPECT_EQ(File("02 ('utxt', public.utf16-plain-text, UTF-16).txt"), kHelloUTF16LE);
    EXPECT_EQ(File("03 ('ut16', public.utf16-external-plain-text, UTF-16LE).txt"),
              "\xFF\xFE" + kHelloUTF16LE);
    EXPECT_EQ(File("04 ('TEXT', com.apple.traditional-mac-plain-text, macintosh).txt"), "Hello");
    EXPECT_EQ(File("properties.json"),
              "{\n  \"name\":\"Clip\",\n  \"previewStyle\":2,\n  \"metaInfo\":{\n"
              "    \"AppName\":\"TextEdit\"\n  },\n  \"type\":1\n}");
}

TEST_F(WriteClipping, WithTIFFOnlyTIFFOfTheImagesAndNoEmptyFlavorsAreWritten) {
    const auto clipping = Clipping();
    fixture.store.AddFlavor(clipping, "public.png", "\x89PNG");
    fixture.store.AddFlavor(clipping, "com.example.empty", "");
    const auto nullFlavor = fixture.store.AddFlavor(clipping, "com.example.null", "x");
    fixture.store.Execute("UPDATE ZPASTEBOARD SET ZCONTENTS=NULL WHERE Z_PK=" +
                          std::to_string(nullFlavor));
    const std::string tiff("MM\0*", 4);
    fixture.store.AddFlavor(clipping, "NSTIFFPboardType", tiff);  // a legacy type name
    fixture.store.AddFlavor(clipping, "public.jpeg", "\xFF\xD8");
    fixture.store.AddFlavor(clipping, "com.apple.rjpeg", "\xFF\xD8");
    fixture.store.AddFlavor(clipping, "com.example.thing", "?");
    // With a TIFF present, the PNG, JPEG and rjpeg flavors are skipped, and the empty and NULL
    // flavors give no file. The legacy NSTIFFPboardType row comes out as public.tiff with code
    // 'TIFF'.
    ASSERT_TRUE(Write(clipping));
    EXPECT_EQ(ListTree(folder.Path()),
              "01 ('TIFF', public.tiff).tiff\n"
              "02 ('', com.example.thing).dat\n"
              "properties.json\n");
    EXPECT_EQ(File("01 ('TIFF', public.tiff).tiff"), tiff);
}

// Without TIFF nothing stands for the picture: every image flavor is written, with its own
// extension.
TEST_F(WriteClipping, WithoutTIFFEveryImageFlavorIsWritten) {
    const auto clipping = Clipping();
    fixture.store.AddFlavor(clipping, "public.png", "\x89PNG");
    fixture.store.AddFlavor(clipping, "public.jpeg", "\xFF\xD8");
    fixture.store.AddFlavor(clipping, "com.compuserve.gif", "GIF89a");
    fixture.store.AddFlavor(clipping, "com.apple.rjpeg", "\xFF\xD8r");
    ASSERT_TRUE(Write(clipping));
    // Files are numbered in the order the flavors were stored. rjpeg has no known code or
    // extension, so it gets '' and .dat.
    EXPECT_EQ(ListTree(folder.Path()),
              "01 ('PNGf', public.png).png\n"
              "02 ('JPEG', public.jpeg).jpg\n"
              "03 ('GIFf', com.compuserve.gif).gif\n"
              "04 ('', com.apple.rjpeg).dat\n"
              "properties.json\n");
    EXPECT_EQ(File("01 ('PNGf', public.png).png"), "\x89PNG");
    EXPECT_EQ(File("03 ('GIFf', com.compuserve.gif).gif"), "GIF89a");
}

TEST_F(WriteClipping, AFileURLBringsItsAliasRecordAndTypeTwo) {
    testing_support::TempFolder elsewhere;
    const std::string target = elsewhere.Path() + "/target file.txt";
    testing_support::WriteFile(target, "x");
    const std::string url = "file://" + elsewhere.Path() + "/target%20file.txt";
    const auto clipping = Clipping();
    fixture.store.AddFlavor(clipping, "public.file-url", "file:///no/such/file");
    fixture.store.AddFlavor(clipping, "public.file-url", url);    // the later one counts
    fixture.store.AddFlavor(clipping, "com.example.thing", "?");  // extension dat: not typed
    ASSERT_TRUE(Write(clipping));
    // Only one furl file appears, holding the later URL. The alias record exists because that URL
    // names a file that is there.
    EXPECT_EQ(ListTree(folder.Path()),
              "01 ('furl', public.file-url, UTF-8).txt\n"
              "02 ('', com.example.thing).dat\n"
              "alias record\n"
              "properties.json\n");
    EXPECT_EQ(File("01 ('furl', public.file-url, UTF-8).txt"), url);
    const std::string record = File("alias record");
    const std::string name = "target file.txt";
    // Byte 50 of the record gives the length of the name that starts at byte 51. "target file.txt"
    // is 15 bytes, so the record must be longer than 66 bytes before the substring is taken.
    ASSERT_GT(record.size(), 50u + 1 + name.size());
    EXPECT_EQ(record.substr(51, static_cast<unsigned char>(record[50])), name);
    // Type 2, because a file URL is present and the only other flavor, a .dat file, is not typed.
    EXPECT_EQ(Type(), "2");
}

// A URL that names no item gives no alias record; "type" does not depend on the record.
TEST_F(WriteClipping, FileURLsWithoutAnItem) {
    struct Case {
        std::string url;
        std::string otherType;
        std::string type;
    };
    // Each case writes into a fresh folder. Type drops to 1 only when a typed flavor such as UTF-8
    // text comes with the URL, whether or not the URL is well formed.
    const Case cases[] = {
        {"file:///no/such/file", "", "2"},
        {"file:///no/such/file", "public.utf8-plain-text", "1"},  // txt is a file type
        {"not a url", "", "2"},
    };
    for (const auto& c : cases) {
        testing_support::TempFolder clippingFolder;
        const auto clipping = Clipping();
        fixture.store.AddFlavor(clipping, "public.file-url", c.url);
        if (!c.otherType.empty()) fixture.store.AddFlavor(clipping, c.otherType, "text");
        ASSERT_TRUE(Write(clipping, clippingFolder.Item())) << c.url;
        const std::string properties = ReadFile(clippingFolder.Path() + "/properties.json");
        EXPECT_NE(properties.find("\"type\":" + c.type), std::string::npos) << c.url;
        EXPECT_FALSE(fs::exists(clippingFolder.Path() + "/alias record")) << c.url;
    }
}

// Even a clipping with no flavors gets properties.json, with type 1.
TEST_F(WriteClipping, AClippingWithoutFlavorsGetsItsPropertiesFile) {
    ASSERT_TRUE(Write(Clipping()));
    EXPECT_EQ(ListTree(folder.Path()), "properties.json\n");
    EXPECT_EQ(Type(), "1");
}

TEST_F(WriteClipping, FailedWritesStopTheClippingWithTheirMessage) {
    const auto clipping = Clipping();
    fixture.store.AddFlavor(clipping, "com.example.first", "1");
    fixture.store.AddFlavor(clipping, "com.example.second", "2");
    // A folder in the place of the second file: it cannot be replaced by a file.
    fs::create_directories(folder.Path() + "/02 ('', com.example.second).dat/in the way");

    // Into a folder that does not exist, the first flavor file already fails, so the message names
    // 01.
    EXPECT_FALSE(Write(clipping, folder.Item()->Child("gone")));
    EXPECT_EQ(msg, "Failed to write 01");

    // Here 01 is written and 02 fails on the directory in its place. No properties.json follows,
    // so writing stops at the first failure.
    EXPECT_FALSE(Write(clipping));
    EXPECT_EQ(msg, "Failed to write 02");
    EXPECT_EQ(ListTree(folder.Path()),
              "01 ('', com.example.first).dat\n02 ('', com.example.second).dat/\n"
              "02 ('', com.example.second).dat/in the way/\n");
}

TEST_F(WriteClipping, FailedAliasRecordOrPropertiesFile) {
    const std::string target = folder.Path() + "/target";
    testing_support::WriteFile(target, "x");
    const auto withURL = Clipping();
    fixture.store.AddFlavor(withURL, "public.file-url", "file://" + target);
    fs::create_directories(folder.Path() + "/alias record/in the way");
    // The blocked alias record stops the clipping before properties.json is written.
    EXPECT_FALSE(Write(withURL));
    EXPECT_EQ(msg, "Failed to write alias record");
    EXPECT_FALSE(fs::exists(folder.Path() + "/properties.json"));

    msg = "untouched";
    // With properties.json itself blocked by a directory, a clipping without flavors fails at its
    // only file.
    fs::create_directories(folder.Path() + "/properties.json/in the way");
    EXPECT_FALSE(Write(Clipping()));
    EXPECT_EQ(msg, "Failed to write properties file");
}

TEST_F(WriteClipping, AFailingFlavorStatementRaisesWithTheClipboardEmptied) {
    const auto clipping = Clipping();
    fixture.store.AddFlavor(clipping, "public.utf8-plain-text", "Hello");
    ASSERT_TRUE(Write(clipping));  // the clipboard now holds an item
    fixture.store.Execute("DROP TABLE ZPASTEBOARD");
    // With the table gone, the flavor select ends in NilObjectException rather than a false
    // return. msg stays untouched, and the clipboard, which held an item from the earlier write,
    // is left empty.
    EXPECT_THROW(Write(clipping), framework::NilObjectException);
    EXPECT_EQ(msg, "untouched");
    EXPECT_EQ(CarbonPasteboard::Clipboard()->ItemCount(), 0);
}

// Another program changes the clipboard after the writer published its item and before it
// reads back: what the clipboard then holds is exported, numbered from 01 in every item.
TEST_F(WriteClipping, AnotherProgramsItemsAreExportedPerItem) {
    const auto clipping = Clipping();
    fixture.store.AddFlavor(clipping, "public.utf8-plain-text", "Hello");
    writer::PublishStoredFlavors(fixture.db->SQLSelect(
        "SELECT * FROM ZPASTEBOARD WHERE ZTRANSACTION=" + std::to_string(clipping)));

    // A second client of the system clipboard replaces the published item with two items of its
    // own.
    const auto other = pbserver::Client::Connect("com.apple.pasteboard.clipboard");
    other->Clear();
    const auto bytes = [](std::string text) { return std::make_shared<const std::string>(text); };
    const auto first = other->AddItem().value();
    other->WriteFlavor(first, "public.file-url", bytes("file:///a"));
    other->WriteFlavor(first, "com.example.a", bytes("A"));
    const auto second = other->AddItem().value();
    other->WriteFlavor(second, "public.rtf", bytes("{\\rtf1}"));
    other->WriteFlavor(second, "public.file-url", bytes("file:///b"));

    writer::FlavorFiles written;
    const auto clipboard = CarbonPasteboard::Clipboard();
    ASSERT_TRUE(
        writer::WriteFlavorFiles(writer::ClippingFolder(*folder.Item()), *clipboard, written, msg));
    // Each item's flavors are numbered from 01 on their own, so both items give an 01 and an 02.
    // The listing is sorted by name, which mixes the two items.
    EXPECT_EQ(ListTree(folder.Path()),
              "01 ('RTF ', public.rtf).rtf\n"
              "01 ('furl', public.file-url, UTF-8).txt\n"
              "02 ('', com.example.a).dat\n"
              "02 ('furl', public.file-url, UTF-8).txt\n");
    // The later item's file URL is the one kept, and its RTF flavor makes the clipping typed.
    EXPECT_EQ(written.fileURLText, "file:///b");
    EXPECT_TRUE(written.typedFlavor);  // the RTF flavor
}

}  // namespace
