#pragma once

#include <QImage>

namespace Imaging
{
class Picture;
}

namespace PictureTools
{

/**
 * A picture as the picture operations handle it: the pixels (Format_Indexed8
 * for 1, 4 and 8 bits, Format_RGB32 for 24), the depth they stand for, and
 * the two switches that decide how true colour is brought down to a palette.
 * Bitmaps go to and from Imaging::Picture without loss.
 */
struct Bitmap {
    QImage image;
    /** 1, 4, 8 or 24. */
    int bitsPerPixel = 24;
    /** Error diffusion when colours are brought down to the palette. */
    bool dithering = false;
    /** Colour distances weigh green most and blue least, as the eye does. */
    bool rgbWeighting = false;

    /** A bitmap of that size and depth: black, or palette entry 0, and a grey ramp as palette. */
    static Bitmap make(int width, int height, int bitsPerPixel);
    static Bitmap fromPicture(const Imaging::Picture &picture);
    /** A bitmap holding image: paletted at the smallest depth that holds its colour table, otherwise 24 bits. */
    static Bitmap fromImage(const QImage &image);
    Imaging::Picture toPicture() const;

    bool isEmpty() const { return image.isNull(); }
    bool isPaletted() const { return bitsPerPixel != 24; }
    int width() const { return image.width(); }
    int height() const { return image.height(); }
    /** The colour of a pixel, resolved through the palette. */
    QRgb pixel(int x, int y) const { return image.pixel(x, y) | 0xff000000u; }
};

/** The depth whose palette holds that many colours: 1, 4 or 8. */
int palettedDepthFor(int colours);

/** The bitmap as 24-bit pixels (Format_RGB32), the palette resolved. */
QImage toRgb32(const QImage &image);

} // namespace PictureTools
