#include "archive/Images.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QThread>
#include <QtGlobal>
#include <mutex>

#include "platform/framework/Text.h"

namespace archive {
namespace {

// The plug-ins tell the Qt log about each image they cannot read. Here that is an expected
// outcome, which the caller hears of as nothing decoded, so it stays off standard error.
// The handler is the whole process's, and decoding may run on several threads: it is put in
// once, and drops only what comes from a thread that is decoding.
thread_local bool tDecoding = false;
QtMessageHandler gPreviousHandler = nullptr;

void DropDecodingMessage(QtMsgType type, const QMessageLogContext& context,
                         const QString& message) {
    if (!tDecoding && gPreviousHandler) gPreviousHandler(type, context, message);
}

class QuietPlugins {
public:
    QuietPlugins() {
        static std::once_flag installed;
        std::call_once(installed,
                       [] { gPreviousHandler = qInstallMessageHandler(DropDecodingMessage); });
        tDecoding = true;
    }
    ~QuietPlugins() { tDecoding = false; }
    QuietPlugins(const QuietPlugins&) = delete;
    QuietPlugins& operator=(const QuietPlugins&) = delete;
};

void Limit(QImageReader& reader) {
    reader.setAllocationLimit(kDecodeLimitMB);
    reader.setAutoTransform(true);
}

std::optional<QImage> Decode(const std::filesystem::path& file) {
    const QuietPlugins quiet;
    QImageReader reader(QFile::decodeName(file.c_str()));
    Limit(reader);
    QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    return image;
}

// `quality` is Qt's, from 0 to 100; -1 is the format's default.
std::optional<std::string> Encoded(const QImage& image, const char* format, int quality = -1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (!writer.write(image)) return std::nullopt;
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

bool Fits(const QSize& size) {
    return size.width() <= kThumbnailSide && size.height() <= kThumbnailSide;
}

}  // namespace

void KeepImagePluginsOnThisThread() {
    // Qt's record of the calling thread is made when it is first asked for; the first one
    // made is the main thread's.
    QThread::currentThread();
}

bool IsImage(const ClippingFile& file) {
    for (const char* uti : {"public.tiff", "public.png", "public.jpeg", "com.compuserve.gif"})
        if (framework::EqualsIgnoreCase(file.uti, uti)) return true;
    return false;
}

std::optional<std::string> PngOf(const std::filesystem::path& file) {
    const auto image = Decode(file);
    if (!image) return std::nullopt;
    return Encoded(*image, "png");
}

std::optional<ImageSize> ImageSizeOf(const std::string& bytes) {
    const QuietPlugins quiet;
    QBuffer buffer;
    buffer.setData(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())));
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid()) return std::nullopt;
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        return ImageSize{size.height(), size.width()};
    return ImageSize{size.width(), size.height()};
}

std::optional<Thumbnail> ThumbnailOf(std::string bytes) {
    const QuietPlugins quiet;
    QBuffer buffer;
    buffer.setData(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())));
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    Limit(reader);
    const QByteArray format = reader.format();
    QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    // Browsers show PNG and JPEG themselves: a small one needs no second encoding, which
    // is most of a thumbnail's cost.
    const bool asItIs =
        Fits(image.size()) && reader.transformation() == QImageIOHandler::TransformationNone;
    if (asItIs && format == "png") return Thumbnail{std::move(bytes), "png"};
    if (asItIs && format == "jpeg") return Thumbnail{std::move(bytes), "jpg"};
    if (!Fits(image.size()))
        image = image.scaled(kThumbnailSide, kThumbnailSide, Qt::KeepAspectRatio,
                             Qt::SmoothTransformation);
    // JPEG encodes several times faster than PNG; only transparency needs PNG.
    constexpr int kThumbnailQuality = 85;
    if (image.hasAlphaChannel()) {
        auto png = Encoded(image, "png", kThumbnailQuality);
        if (!png) return std::nullopt;
        return Thumbnail{std::move(*png), "png"};
    }
    auto jpeg = Encoded(image, "jpeg", kThumbnailQuality);
    if (!jpeg) return std::nullopt;
    return Thumbnail{std::move(*jpeg), "jpg"};
}

}  // namespace archive
