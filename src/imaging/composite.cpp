/*
 * Removes transparency by blending with white, on the palette alone for indexed and mono pictures
 * and pixel by pixel for those with an alpha channel. Both paths premultiply first, since
 * overWhite() depends on it.
 */
#include "imaging/composite.h"

#include <algorithm>

namespace Imaging
{

namespace
{

// A premultiplied pixel over white.
QRgb overWhite(QRgb premultiplied)
{
    // Premultiplied channels never exceed alpha, so the sums stay within 255. Red 200 at alpha 128
    // is premultiplied to 100, and 100 + 127 gives 227.
    const int clear = 255 - qAlpha(premultiplied);
    return qRgb(qRed(premultiplied) + clear, qGreen(premultiplied) + clear, qBlue(premultiplied) + clear);
}

} // namespace

QImage compositedOnWhite(const QImage &image)
{
    if (image.isNull())
        return image;
    if (image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_Mono
        || image.format() == QImage::Format_MonoLSB) {
        QList<QRgb> palette = image.colorTable();
        if (std::all_of(palette.begin(), palette.end(), [](QRgb c) { return qAlpha(c) == 255; }))
            return image;
        for (QRgb &entry : palette)
            entry = overWhite(qPremultiply(entry));
        // Setting the table on this copy detaches it from the caller's image; the indexes are
        // unchanged.
        QImage opaque = image;
        opaque.setColorTable(palette);
        return opaque;
    }
    if (!image.hasAlphaChannel())
        return image;
    const QImage premultiplied = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage opaque(image.size(), QImage::Format_RGB32);
    if (premultiplied.isNull() || opaque.isNull())
        return {};
    for (int y = 0; y < image.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(premultiplied.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(opaque.scanLine(y));
        std::transform(in, in + image.width(), out, overWhite);
    }
    return opaque;
}

} // namespace Imaging
