#include <gtest/gtest.h>

#include <QImage>

#include "ArchiveFixture.h"
#include "archive/Images.h"

using archive::ClippingFile;
using archive::IsImage;
using archive::PngOf;
using archive::Thumbnail;
using archive_testing::ImageBytes;
using testing_support::TempFolder;
using testing_support::WriteFile;

namespace {

QImage Decoded(const std::string& png) {
    return QImage::fromData(reinterpret_cast<const uchar*>(png.data()),
                            static_cast<int>(png.size()), "PNG");
}

TEST(Images, ImageFlavorsAreTheFourFormats) {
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
        const auto thumbnail = Thumbnail(path);
        ASSERT_TRUE(thumbnail) << format;
        EXPECT_EQ(Decoded(*thumbnail).size(), QSize(256, 128)) << format;
    }
    // A small image keeps its size. Qt writes no GIF, so that one is a one-pixel GIF by hand.
    WriteFile(folder.Path() + "/small.png", ImageBytes(10, 40, "png"));
    EXPECT_EQ(Decoded(*Thumbnail(folder.Path() + "/small.png")).size(), QSize(10, 40));
    WriteFile(folder.Path() + "/pixel.gif",
              std::string("GIF89a\x01\0\x01\0\x80\0\0\xFF\xFF\xFF\0\0\0,\0\0\0\0\x01\0\x01\0\0"
                          "\x02\x02\x44\x01\0;",
                          35));
    EXPECT_EQ(Decoded(*Thumbnail(folder.Path() + "/pixel.gif")).size(), QSize(1, 1));
}

TEST(Images, WhatDoesNotDecodeGivesNothing) {
    TempFolder folder;
    const std::string tiff = ImageBytes(50, 50, "tiff");
    const std::pair<const char*, std::string> cases[] = {
        {"random.tiff", std::string("II*\0\x08\0\0\0", 8) + std::string(200, '\x5A')},
        {"cut.tiff", tiff.substr(0, tiff.size() / 3)},
        {"empty.png", ""},
    };
    for (const auto& [name, bytes] : cases) {
        WriteFile(folder.Path() + "/" + name, bytes);
        EXPECT_FALSE(PngOf(folder.Path() + "/" + name)) << name;
        EXPECT_FALSE(Thumbnail(folder.Path() + "/" + name)) << name;
    }
    EXPECT_FALSE(PngOf(folder.Path() + "/missing.png"));
}

}  // namespace
