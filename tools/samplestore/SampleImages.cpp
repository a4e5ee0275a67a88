#include "samplestore/SampleImages.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <stdexcept>

namespace samplestore {
namespace {

QColor RandomColor(Random& random) {
    const auto channel = [&] { return static_cast<int>(random.Below(256)); };
    return QColor(channel(), channel(), channel());
}

QImage Draw(Random& random, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(RandomColor(random));
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    for (int shape = 0, shapes = static_cast<int>(random.Between(1, 6)); shape < shapes; ++shape) {
        painter.setBrush(RandomColor(random));
        const QRect rect(static_cast<int>(random.Below(static_cast<uint64_t>(width))),
                         static_cast<int>(random.Below(static_cast<uint64_t>(height))),
                         static_cast<int>(random.Between(1, static_cast<size_t>(width))),
                         static_cast<int>(random.Between(1, static_cast<size_t>(height))));
        if (random.OneIn(2))
            painter.drawEllipse(rect);
        else
            painter.drawRect(rect);
    }
    return image;
}

std::string Encode(const QImage& image, PictureFormat format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format == PictureFormat::TIFF ? "tiff" : "png");
    if (!writer.write(image))
        throw std::runtime_error(
            "cannot encode a sample picture: " + writer.errorString().toStdString() +
            " (is the TIFF image plug-in installed?)");
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

}  // namespace

std::string Picture(Random& stream, PictureFormat format, std::size_t bytes) {
    // One number of the store's stream seeds the picture, so that the clippings after it do
    // not depend on how many numbers drawing it takes.
    Random random(stream.Next());
    int width = static_cast<int>(random.Between(16, 256));
    int height = static_cast<int>(random.Between(16, 256));
    const QImage image = Draw(random, width, height);
    // A TIFF is written uncompressed: 4 bytes a pixel and a few hundred for its header.
    while (format == PictureFormat::TIFF && (width > 1 || height > 1) &&
           static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4 + 400 > bytes) {
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
    }
    std::string encoded = Encode(image.scaled(width, height), format);
    // Smaller until it fits; a picture keeps its look, only its scale changes.
    while (encoded.size() > bytes && (width > 1 || height > 1)) {
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
        encoded = Encode(image.scaled(width, height), format);
    }
    if (encoded.size() < bytes) random.AppendNoise(encoded, bytes - encoded.size());
    return encoded;
}

}  // namespace samplestore
