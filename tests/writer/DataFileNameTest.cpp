/*
 * Checks that DataFileName builds a flavor file's name from a number, a four-byte scrap code, a
 * UTI, an optional encoding and an extension within a length limit. It also checks that
 * ParseDataFileName reads such a name back into its pieces, or refuses a name of another shape.
 * The round-trip test compares parsed parts with the inputs. The fitted test has the UTI cut to
 * fit 60 bytes. The last test lists names just one step away from valid ones.
 */
#include <gtest/gtest.h>

#include "types/OSTypeUtilities.h"
#include "writer/DataFileName.h"

using framework::TextEncoding;
using OSTypeUtilities::OSType;
using writer::DataFileName;
using writer::DataFileNameParts;
using writer::ParseDataFileName;

// Each name is built from its pieces, and read back into the same pieces.
TEST(DataFileName, IsBuiltFromItsPiecesAndReadBack) {
    // The number is printed with at least two digits (1 gives "01", 100 gives "100"). A null
    // encoding leaves the third piece out of the name.
    struct Case {
        int number;
        std::int32_t scrap;
        std::string uti;
        const TextEncoding* encoding;
        std::string extension;
        std::string name;
    };
    const Case cases[] = {
        {1, OSType("utf8"), "public.utf8-plain-text", &TextEncoding::UTF8(), "txt",
         "01 ('utf8', public.utf8-plain-text, UTF-8).txt"},
        {2, OSType("TIFF"), "public.tiff", nullptr, "tiff", "02 ('TIFF', public.tiff).tiff"},
        {3, OSType("RTF "), "public.rtf", nullptr, "rtf", "03 ('RTF ', public.rtf).rtf"},
        {10, OSType("ut16"), "public.utf16-external-plain-text", &TextEncoding::UTF16LE(), "txt",
         "10 ('ut16', public.utf16-external-plain-text, UTF-16LE).txt"},
        {100, 0, "com.example.thing", nullptr, "dat", "100 ('', com.example.thing).dat"},
        // A control byte shows the code in hexadecimal; a byte beyond ASCII as its MacRoman
        // character.
        {4, 0x54455801, "dyn.x", nullptr, "dat", "04 ('$54455801', dyn.x).dat"},
        {5, static_cast<std::int32_t>(0xA9616263), "com.example.c", nullptr, "dat",
         "05 ('\u00A9abc', com.example.c).dat"},
        // Pieces that hold the separators of the name itself.
        {6, OSType("a', "), "com.example.(odd), x).y", &TextEncoding::MacRoman(), "txt",
         "06 ('a', ', com.example.(odd), x).y, macintosh).txt"},
        {7, OSType("$ABC"), "public.utf16-plain-text", &TextEncoding::UTF16(), "txt",
         "07 ('$ABC', public.utf16-plain-text, UTF-16).txt"},
    };
    for (const auto& c : cases) {
        // Every case fits within the limit of 255, so nothing is cut here.
        EXPECT_EQ(DataFileName(c.number, c.scrap, c.uti, c.encoding, c.extension, 255), c.name);
        // The expected parts hold the encoding's internet name, so parsing case 10 must give
        // "UTF-16LE", and an empty string where no encoding was written.
        const DataFileNameParts parts{c.number, OSType(c.scrap, true), c.uti,
                                      c.encoding ? c.encoding->InternetName() : "", c.extension};
        EXPECT_EQ(ParseDataFileName(c.name), parts) << c.name;
    }
}

TEST(DataFileName, ReadsAFittedNameWithItsUTICut) {
    const std::string uti = "com.example." + std::string(300, 'x');
    // "com.example." plus 300 x's is 312 bytes, far over the limit of 60, so the UTI must be
    // shortened.
    const std::string name = DataFileName(1, OSType("utf8"), uti, &TextEncoding::UTF8(), "txt", 60);
    const auto parts = ParseDataFileName(name);
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->encoding, "UTF-8");
    EXPECT_EQ(parts->extension, "txt");
    // Only the UTI may be cut; what is left of it must be the start of the original.
    EXPECT_TRUE(uti.starts_with(parts->uti));
}

// ParseDataFileName must give an empty result for each, the empty name included.
TEST(DataFileName, OtherNamesAreNotDataFileNames) {
    for (const char* name : {
             "properties.json", "alias record", "",
             "1 ('utf8', public.utf8-plain-text, UTF-8).txt",  // one digit
             "01('utf8', public.utf8-plain-text).txt",         // no blank
             "01 ('utf', public.utf8-plain-text).txt",         // three characters
             "01 ('$5445580', dyn.x).dat",                     // seven hexadecimal digits
             "01 ('utf8', ).txt",                              // no UTI
             "01 ('utf8', public.data).",                      // no extension
             "01 ('utf8', public.data)",                       // no ")."
             "99999999999999999999 ('', public.data).dat",     // a number beyond int
         })
        EXPECT_FALSE(ParseDataFileName(name)) << name;
}
