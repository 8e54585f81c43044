#pragma once

// Deliberately free of Qt: GraphicsMagick's headers and Qt's do not meet in
// one translation unit.

#include <cstddef>
#include <string>
#include <vector>

namespace Imaging
{

/** Pixels decoded by GraphicsMagick: width x height pixels of 4 bytes in the order B, G, R, A (255 without a matte). */
struct MagickPixels {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> bgra;
};

/**
 * Decodes the first picture of the file held in data, of the given
 * GraphicsMagick format ("PCX", "TGA", "PCD", "WMF", ...), with
 * GraphicsMagick. Callable from any thread. False with a reason on any
 * error, including pictures above the pixel limit.
 */
[[nodiscard]] bool readWithMagick(const unsigned char *data, std::size_t size, const char *format, MagickPixels *pixels,
                                  std::string *errorString);

} // namespace Imaging
