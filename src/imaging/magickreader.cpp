#include "imaging/magickreader.h"

#include <Magick++.h>

#include <mutex>

namespace Imaging
{

namespace
{

// The largest picture we let GraphicsMagick decode: 64 megapixels (256 MB at
// 4 bytes a pixel), twice the default limit of Qt's own readers (128 MB in Qt 6.4).
constexpr MagickLib::magick_int64_t maxPixels = 64 * 1024 * 1024;

void initialise()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Magick::InitializeMagick(nullptr);
        // Threads come from our own pool; the pixel cache never goes to disk.
        MagickLib::SetMagickResourceLimit(MagickLib::ThreadsResource, 1);
        MagickLib::SetMagickResourceLimit(MagickLib::PixelsResource, maxPixels);
        MagickLib::SetMagickResourceLimit(MagickLib::DiskResource, 0);
    });
}

} // namespace

bool readWithMagick(const unsigned char *data, std::size_t size, const char *format, MagickPixels *pixels,
                    std::string *errorString)
{
    initialise();
    try {
        Magick::Image image;
        image.magick(format);
        // A PhotoCD pack holds Base/16, Base/4 and Base: read Base (768 x 512),
        // the picture's own size (Magick++ would ask for the first, Base/16).
        if (std::string(format) == "PCD")
            image.subImage(3);
        const Magick::Blob blob(data, size);
        try {
            image.read(blob);
        } catch (const Magick::Warning &) {
            // A warning leaves a usable picture; an empty one is checked below.
        }
        const unsigned int width = image.columns(), height = image.rows();
        if (width == 0 || height == 0 || MagickLib::magick_int64_t(width) * height > maxPixels) {
            *errorString = "no picture";
            return false;
        }
        pixels->width = int(width);
        pixels->height = int(height);
        pixels->bgra.resize(std::size_t(width) * height * 4);
        image.write(0, 0, width, height, "BGRA", Magick::CharPixel, pixels->bgra.data());
        // Without a matte channel the alpha bytes say nothing (colour-mapped
        // TGAs give 0): such a picture is opaque.
        if (!image.matte()) {
            for (std::size_t i = 3; i < pixels->bgra.size(); i += 4)
                pixels->bgra[i] = 255;
        }
        return true;
    } catch (const std::exception &error) {
        *errorString = error.what();
        return false;
    }
}

} // namespace Imaging
