#pragma once

#include "picturetools/filter.h"

#include <array>
#include <vector>

namespace PictureTools
{

/** The weight shapes of the detail filter; only the Gaussian is used. */
enum class TDistributionShape { dsGaussian };

/**
 * Brightness, contrast and gamma as one table per channel value:
 * v + brightness, then spread around 128 by contrast, then
 * 255 (v / 255)^(1 / gamma). With useY the table acts on the luminance
 * (0.299 R + 0.587 G + 0.114 B) and each channel moves by the luminance's
 * change, which keeps the hue; otherwise on each channel. A point filter.
 */
class BCGFilter : public Filter
{
public:
    BCGFilter(int brightness, bool useY, double contrast, double gamma);
    QRgb filterPixel(int x, int y) override;
    void filterRow(int y, QRgb *out) override;
    bool isPointFilter() const override { return true; }
    QRgb filterColor(QRgb colour) const override;

private:
    std::array<int, 256> m_table{};
    bool m_useY;
};

/** Adds red, green and blue to the channels (clamped to 255). A point filter. */
class RGBFilter : public Filter
{
public:
    RGBFilter(int red, int green, int blue);
    QRgb filterPixel(int x, int y) override;
    bool isPointFilter() const override { return true; }
    QRgb filterColor(QRgb colour) const override;

private:
    int m_red, m_green, m_blue;
};

/**
 * Detail (unsharp masking): each channel c becomes
 * c + (c - blurred c) x percent / 100, the blur a Gaussian of the standard
 * deviation given over 3 deviations each side, edges repeated. With
 * useDistance each weight follows the distance to the centre (the usual
 * round Gaussian); without, the larger of the two offsets, which gives
 * square rings.
 */
class DetailFilter : public Filter
{
public:
    DetailFilter(TDistributionShape shape, bool useDistance, double stdDeviation, double percent);
    void setSource(const QImage &source) override;
    QRgb filterPixel(int x, int y) override;
    void filterRow(int y, QRgb *out) override;
    void endFilter() override;

private:
    QRgb sharpen(QRgb centre, float red, float green, float blue) const;

    // The source's three channels as separate planes of bytes, so that the
    // blur's inner loops run over plain arrays.
    std::vector<uchar> m_planes[3];
    bool m_useDistance;
    int m_radius = 0;
    float m_amount = 0;
    std::vector<float> m_weights; // per offset 0 ... radius, normalised for the kernel's shape
};

/** The picture replaced by its detail-filtered copy at 24 bits. */
FilterResult ApplyDetailFilter(Bitmap &picture, TDistributionShape shape, bool useDistance, double stdDeviation,
                               double percent, const ProgressHooks &progress = {});
/** The picture replaced by its brightness-contrast-gamma copy at 24 bits. */
FilterResult ApplyBCGFilter(Bitmap &picture, int brightness, bool useY, double contrast, double gamma,
                            const ProgressHooks &progress = {});
/** The picture replaced by its RGB-filtered copy at 24 bits. */
FilterResult ApplyRGBFilter(Bitmap &picture, int red, int green, int blue, const ProgressHooks &progress = {});

} // namespace PictureTools
