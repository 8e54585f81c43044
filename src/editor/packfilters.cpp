/*
 * Builds the editor's colour and convolution filters from an id and a list of values, and holds
 * the table describing their parameters. makePackFilter() takes missing values from that table and
 * returns a new filter object owned by the caller. The colour filters compute a pixel from its own
 * colour alone, while the blur-based ones prepare a blurred copy of the whole picture in
 * setSource() and the convolution reads the eight neighbours as it goes. A blur-based filter must
 * therefore have its source set before pixels are asked for, and gives up its copy in endFilter().
 */
#include "editor/packfilters.h"

#include "picturetools/adjustfilters.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace Calbrun
{

using PictureTools::Filter;

namespace
{

// Rounds first and limits afterwards, so 254.6 gives 255, 300 gives 255 and -3.2 gives 0. Halves
// round away from zero.
int clampByte(double value)
{
    return std::clamp(int(std::lround(value)), 0, 255);
}

/** Adds offsets to the channels after mapping them through to and from another colour space. */
template <typename Space>
class SpaceFilter : public Filter
{
public:
    // The offsets are in the units and order of the space's own from(): for hue-based spaces,
    // degrees followed by two percentages.
    explicit SpaceFilter(std::array<double, 3> offsets) : m_offsets(offsets) { }
    QRgb filterPixel(int x, int y) override { return filterColor(source(x, y)); }
    // True because source(x, y) is the only pixel read, so the result does not depend on the
    // neighbours or on the position.
    bool isPointFilter() const override { return true; }
    QRgb filterColor(QRgb colour) const override
    {
        // Offsets may push a value out of range; bringing it back is left to the space's to().
        // With CmySpace, a red of 200 is a cyan of 55; an offset of 10 makes it 65, and the red
        // comes back as 190.
        std::array<double, 3> value = Space::from(colour);
        for (size_t i = 0; i < 3; ++i)
            value[i] += m_offsets[i];
        return Space::to(value);
    }

private:
    std::array<double, 3> m_offsets;
};

// Cyan, magenta and yellow are the complements of red, green and blue.
struct CmySpace {
    static std::array<double, 3> from(QRgb c) { return {255.0 - qRed(c), 255.0 - qGreen(c), 255.0 - qBlue(c)}; }
    static QRgb to(const std::array<double, 3> &v)
    {
        return qRgb(clampByte(255.0 - v[0]), clampByte(255.0 - v[1]), clampByte(255.0 - v[2]));
    }
};

// Full-range YCbCr with the weights of ITU-R BT.601.
struct YCbCrSpace {
    static std::array<double, 3> from(QRgb c)
    {
        const double r = qRed(c), g = qGreen(c), b = qBlue(c);
        // The weights of Y add up to 1 and those of Cb and Cr to 0, so a grey of 100 becomes (100,
        // 128, 128): its brightness, with both colour values at their centre.
        return {0.299 * r + 0.587 * g + 0.114 * b, 128.0 - 0.168736 * r - 0.331264 * g + 0.5 * b,
                128.0 + 0.5 * r - 0.418688 * g - 0.081312 * b};
    }
    static QRgb to(const std::array<double, 3> &v)
    {
        // Removes the centring of 128 before the inverse formula. Adding 20 to Cr of a grey of 100
        // gives red 128, green 86 and blue 100; results outside 0 to 255 are cut off for each
        // channel separately.
        const double y = v[0], cb = v[1] - 128.0, cr = v[2] - 128.0;
        return qRgb(clampByte(y + 1.402 * cr), clampByte(y - 0.344136 * cb - 0.714136 * cr), clampByte(y + 1.772 * cb));
    }
};

// Hue in degrees, the two other values in percent.
double wrapHue(double hue)
{
    // fmod() keeps the sign of its argument, hence the correction on the next line: 370 becomes
    // 10, and -30 stays -30 before it is turned into 330.
    hue = std::fmod(hue, 360.0);
    return hue < 0 ? hue + 360.0 : hue;
}

// Keeps lightness before saturation, matching the order of the dialog's values, whereas Qt's HSL
// functions take saturation first. That is why to() reads index 2 before index 1.
struct HlsSpace {
    static std::array<double, 3> from(QRgb c)
    {
        const QColor colour = QColor::fromRgb(c);
        // Qt reports the hue of a grey as -1, which becomes -360 here and wraps to 0 in to().
        // Raising the saturation of a grey therefore tints it red unless a hue offset is given
        // too.
        return {colour.hslHueF() * 360.0, colour.lightnessF() * 100.0, colour.hslSaturationF() * 100.0};
    }
    static QRgb to(const std::array<double, 3> &v)
    {
        // Hue goes round the circle, but the percentages stop at their ends. QColor accepts only
        // components from 0 to 1 here, so the limits have to be applied before the call.
        return QColor::fromHslF(float(wrapHue(v[0]) / 360.0), float(std::clamp(v[2], 0.0, 100.0) / 100.0),
                                float(std::clamp(v[1], 0.0, 100.0) / 100.0))
            .rgb();
    }
};

// Value order and QColor's argument order agree here, so the indices run straight through. Greys
// have the same hue of -1 as in HlsSpace and are wrapped in the same way.
struct HsvSpace {
    static std::array<double, 3> from(QRgb c)
    {
        const QColor colour = QColor::fromRgb(c);
        return {colour.hsvHueF() * 360.0, colour.hsvSaturationF() * 100.0, colour.valueF() * 100.0};
    }
    static QRgb to(const std::array<double, 3> &v)
    {
        return QColor::fromHsvF(float(wrapHue(v[0]) / 360.0), float(std::clamp(v[1], 0.0, 100.0) / 100.0),
                                float(std::clamp(v[2], 0.0, 100.0) / 100.0))
            .rgb();
    }
};

class GrayscaleFilter : public Filter
{
public:
    QRgb filterPixel(int x, int y) override { return filterColor(source(x, y)); }
    bool isPointFilter() const override { return true; }
    QRgb filterColor(QRgb c) const override
    {
        // Integer weights adding up to 1000, with 500 added to round to the nearest: pure red
        // gives (76245 + 500) / 1000 = 76, and white stays at exactly 255.
        const int grey = (299 * qRed(c) + 587 * qGreen(c) + 114 * qBlue(c) + 500) / 1000;
        return qRgb(grey, grey, grey);
    }
};

class NegativeFilter : public Filter
{
public:
    QRgb filterPixel(int x, int y) override { return filterColor(source(x, y)); }
    bool isPointFilter() const override { return true; }
    // Applying it twice restores the colours, since 255 - (255 - v) is v. No limiting is needed
    // because the results stay within 0 to 255.
    QRgb filterColor(QRgb c) const override { return qRgb(255 - qRed(c), 255 - qGreen(c), 255 - qBlue(c)); }
};

/**
 * Filters built on a blurred copy of the source: the blur (a Gaussian of a
 * standard deviation, or a disc of a radius) is computed once for the whole
 * picture when the source is set, so rows can then be filtered in any order.
 */
class BlurBasedFilter : public Filter
{
public:
    // Chooses both the weights in setSource() and the formula in filterPixel(). Smooth and Blur
    // output the blurred copy itself; the other two use its difference from the pixel.
    enum class Kind { Smooth, Sharpen, Contour, Blur };
    // The lower limit of 0.1 keeps the Gaussian's division by the squared size away from zero.
    BlurBasedFilter(Kind kind, double size) : m_kind(kind), m_size(std::max(0.1, size)) { }

    void setSource(const QImage &source) override
    {
        // Comes first because width(), height() and sourceRow() are used right below to read the
        // new source.
        Filter::setSource(source);
        const int w = width(), h = height();
        std::vector<float> weights;
        if (m_kind == Kind::Blur) {
            // Equal weights applied across and then down average a square around the pixel: a size
            // of 2.5 gives a radius of 3, hence 7 by 7 pixels, each counting 1/49.
            const int radius = std::max(1, int(std::ceil(m_size)));
            weights.assign(size_t(2 * radius + 1), 1.0f);
        } else {
            // Beyond three standard deviations the bell curve adds next to nothing. A size of 0.75
            // gives 2.25, rounded up to a radius of 3 and so 7 weights.
            const int radius = std::max(1, int(std::ceil(3.0 * m_size)));
            for (int i = -radius; i <= radius; ++i)
                weights.push_back(float(std::exp(-(i * i) / (2.0 * m_size * m_size))));
        }
        // Dividing by the total makes the weights add up to 1, so that a flat area keeps its
        // level; Sharpen and Contour rely on this to see no difference there.
        float total = 0;
        for (const float weight : weights)
            total += weight;
        for (float &weight : weights)
            weight /= total;
        const int radius = int(weights.size() / 2);
        // Holds the result of the horizontal pass. Splitting the blur in two costs 2 * (2r + 1)
        // reads per pixel instead of (2r + 1) squared. It stays in float so that nothing is
        // rounded between the passes.
        std::vector<float> across(size_t(w) * size_t(h) * 3);
        for (int y = 0; y < h; ++y) {
            const QRgb *row = sourceRow(y);
            for (int x = 0; x < w; ++x) {
                float r = 0, g = 0, b = 0;
                for (int k = -radius; k <= radius; ++k) {
                    // Beyond the left and right edges the border pixel is repeated, which keeps
                    // the weights complete; the vertical pass does the same with whole rows.
                    const QRgb c = row[std::clamp(x + k, 0, w - 1)];
                    const float weight = weights[size_t(k + radius)];
                    r += weight * qRed(c);
                    g += weight * qGreen(c);
                    b += weight * qBlue(c);
                }
                float *out = &across[(size_t(y) * size_t(w) + size_t(x)) * 3];
                out[0] = r;
                out[1] = g;
                out[2] = b;
            }
        }
        // The vertical pass adds into this buffer, so it must start at zero, also when the same
        // filter is given a second source.
        m_blurred.assign(across.size(), 0.0f);
        // Adds one weighted row at a time instead of walking down each column, so memory is read
        // in the order in which it is laid out.
        for (int y = 0; y < h; ++y)
            for (int k = -radius; k <= radius; ++k) {
                const float weight = weights[size_t(k + radius)];
                const float *in = &across[size_t(std::clamp(y + k, 0, h - 1)) * size_t(w) * 3];
                float *out = &m_blurred[size_t(y) * size_t(w) * 3];
                for (int i = 0; i < w * 3; ++i)
                    out[i] += weight * in[i];
            }
    }

    QRgb filterPixel(int x, int y) override
    {
        // Valid only between setSource() and endFilter(), as the buffer is empty outside that
        // span. It is only read here, so pixels do not influence each other.
        const float *blurred = &m_blurred[(size_t(y) * size_t(width()) + size_t(x)) * 3];
        const QRgb c = source(x, y);
        const std::array<int, 3> channel{qRed(c), qGreen(c), qBlue(c)};
        std::array<int, 3> out{};
        for (size_t i = 0; i < 3; ++i) {
            switch (m_kind) {
            case Kind::Smooth:
            case Kind::Blur:
                out[i] = clampByte(blurred[i]);
                break;
            case Kind::Sharpen:
                // Adds the difference from the surroundings once more: a pixel of 120 in
                // surroundings of 100 becomes 140, and one of 80 becomes 60.
                out[i] = clampByte(2.0 * channel[i] - blurred[i]);
                break;
            // A difference of 10 gives 215, and from 64 upwards the result is black. The sign is
            // dropped, so both sides of an edge darken.
            case Kind::Contour:
                // Edges dark on white: the difference to the surroundings, amplified.
                out[i] = clampByte(255.0 - 4.0 * std::fabs(channel[i] - blurred[i]));
                break;
            }
        }
        return qRgb(out[0], out[1], out[2]);
    }

    void endFilter() override
    {
        // clear() alone keeps the memory reserved; shrink_to_fit() asks for its return, which at
        // three floats per pixel is worth doing for large pictures.
        m_blurred.clear();
        m_blurred.shrink_to_fit();
        Filter::endFilter();
    }

private:
    Kind m_kind;
    // The standard deviation for the Gaussian kinds and the radius for Blur, in pixels.
    double m_size;
    // Red, green and blue for each pixel, row by row without padding, so pixel (x, y) starts at (y
    // * width + x) * 3.
    std::vector<float> m_blurred;
};

// The position of a row must equal the numeric value of its id, because packFilter() uses the id
// as an index. A new filter has to be inserted at the same place in both.
const QList<PackFilterDescription> &descriptions()
{
    // Built on the first call and kept until the program ends, which lets packFilter() return
    // references into it. The macros only mark the labels for translation; the table keeps the
    // source texts.
    static const QList<PackFilterDescription> table{
        {PackFilterId::RGB,
         QT_TRANSLATE_NOOP("TCalbrunMainForm", "Filtre RGB"),
         {{QT_TRANSLATE_NOOP("TCalbrunMainForm", "Rouge"), -255, 255, 0, 0},
          {QT_TRANSLATE_NOOP("TCalbrunMainForm", "Vert"), -255, 255, 0, 0},
          {QT_TRANSLATE_NOOP("TCalbrunMainForm", "Bleu"), -255, 255, 0, 0}},
         true,
         true},
        {PackFilterId::CMY,
         QT_TRANSLATE_NOOP("TCalbrunMainForm", "Filtre CMY"),
         {{QT_TRANSLATE_NOOP("TCalbrunMainForm", "Cyan"), -255, 255, 0, 0},
          {QT_TRANSLATE_NOOP("TCalbrunMainForm", "Magenta"), -255, 255, 0, 0},
          {QT_TRANSLATE_NOOP("TCalbrunMainForm", "Jaune"), -255, 255, 0, 0}},
         true,
         true},
        {PackFilterId::YCbCr,
         QT_TRANSLATE_NOOP("TCalbrunMainForm", "Filtre YCbCr"),
         {{"Y", -255, 255, 0, 0}, {"Cb", -255, 255, 0, 0}, {"Cr", -255, 255, 0, 0}},
         true,
         true},
        {PackFilterId::HLS,
         QT_TRANSLATE_NOOP("TCalbrunMainForm", "Filtre HLS"),
         {{QT_TRANSLATE_NOOP("TCalbrunMainForm", "Teinte"), -180, 180, 0, 0},
          {QT_TRANSLATE_NOOP("TCalbrunMainForm", "Luminosité"), -100, 100, 0, 0},
          {QT_TRANSLATE_NOOP("TCalbrunMainForm", "Saturation"), -100, 100, 0, 0}},
         true,
         true},
        {PackFilterId::HSV,
         QT_TRANSLATE_NOOP("TCalbrunMainForm", "Filtre HSV"),
         {{QT_TRANSLATE_NOOP("TCalbrunMainForm", "Teinte"), -180, 180, 0, 0},
          {QT_TRANSLATE_NOOP("TCalbrunMainForm", "Saturation"), -100, 100, 0, 0},
          {QT_TRANSLATE_NOOP("TCalbrunMainForm", "Valeur"), -100, 100, 0, 0}},
         true,
         true},
        {PackFilterId::BCG,
         QT_TRANSLATE_NOOP("TCalbrunMainForm", "Brillance, Contraste, Gamma"),
         {{QT_TRANSLATE_NOOP("TCalbrunMainForm", "Brillance"), -255, 255, 0, 0},
          {QT_TRANSLATE_NOOP("TCalbrunMainForm", "Contraste"), 0.1, 5.0, 1.0, 2},
          {QT_TRANSLATE_NOOP("TCalbrunMainForm", "Gamma"), 0.1, 5.0, 1.0, 2}},
         true,
         false},
        {PackFilterId::Grayscale, QT_TRANSLATE_NOOP("TCalbrunMainForm", "Nuancé de gris"), {}, true, false},
        {PackFilterId::Negative, QT_TRANSLATE_NOOP("TCalbrunMainForm", "Négatif"), {}, true, false},
        {PackFilterId::Detail,
         QT_TRANSLATE_NOOP("TCalbrunMainForm", "Accentuer Détails"),
         {{QT_TRANSLATE_NOOP("TCalbrunMainForm", "Ecart type"), 0.1, 10.0, 0.75, 2},
          {QT_TRANSLATE_NOOP("TCalbrunMainForm", "Pourcentage"), 0, 500, 100, 0}},
         false,
         true},
        {PackFilterId::Sharpen,
         QT_TRANSLATE_NOOP("TCalbrunMainForm", "Accentuer"),
         {{QT_TRANSLATE_NOOP("TCalbrunMainForm", "Ecart type"), 0.1, 10.0, 0.75, 2}},
         false,
         true},
        {PackFilterId::Smooth,
         QT_TRANSLATE_NOOP("TCalbrunMainForm", "Adoucir"),
         {{QT_TRANSLATE_NOOP("TCalbrunMainForm", "Ecart type"), 0.1, 10.0, 1.3, 2}},
         false,
         true},
        {PackFilterId::Blur,
         QT_TRANSLATE_NOOP("TCalbrunMainForm", "Flou"),
         {{QT_TRANSLATE_NOOP("TCalbrunMainForm", "Rayon"), 0.5, 20.0, 2.5, 1}},
         false,
         true},
        {PackFilterId::Contour,
         QT_TRANSLATE_NOOP("TCalbrunMainForm", "Contours"),
         {{QT_TRANSLATE_NOOP("TCalbrunMainForm", "Ecart type"), 0.1, 10.0, 1.0, 2}},
         false,
         true},
        {PackFilterId::Convolution3x3, "Convolution", {}, false, true},
    };
    return table;
}

} // namespace

const PackFilterDescription &packFilter(PackFilterId id)
{
    // Does no search and no range check, so id must be one that has a row in the table.
    return descriptions()[int(id)];
}

std::array<int, 9> effectKernel()
{
    // Listed row by row from the top left, with the centre at 75. The weights add up to 35, so
    // with a factor of 1 and no bias a flat grey of 4 comes out as 140.
    return {-3, -7, -3, -7, 75, -7, -3, -7, -3};
}

// A factor of 0 is taken as 1, since filterPixel() divides by it.
ConvolutionFilter::ConvolutionFilter(const std::array<int, 9> &kernel, double bias, double factor)
    : m_kernel(kernel), m_bias(bias), m_factor(factor == 0.0 ? 1.0 : factor)
{
}

QRgb ConvolutionFilter::filterPixel(int x, int y)
{
    int r = 0, g = 0, b = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        // Rows and columns past the border are replaced by the nearest one inside, so a corner
        // pixel counts four times for itself and its missing neighbours.
        const QRgb *row = sourceRow(std::clamp(y + dy, 0, height() - 1));
        for (int dx = -1; dx <= 1; ++dx) {
            const QRgb c = row[std::clamp(x + dx, 0, width() - 1)];
            // Maps offsets of -1 to 1 onto indices 0 to 8: the pixel itself is at 4, and the one
            // to its lower left, dy = 1 and dx = -1, at 6.
            const int weight = m_kernel[size_t((dy + 1) * 3 + dx + 1)];
            r += weight * qRed(c);
            g += weight * qGreen(c);
            b += weight * qBlue(c);
        }
    }
    // Scaling, bias and limiting wait until the whole sum is known, because partial sums may well
    // be negative or far above 255.
    return qRgb(clampByte(r / m_factor + m_bias), clampByte(g / m_factor + m_bias), clampByte(b / m_factor + m_bias));
}

std::unique_ptr<Filter> makePackFilter(PackFilterId id, const QList<double> &values)
{
    const PackFilterDescription &description = packFilter(id);
    // A short list is completed with the starting values of the table, so an empty one gives the
    // filter as its dialog opens. Values that are given are passed on without being held to the
    // table's ranges.
    auto value = [&](int i) { return i < values.size() ? values[i] : description.parameters.value(i).start; };
    using Kind = BlurBasedFilter::Kind;
    switch (id) {
    case PackFilterId::RGB:
        // The conversion to int drops the fraction towards zero: 12.9 becomes 12 and -12.9 becomes
        // -12.
        return std::make_unique<PictureTools::RGBFilter>(int(value(0)), int(value(1)), int(value(2)));
    case PackFilterId::CMY:
        return std::make_unique<SpaceFilter<CmySpace>>(std::array{value(0), value(1), value(2)});
    case PackFilterId::YCbCr:
        return std::make_unique<SpaceFilter<YCbCrSpace>>(std::array{value(0), value(1), value(2)});
    case PackFilterId::HLS:
        return std::make_unique<SpaceFilter<HlsSpace>>(std::array{value(0), value(1), value(2)});
    case PackFilterId::HSV:
        return std::make_unique<SpaceFilter<HsvSpace>>(std::array{value(0), value(1), value(2)});
    case PackFilterId::BCG:
        return std::make_unique<PictureTools::BCGFilter>(int(value(0)), false, value(1), value(2));
    case PackFilterId::Grayscale:
        return std::make_unique<GrayscaleFilter>();
    case PackFilterId::Negative:
        return std::make_unique<NegativeFilter>();
    case PackFilterId::Detail:
        return std::make_unique<PictureTools::DetailFilter>(PictureTools::TDistributionShape::dsGaussian, true,
                                                            value(0), value(1));
    case PackFilterId::Sharpen:
        return std::make_unique<BlurBasedFilter>(Kind::Sharpen, value(0));
    case PackFilterId::Smooth:
        return std::make_unique<BlurBasedFilter>(Kind::Smooth, value(0));
    case PackFilterId::Blur:
        return std::make_unique<BlurBasedFilter>(Kind::Blur, value(0));
    case PackFilterId::Contour:
        return std::make_unique<BlurBasedFilter>(Kind::Contour, value(0));
    case PackFilterId::Convolution3x3:
        // Takes its kernel from effectKernel() and ignores values, which matches the empty
        // parameter list in the table.
        return std::make_unique<ConvolutionFilter>(effectKernel(), 0.0, 1.0);
    }
    // Each case above returns, so this is reached only by an id that matches none of them.
    return nullptr;
}

} // namespace Calbrun
