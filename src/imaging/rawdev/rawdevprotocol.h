#pragma once

// What vistello-rawdev writes on its standard output, read back by the raw
// reader: nine little-endian 32-bit words, then the payload.
//   0 magic "VRD1"
//   1 2  the developed picture's width and height as stored (before its orientation)
//   3    its EXIF orientation (1 to 8)
//   4    the payload's kind (below)
//   5 6  the payload picture's width and height (a JPEG: as its frame says)
//   7    whether the payload is already upright (1) or still to be turned by the orientation (0)
//   8    the payload's length in bytes; exactly that many follow
// The program is run with one argument, the mode, and the raw file on its
// standard input. Exit codes: 0 written, 2 bad use, 3 a damaged or
// unsupported file, 4 out of memory or over the size limit.

#include <cstdint>

namespace RawDev
{

constexpr std::uint32_t Magic = 0x31445256; // "VRD1" read as a little-endian word
constexpr int HeaderWords = 9;
constexpr int HeaderBytes = HeaderWords * 4;

enum Kind : std::uint32_t {
    KindNone = 0, // the header only
    KindRgb8 = 1, // rows of R, G, B bytes, packed
    KindGrey8 = 2,
    KindJpeg = 3,
};

// The modes: the sizes only; the camera's preview (developed at half size
// when there is none); development at half size; development in full.
constexpr const char *ModeHeader = "header";
constexpr const char *ModePreview = "preview";
constexpr const char *ModeHalf = "half";
constexpr const char *ModeFull = "full";

// The largest sensor developed and the largest payload picture: as many
// pixels as GraphicsMagick's readers take.
constexpr std::int64_t MaxPixels = 64LL * 1024 * 1024;

constexpr int ExitDamaged = 3;
constexpr int ExitTooLarge = 4;

} // namespace RawDev
