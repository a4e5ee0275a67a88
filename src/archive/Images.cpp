#include "archive/Images.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QtGlobal>

#include "platform/framework/Text.h"

namespace archive {
namespace {

// The plug-ins tell the Qt log about each image they cannot read. Here that is an expected
// outcome, which the caller hears of as nothing decoded, so it stays off standard error.
void DropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

class QuietPlugins {
public:
    QuietPlugins() : mPrevious(qInstallMessageHandler(DropMessage)) {}
    ~QuietPlugins() { qInstallMessageHandler(mPrevious); }
    QuietPlugins(const QuietPlugins&) = delete;
    QuietPlugins& operator=(const QuietPlugins&) = delete;

private:
    QtMessageHandler mPrevious;
};

std::optional<QImage> Decode(const std::filesystem::path& file) {
    const QuietPlugins quiet;
    QImageReader reader(QFile::decodeName(file.c_str()));
    reader.setAllocationLimit(kDecodeLimitMB);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    return image;
}

// `quality` is Qt's: 0 is the strongest (slowest) compression, 100 none, -1 the default.
std::optional<std::string> Png(const QImage& image, int quality = -1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(quality);
    if (!writer.write(image)) return std::nullopt;
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace

bool IsImage(const ClippingFile& file) {
    for (const char* uti : {"public.tiff", "public.png", "public.jpeg", "com.compuserve.gif"})
        if (framework::EqualsIgnoreCase(file.uti, uti)) return true;
    return false;
}

std::optional<std::string> PngOf(const std::filesystem::path& file) {
    const auto image = Decode(file);
    if (!image) return std::nullopt;
    return Png(*image);
}

std::optional<std::string> Thumbnail(const std::filesystem::path& file) {
    const auto image = Decode(file);
    if (!image) return std::nullopt;
    // Thumbnails are small and many: quick compression saves more time than it costs bytes.
    constexpr int kQuickCompression = 80;
    if (image->width() <= kThumbnailSide && image->height() <= kThumbnailSide)
        return Png(*image, kQuickCompression);
    return Png(image->scaled(kThumbnailSide, kThumbnailSide, Qt::KeepAspectRatio,
                             Qt::SmoothTransformation),
               kQuickCompression);
}

}  // namespace archive
