#pragma once

#include "picturetools/filter.h"

#include <QList>
#include <QString>

#include <array>
#include <memory>

namespace Calbrun
{

/** The colour and convolution filters of the editor's Filters and Effects menus. */
enum class PackFilterId {
    RGB,
    CMY,
    YCbCr,
    HLS,
    HSV,
    BCG,
    Grayscale,
    Negative,
    Detail,
    Sharpen,
    Smooth,
    Blur,
    Contour,
    Convolution3x3,
};

/** One value of a filter dialog: its caption, range, start value and decimals. */
struct FilterParameter {
    const char *caption;
    double minimum;
    double maximum;
    double start;
    int decimals;
};

/**
 * What the editor knows of a filter: its dialog's title, its values, whether
 * it is a point filter (previewed live on the picture and applied in
 * place) or a convolution (applied from the picture into a new one), and
 * whether the picture is made true colour first.
 */
struct PackFilterDescription {
    PackFilterId id;
    const char *title;
    QList<FilterParameter> parameters;
    bool pointFilter;
    bool trueColourFirst;
};

const PackFilterDescription &packFilter(PackFilterId id);

/** The filter of id with its dialog's values (missing values take their start value). */
std::unique_ptr<PictureTools::Filter> makePackFilter(PackFilterId id, const QList<double> &values);

/**
 * The 3 x 3 convolution: each channel is the sum of the kernel's weights
 * times the neighbours (edges repeated), divided by factor, plus bias,
 * clamped to 0 ... 255.
 */
class ConvolutionFilter : public PictureTools::Filter
{
public:
    ConvolutionFilter(const std::array<int, 9> &kernel, double bias, double factor);
    QRgb filterPixel(int x, int y) override;

private:
    std::array<int, 9> m_kernel;
    double m_bias;
    double m_factor;
};

/** The Effects menu's convolution: -3 -7 -3 / -7 75 -7 / -3 -7 -3, bias 0, factor 1. */
std::array<int, 9> effectKernel();

} // namespace Calbrun
