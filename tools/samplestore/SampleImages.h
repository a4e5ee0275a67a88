#pragma once
// Real pictures for sample stores, drawn and encoded with Qt: each decodes in any image
// reader, so that what reads images from an export (thumbnails, imports) is exercised.

#include <cstddef>
#include <string>

#include "samplestore/Random.h"

namespace samplestore {

enum class PictureFormat { TIFF, PNG };

// A picture of a random size (up to 256 pixels a side) with a random background and a few
// shapes, encoded in `format`, then filled up with noise after its end to exactly `bytes`:
// readers stop at the picture's end. When even a one-pixel picture needs more than `bytes`,
// the picture is returned as it is, longer than asked.
// Takes one number from `random`.
std::string Picture(Random& random, PictureFormat format, std::size_t bytes);

}  // namespace samplestore
