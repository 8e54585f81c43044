/*
 * Creates bitmaps and converts them to and from QImage and Imaging::Picture, keeping the pixel
 * format in step with the depth: paletted pixels take a byte each whatever their depth, and 24
 * bits means Format_RGB32.
 */
#include "picturetools/bitmap.h"

#include "imaging/picture.h"

namespace PictureTools
{

int palettedDepthFor(int colours)
{
    // 3 colours need 4 bits and 17 need 8; there is no depth above 8 here, however large the
    // count.
    return colours <= 2 ? 1 : colours <= 16 ? 4 : 8;
}

QImage toRgb32(const QImage &image)
{
    if (image.format() == QImage::Format_RGB32)
        return image;
    return image.convertToFormat(QImage::Format_RGB32);
}

Bitmap Bitmap::make(int width, int height, int bitsPerPixel)
{
    Bitmap bitmap;
    bitmap.bitsPerPixel = bitsPerPixel;
    if (bitsPerPixel == 24) {
        bitmap.image = QImage(width, height, QImage::Format_RGB32);
        bitmap.image.fill(Qt::black);
        return bitmap;
    }
    bitmap.image = QImage(width, height, QImage::Format_Indexed8);
    const int entries = 1 << bitsPerPixel;
    QList<QRgb> ramp;
    for (int i = 0; i < entries; ++i) {
        // For 1, 4 and 8 bits the division is exact: 4 bits give steps of 17, from 0 to 255. The
        // depth must be at least 1, or the divisor is zero.
        const int level = 255 * i / (entries - 1);
        ramp.append(qRgb(level, level, level));
    }
    bitmap.image.setColorTable(ramp);
    bitmap.image.fill(0);
    return bitmap;
}

Bitmap Bitmap::fromPicture(const Imaging::Picture &picture)
{
    Bitmap bitmap;
    bitmap.image = picture.image();
    bitmap.bitsPerPixel = picture.bitsPerPixel();
    return bitmap;
}

Bitmap Bitmap::fromImage(const QImage &image)
{
    Bitmap bitmap;
    if (image.format() == QImage::Format_Indexed8) {
        bitmap.image = image;
        // The depth follows the size of the colour table, not the entries the pixels really use.
        bitmap.bitsPerPixel = palettedDepthFor(int(image.colorCount()));
    } else if (image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB) {
        bitmap.image = image.convertToFormat(QImage::Format_Indexed8);
        bitmap.bitsPerPixel = 1;
    } else {
        bitmap.image = toRgb32(image);
        bitmap.bitsPerPixel = 24;
    }
    return bitmap;
}

Imaging::Picture Bitmap::toPicture() const
{
    return Imaging::Picture::fromImage(image, isPaletted() ? bitsPerPixel : 0);
}

} // namespace PictureTools
