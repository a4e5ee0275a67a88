/*
 * Checks the image helpers. They decide which UTIs count as images. TIFF, PNG and JPEG must
 * convert to PNG at full size. Thumbnails must fit a 256-pixel side, and small PNG and JPEG are
 * kept byte for byte. Undecodable or missing input must give no value.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "ArchiveFixture.h"
#include "archive/Images.h"

using archive::ClippingFile;
using archive::IsImage;
using archive::PngOf;
using archive::ThumbnailOf;
using archive_testing::ImageBytes;
using testing_support::TempFolder;
using testing_support::WriteFile;

namespace {

// Decodes with Qt in the given format, or lets Qt detect the format when it is nullptr. A failure
// gives a null QImage, whose size then fails the comparison.
QImage Decoded(const std::string& bytes, const char* format = "PNG") {
    return QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()),
                            static_cast<int>(bytes.size()), format);
}

TEST(Images, ImageFlavorsAreTheFourFormats) {
    // The match ignores case, but a longer UTI ("public.tiff2") and the general "public.image" are
    // not images.
    for (const char* uti :
         {"public.tiff", "public.png", "public.jpeg", "com.compuserve.gif", "PUBLIC.TIFF"})
        EXPECT_TRUE(IsImage(ClippingFile{"f", uti, {}, {}, 0})) << uti;
    for (const char* uti : {"", "public.image", "com.adobe.pdf", "public.tiff2"})
        EXPECT_FALSE(IsImage(ClippingFile{"f", uti, {}, {}, 0})) << uti;
}

TEST(Images, EachFormatDecodesToPngAndThumbnailsFitTheirSide) {
    TempFolder folder;
    for (const char* format : {"tiff", "png", "jpeg"}) {
        const std::string path = folder.Path() + "/image." + format;
        WriteFile(path, ImageBytes(600, 300, format));
        const auto png = PngOf(path);
        ASSERT_TRUE(png) << format;
        EXPECT_EQ(Decoded(*png).size(), QSize(600, 300)) << format;
        const auto thumbnail = ThumbnailOf(ImageBytes(600, 300, format));
        ASSERT_TRUE(thumbnail) << format;
        EXPECT_STREQ(thumbnail->extension, "jpg") << format;  // opaque: JPEG
        // 600 by 300 is scaled so that its longer side is 256, keeping 2:1, which gives 256 by
        // 128.
        EXPECT_EQ(Decoded(thumbnail->bytes, "JPEG").size(), QSize(256, 128)) << format;
    }
}

TEST(Images, SmallPngAndJpegAreTheirOwnThumbnailsAndOthersAreConverted) {
    // Qt writes no GIF, so that one is a one-pixel GIF by hand.
    const std::string gif(
        "GIF89a\x01\0\x01\0\x80\0\0\xFF\xFF\xFF\0\0\0,\0\0\0\0\x01\0\x01\0\0"
        "\x02\x02\x44\x01\0;",
        35);
    // A transparent image stays PNG. 300 by 20 scales to 256 by 17, since 20 × 256 / 300 is 17.07.
    QImage transparent(300, 20, QImage::Format_ARGB32);
    transparent.fill(Qt::transparent);
    QByteArray transparentPng;
    QBuffer buffer(&transparentPng);
    buffer.open(QIODevice::WriteOnly);
    transparent.save(&buffer, "PNG");
    const struct {
        const char* what;
        std::string bytes;
        const char* extension;
        QSize size;
        bool asItIs;
    } cases[] = {
        {"small png", ImageBytes(10, 40, "png"), "png", {10, 40}, true},
        {"small jpeg", ImageBytes(256, 100, "jpeg"), "jpg", {256, 100}, true},
        {"small tiff", ImageBytes(10, 40, "tiff"), "jpg", {10, 40}, false},
        {"gif", gif, "jpg", {1, 1}, false},
        {"big transparent png", transparentPng.toStdString(), "png", {256, 17}, false},
    };
    for (const auto& c : cases) {
        const auto thumbnail = ThumbnailOf(c.bytes);
        ASSERT_TRUE(thumbnail) << c.what;
        EXPECT_STREQ(thumbnail->extension, c.extension) << c.what;
        EXPECT_EQ(Decoded(thumbnail->bytes, nullptr).size(), c.size) << c.what;
        EXPECT_EQ(thumbnail->bytes == c.bytes, c.asItIs) << c.what;
    }
}

TEST(Images, WhatDoesNotDecodeGivesNothing) {
    TempFolder folder;
    const std::string tiff = ImageBytes(50, 50, "tiff");
    // Data with a header and nothing valid after it, a cut TIFF, an empty file and a cut PNG. Both
    // the path call and the bytes call must give nothing.
    const std::pair<const char*, std::string> cases[] = {
        {"random.tiff", std::string("II*\0\x08\0\0\0", 8) + std::string(200, '\x5A')},
        {"cut.tiff", tiff.substr(0, tiff.size() / 3)},
        {"empty.png", ""},
        {"cut.png", ImageBytes(50, 50, "png").substr(0, 60)},
    };
    for (const auto& [name, bytes] : cases) {
        WriteFile(folder.Path() + "/" + name, bytes);
        EXPECT_FALSE(PngOf(folder.Path() + "/" + name)) << name;
        EXPECT_FALSE(ThumbnailOf(bytes)) << name;
    }
    EXPECT_FALSE(PngOf(folder.Path() + "/missing.png"));
}

}  // namespace
