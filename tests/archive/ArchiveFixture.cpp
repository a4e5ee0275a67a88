/*
 * Builds the archive tests' shared inputs. A gtest environment calls
 * archive::KeepImagePluginsOnThisThread once, before the first test. ImageBytes paints a white
 * image with a red and a blue quarter and encodes it with Qt. ExportStore runs the program's own
 * export under an overridden home. ReadAll collects whatever archive::ForEachClipping gives.
 */
#include "ArchiveFixture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include "archive/Images.h"
#include "store/PastelloDB.h"

namespace {

// As in the program, this thread is Qt's main one before any worker decodes an image.
class ImagePluginsOnTheMainThread : public ::testing::Environment {
    void SetUp() override { archive::KeepImagePluginsOnThisThread(); }
};
// Registered during static initialization, so the environment's SetUp runs on the main thread
// before any test; gtest takes ownership of the object.
[[maybe_unused]] const auto* const kImagePlugins =
    ::testing::AddGlobalTestEnvironment(new ImagePluginsOnTheMainThread);

}  // namespace

namespace archive_testing {

std::string ImageBytes(int width, int height, const char* format) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height / 2, Qt::red);
    // width - width / 2 covers odd sizes: for width 5 the red part is 2 wide, and the blue part
    // starts at 2 and is 3 wide.
    painter.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, Qt::blue);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(image)) << format << ": " << writer.errorString().toStdString();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void ExportStore(const std::string& home, const std::string& destination) {
    testing_support::HomeOverride homeOverride(home);
    PastelloDB db;
    std::string msg;
    ASSERT_TRUE(db.Open(msg)) << msg;
    ASSERT_TRUE(db.ExportTo(framework::GetFolderItem(destination), msg)) << msg;
}

ReadExport ReadAll(const std::filesystem::path& root) {
    ReadExport read;
    read.skipped = archive::ForEachClipping(
        root, [&](const archive::Clipping& clipping) { read.clippings.push_back(clipping); });
    return read;
}

}  // namespace archive_testing
