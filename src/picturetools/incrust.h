#pragma once

#include <QImage>
#include <QRect>

/**
 * Combining two pictures: the overlay of picture B on picture A keyed by B's
 * own brightness, and the merge of B (pasted with one transparent colour) into
 * A by a degree. Everything works on 24-bit pictures (Format_RGB32), whole
 * rows at a time with integer arithmetic, rows in parallel.
 */
namespace Incrust
{

/** The picture as 24 bits a pixel (Format_RGB32); a null picture stays null. */
QImage to24Bits(const QImage &picture);

/** A 24-bit gray copy: each pixel (g, g, g) with g = (299 R + 587 G + 114 B) div 1000. */
QImage GrayScaleImage(const QImage &picture);

/** A W x H black picture with B drawn stretched into frame (left, top, width, height). */
QImage PlaceBitmap(const QImage &b, int w, int h, const QRect &frame);

/**
 * Overlays B on A. A B whose size differs from A's is first placed at A's size
 * in its frame (and b becomes that placed version); a B of A's own size is
 * used as it is, at (0, 0), whatever its frame. Then every colour byte of A
 * becomes (A x (256 - M) + B x M) div 256 with M the gray level of B.
 * Returns false, leaving A as it was, when either picture is empty.
 */
bool IncrustBitmap(QImage &a, QImage &b, const QRect &frame);

/** The colour of B's top-left pixel, which the merge takes as transparent after loading B. */
QRgb defaultTransparentColor(const QImage &b);

/**
 * The merge: X := A with B stretched into frame pasted over it, pixels of
 * exactly the transparent colour left out; then every channel of the result is
 * Round(A x p / 100 + X x (100 - p) / 100), clamped to 0..255, with p the
 * degree (-100 to 95). Ties round away from zero. Returns A unchanged when
 * either picture is empty.
 */
QImage mergeImages(const QImage &a, const QImage &b, const QRect &frame, QRgb transparentColor, int degree);

/** One channel of the merge formula (the unit of the formula above). */
int mergeChannel(int a, int x, int degree);

} // namespace Incrust
