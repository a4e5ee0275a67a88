#pragma once
// The image flavors of a clipping, decoded with Qt's image plug-ins (TIFF through the
// image-formats plug-in) and written again as PNG. Nothing here decodes by hand; an image
// the plug-ins cannot read, or one that would take more memory than kDecodeLimitMB to
// decode, simply gives nothing.

#include <filesystem>
#include <optional>
#include <string>

#include "archive/ExportFolder.h"

namespace archive {

inline constexpr int kThumbnailSide = 256;
inline constexpr int kDecodeLimitMB = 256;

// True for a TIFF, PNG, JPEG or GIF flavor.
bool IsImage(const ClippingFile& file);

// The image in `file` as PNG bytes; nothing when it does not decode.
std::optional<std::string> PngOf(const std::filesystem::path& file);

// The image scaled down to at most kThumbnailSide pixels on its longer side (never up), as
// PNG bytes; nothing when it does not decode.
std::optional<std::string> Thumbnail(const std::filesystem::path& file);

}  // namespace archive
