#pragma once
// The image flavors of a clipping, decoded with Qt's image plug-ins (TIFF through the
// image-formats plug-in) and written again as PNG or JPEG. Nothing here decodes by hand; an image
// the plug-ins cannot read, or one that would take more memory than kDecodeLimitMB to
// decode, simply gives nothing.

#include <filesystem>
#include <optional>
#include <string>

#include "archive/ExportFolder.h"

namespace archive {

inline constexpr int kThumbnailSide = 256;
inline constexpr int kDecodeLimitMB = 256;

// Qt takes the first thread that uses it for its main thread, and gives that thread the image
// plug-ins it loads, which stay loaded until the process exits. Images are decoded on worker
// threads, which end long before: plug-ins given to one of them are unloaded at exit with what
// went with that thread. So the thread that runs until the end, the process's main thread,
// calls this first, before any image is decoded; once Qt has a main thread, it changes nothing.
void KeepImagePluginsOnThisThread();

// True for a TIFF, PNG, JPEG or GIF flavor.
bool IsImage(const ClippingFile& file);

// The image in `file` as PNG bytes; nothing when it does not decode.
std::optional<std::string> PngOf(const std::filesystem::path& file);

struct ImageSize {
    int width = 0, height = 0;
};

// The size of the image whose file holds `bytes`, as it is shown (turned as its header says),
// read from its header alone; nothing when it is no image the plug-ins know.
std::optional<ImageSize> ImageSizeOf(const std::string& bytes);

struct Thumbnail {
    std::string bytes;
    const char* extension;  // "png" or "jpg"
};

// The image whose file holds `bytes`, at most kThumbnailSide pixels on its longer side: a
// PNG or JPEG that fits already is given as it is, once it has decoded; any other is
// scaled down (never up) and written as JPEG, or as PNG when it has an alpha channel.
// Nothing when it does not decode. Safe to call on several threads at once.
std::optional<Thumbnail> ThumbnailOf(std::string bytes);

}  // namespace archive
