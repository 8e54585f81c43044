/*
 * Blends two pictures after bringing both to Format_RGB32, so that the row loops can rely on four
 * bytes a pixel. Rows are computed in parallel bands, each writing only its own rows of the
 * result. The overlay weights B by its own gray level, while the merge looks its blend up in a
 * table and skips pixels of the key colour.
 */
#include "picturetools/incrust.h"

#include "picturetools/bitmap.h"
#include "picturetools/parallel.h"

#include <QPainter>

#include <algorithm>
#include <array>

namespace Incrust
{

QImage to24Bits(const QImage &picture)
{
    if (picture.isNull())
        return {};
    // This return shares its pixels with the argument, so a caller that writes to the result from
    // several threads must detach it first.
    if (picture.format() == QImage::Format_RGB32)
        return picture;
    return PictureTools::toRgb32(picture);
}

QImage GrayScaleImage(const QImage &picture)
{
    const QImage src = to24Bits(picture);
    if (src.isNull())
        return {};
    QImage gray(src.size(), QImage::Format_RGB32);
    const int w = src.width();
    PictureTools::forEachRowBand(src.height(), [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            const auto *in = reinterpret_cast<const QRgb *>(src.constScanLine(y));
            auto *out = reinterpret_cast<QRgb *>(gray.scanLine(y));
            for (int x = 0; x < w; ++x) {
                const QRgb p = in[x];
                // The weights add up to 1000, so white stays exactly 255; pure red gives 76245 /
                // 1000 = 76.
                const int g = (299 * qRed(p) + 587 * qGreen(p) + 114 * qBlue(p)) / 1000;
                out[x] = qRgb(g, g, g);
            }
        }
    });
    return gray;
}

QImage PlaceBitmap(const QImage &b, int w, int h, const QRect &frame)
{
    // A side of 0 or less gives a null image, and the drawing below is then skipped.
    QImage placed(std::max(0, w), std::max(0, h), QImage::Format_RGB32);
    placed.fill(qRgb(0, 0, 0));
    if (!b.isNull() && !placed.isNull() && frame.width() > 0 && frame.height() > 0) {
        QPainter painter(&placed);
        painter.drawImage(frame, to24Bits(b));
    }
    return placed;
}

bool IncrustBitmap(QImage &a, QImage &b, const QRect &frame)
{
    if (a.isNull() || b.isNull())
        return false;
    // The placed version goes back to the caller, so a second call with the same pair finds equal
    // sizes and no longer looks at frame. Its black surroundings have gray level 0 and leave A as
    // it is.
    if (b.size() != a.size())
        b = PlaceBitmap(b, a.width(), a.height(), frame);
    QImage result = to24Bits(a);
    result.detach(); // before the rows are written from several threads
    const QImage over = to24Bits(b);
    const QImage mask = GrayScaleImage(over);
    const int bytes = 3 * result.width();
    // Blue, green and red are the first three bytes of each pixel in memory
    // on either byte order; the fourth byte stays 0xff.
    PictureTools::forEachRowBand(result.height(), [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            uchar *ra = result.scanLine(y);
            const uchar *rb = over.constScanLine(y);
            const uchar *rm = mask.constScanLine(y);
            for (int x = 0, i = 0; i < bytes; ++x) {
                const int o = 4 * x;
                const uint m = rm[o];
                // With A 200, B 100 and M 128 the byte becomes 38400 >> 8 = 150. M ends at 255, so
                // A keeps at least 1/256 of the weight: white over black gives 254.
                for (int c = 0; c < 3; ++c, ++i)
                    ra[o + c] = uchar((ra[o + c] * (256 - m) + rb[o + c] * m) >> 8);
            }
        }
    });
    a = result;
    return true;
}

QRgb defaultTransparentColor(const QImage &b)
{
    if (b.isNull())
        return qRgb(0, 0, 0);
    return b.pixel(0, 0) | 0xff000000u;
}

int mergeChannel(int a, int x, int degree)
{
    // A negative degree gives X more than full weight and subtracts A: a 100, x 200 at -50 gives
    // 25000, so 250. Integer division cuts towards zero, so the half is added to the magnitude and
    // the sign put back afterwards.
    const int t = a * degree + x * (100 - degree);
    const int r = t >= 0 ? (t + 50) / 100 : -((-t + 50) / 100);
    return std::clamp(r, 0, 255);
}

QImage mergeImages(const QImage &a, const QImage &b, const QRect &frame, QRgb transparentColor, int degree)
{
    const QImage e = to24Bits(a);
    if (e.isNull() || b.isNull())
        return e;
    // Only the part of the frame inside A is visited. B is still indexed from the frame's own
    // corner: with the frame's left at -10, column 0 of A reads column 10 of the stretched B.
    const QRect target = frame.intersected(e.rect());
    if (frame.width() <= 0 || frame.height() <= 0 || target.isEmpty())
        return e;
    // Nearest-pixel scaling mixes no colours, so transparent pixels still equal the key exactly;
    // smoothing would leave a fringe of near matches.
    const QImage y = to24Bits(b).scaled(frame.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const QRgb key = transparentColor & 0xffffffu;
    // A per-channel lookup of the formula: rows of the frame take 3 lookups a pixel.
    std::array<std::array<uchar, 256>, 256> table{};
    for (int va = 0; va < 256; ++va)
        for (int vx = 0; vx < 256; ++vx)
            table[va][vx] = uchar(mergeChannel(va, vx, degree));
    QImage out = e;
    out.detach(); // before the rows are written from several threads
    PictureTools::forEachRowBand(target.height(), [&](int first, int last) {
        for (int row = first; row < last; ++row) {
            const int py = target.top() + row;
            const auto *ry = reinterpret_cast<const QRgb *>(y.constScanLine(py - frame.top()));
            auto *ro = reinterpret_cast<QRgb *>(out.scanLine(py));
            for (int px = target.left(); px <= target.right(); ++px) {
                const QRgb over = ry[px - frame.left()];
                // Here X equals A, for which the formula gives A back, so leaving the pixel alone
                // is the same result.
                if ((over & 0xffffffu) == key)
                    continue;
                const QRgb under = ro[px];
                ro[px] = qRgb(table[qRed(under)][qRed(over)], table[qGreen(under)][qGreen(over)],
                              table[qBlue(under)][qBlue(over)]);
            }
        }
    });
    return out;
}

} // namespace Incrust
