#pragma once

#include <QByteArray>
#include <QImage>

namespace Imaging
{

/**
 * The ICC profile embedded in a picture file held in data, by the reader's
 * format name: a JPEG's APP2 "ICC_PROFILE" segments in their order, a PNG's
 * iCCP chunk (inflated), a TIFF's tag 34675, a WebP's ICCP chunk. Empty when
 * the file has none or it is damaged; at most 4 MB.
 */
QByteArray embeddedIccProfile(const QByteArray &data, const QByteArray &format);

/** Whether profile is one of the sRGB profiles (by its description), which needs no conversion. */
bool isSrgbProfile(const QByteArray &profile);

/** The colour space of profile: 'R' RGB, 'K' CMYK, 'G' grey, 0 for anything else or a damaged profile. */
char iccColourSpace(const QByteArray &profile);

/**
 * Converts image, whose colours are in the RGB space of profile, to sRGB
 * through Little CMS 2 (perceptual intent): true-colour pixels, or the
 * palette of a paletted picture. Grey pictures and profiles that are not
 * RGB are left as they are. False (image unchanged) when the profile cannot
 * be used.
 */
bool convertRgbToSrgb(QImage *image, const QByteArray &profile);

/**
 * Converts the CMYK samples of a JPEG (four bytes a pixel in a
 * Format_RGBA8888 image: C, M, Y, K as the file stores them, Adobe's
 * inverted way) to an sRGB Format_RGB32 image through the CMYK profile. A
 * null image when the profile cannot be used.
 */
QImage convertCmykToSrgb(const QImage &cmyk, const QByteArray &profile);

} // namespace Imaging
