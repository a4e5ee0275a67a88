#include <gtest/gtest.h>

#include "types/OSTypeUtilities.h"
#include "writer/DataFileName.h"

using framework::TextEncoding;
using OSTypeUtilities::OSType;
using writer::DataFileName;

TEST(DataFileName, IsBuiltFromItsPieces) {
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
    };
    for (const auto& c : cases)
        EXPECT_EQ(DataFileName(c.number, c.scrap, c.uti, c.encoding, c.extension, 255), c.name);
}
