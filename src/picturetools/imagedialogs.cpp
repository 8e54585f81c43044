/*
 * Turns dialog input into sizes, palettes and pictures. Typed ratios pass through readRatio before
 * a side is derived from them. The new-picture functions share a depth index, where 0, 1 and 2
 * select paletted depths and other values 24 bits, so their switches must stay in step. A depth
 * change builds a target holding only settings and a palette, and leaves the pixels to
 * convertCopy.
 */
#include "picturetools/imagedialogs.h"

#include "imaging/decoder.h"
#include "picturetools/recipe.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace PictureTools::ImageDialogs
{

QList<QSize> sizePresets()
{
    return {QSize(320, 200), QSize(640, 350), QSize(640, 480), QSize(800, 600), QSize(1024, 768)};
}

std::optional<double> readRatio(const QString &text)
{
    double ratio = 0;
    // NaN would slip through the comparison with 0, so the finite test is needed as well.
    if (!Recipe::strToFloat(text, &ratio) || !std::isfinite(ratio) || ratio <= 0.0)
        return std::nullopt;
    return ratio;
}

QString ratioText(int width, int height)
{
    if (width <= 0 || height <= 0)
        return QStringLiteral("1");
    return Recipe::floatToStr(double(width) / height);
}

namespace
{

// Ties go to the even number under the default rounding mode: 2.5 gives 2 and 3.5 gives 4. The
// upper limit keeps large values from overflowing the conversion to int.
std::optional<int> roundedSize(double value)
{
    if (!std::isfinite(value) || value > 1e9)
        return std::nullopt;
    return int(std::nearbyint(value));
}

} // namespace

std::optional<int> heightForWidth(int width, const QString &text)
{
    const std::optional<double> ratio = readRatio(text);
    if (!ratio)
        return std::nullopt;
    // A width of 640 at ratio 1.6 gives 400. A tiny ratio can make the quotient huge or infinite,
    // which roundedSize turns into nothing.
    return roundedSize(width / *ratio);
}

std::optional<int> widthForHeight(int height, const QString &text)
{
    const std::optional<double> ratio = readRatio(text);
    if (!ratio)
        return std::nullopt;
    return roundedSize(height * *ratio);
}

bool colourCountsValid(const QString &colours4, const QString &colours8)
{
    int four = 0, eight = 0;
    return Recipe::strToInt(colours4, &four) && Recipe::strToInt(colours8, &eight) && four >= 2 && four <= 16
        && eight >= 2 && eight <= 256;
}

bool changeColorResolution(Bitmap &picture, const ColorResolution &choice)
{
    if (picture.isEmpty())
        return false;
    const int bits = choice.bitsPerPixel;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24)
        return false;
    Bitmap converted;
    converted.bitsPerPixel = bits;
    converted.dithering = choice.dithering;
    converted.rgbWeighting = choice.rgbWeighting;
    if (bits != 24) {
        QList<QRgb> palette;
        if (choice.optimized) {
            // The limit is what the depth can index. At 1 bit choice.colours is ignored and 2 is
            // used, so the range test can fail only at 4 and 8 bits.
            const int most = bits == 1 ? 2 : bits == 4 ? 16 : 256;
            const int colours = bits == 1 ? 2 : choice.colours;
            if (colours < 2 || colours > most)
                return false;
            palette = optimizedPalette(picture.image, colours, bits == 8 && choice.withSystemColours);
        } else {
            palette = namedPalette(choice.palette);
            // A palette may be smaller than the depth allows but not larger: the 16 entries of
            // pSys16 are refused at 1 bit, where 1 << 1 allows 2.
            if (palette.size() > (1 << bits))
                return false;
        }
        // One pixel is enough to carry the colour table; convertCopy reads the palette from it and
        // then replaces the image.
        converted.image = QImage(1, 1, QImage::Format_Indexed8);
        converted.image.setColorTable(palette);
    }
    convertCopy(converted, picture);
    if (converted.isEmpty())
        return false;
    // Assigned only after the conversion succeeded, so that each false return leaves the caller's
    // picture untouched.
    picture = converted;
    return true;
}

int bitsForDepthIndex(int depthIndex)
{
    switch (depthIndex) {
    case 0:
        return 1;
    case 1:
        return 4;
    case 2:
        return 8;
    default:
        return 24;
    }
}

QList<NamedPalette> palettesForDepthIndex(int depthIndex)
{
    using enum NamedPalette;
    switch (depthIndex) {
    case 0:
        return {pBlackWhite};
    case 1:
        return {pSysGray4, pSys16, pGray4, pGray16};
    case 2:
        return {pGray236, pGray256, pSpecial125, pSpecial216, pSpecial252};
    default:
        return {};
    }
}

int defaultPaletteIndex(int depthIndex)
{
    const qsizetype count = palettesForDepthIndex(depthIndex).size();
    if (count == 0)
        return -1;
    // 256-colour pictures start on the last palette offered, index 4 or pSpecial252; the other
    // paletted depths start on their first.
    return depthIndex == 2 ? int(count) - 1 : 0;
}

Bitmap newPicture(int width, int height, int depthIndex, const QString &name, QColor background)
{
    const int bits = bitsForDepthIndex(depthIndex);
    Bitmap picture = Bitmap::make(std::clamp(width, 1, 8000), std::clamp(height, 1, 8000), bits);
    if (bits == 24) {
        picture.image.fill(background.rgb());
        return picture;
    }
    const QList<NamedPalette> offered = palettesForDepthIndex(depthIndex);
    std::optional<NamedPalette> chosen = paletteFromName(name);
    // A known name may belong to another depth, so it must also be offered. "pSys16" at depth
    // index 2 falls back to the default there, pSpecial252.
    if (!chosen || !offered.contains(*chosen))
        chosen = offered.value(std::max(0, defaultPaletteIndex(depthIndex)));
    const QList<QRgb> palette = namedPalette(*chosen);
    picture.image.setColorTable(palette);
    // On a paletted image this fill takes an entry number, not a colour, hence the search for the
    // nearest entry.
    picture.image.fill(uint(PaletteMapper(palette, false).nearest(background.rgb())));
    return picture;
}

PictureFileInfo pictureFileInfo(const QString &fileName)
{
    PictureFileInfo info;
    Imaging::DecodedPicture decoded;
    QString reason;
    if (!QFileInfo(fileName).isFile()
        || !Imaging::decodePictureFile(fileName, Imaging::DecodeOptions(), &decoded, &reason))
        return info;
    info.valid = true;
    info.type = QString::fromLatin1(decoded.format).toUpper();
    if (decoded.fileBitsPerPixel > 0)
        info.subType = QStringLiteral("%1 bits").arg(decoded.fileBitsPerPixel);
    if (decoded.format == "jpeg") {
        QFile file(fileName);
        // Only the first 65536 bytes are searched. If the file cannot be opened, both searches
        // give -1 and the answer is Baseline.
        const QByteArray head = file.open(QIODevice::ReadOnly) ? file.read(1 << 16) : QByteArray();
        // The frame marker: SOF2 is progressive, SOF0 and SOF1 sequential.
        const qsizetype progressive = head.indexOf("\xff\xc2"), baseline = head.indexOf("\xff\xc0");
        info.options = progressive >= 0 && (baseline < 0 || progressive < baseline) ? QStringLiteral("Progressive")
                                                                                    : QStringLiteral("Baseline");
    }
    QImageReader reader(fileName);
    // The reader may report 0 or -1 when it cannot count; the picture has been decoded by now, so
    // at least 1 is given.
    info.imageCount = std::max(1, reader.imageCount());
    return info;
}

QString coloursText(int bits)
{
    switch (bits) {
    case 1:
        return QStringLiteral("2");
    case 4:
        return QStringLiteral("16");
    case 8:
        return QStringLiteral("256");
    default:
        return QStringLiteral("16,7 M");
    }
}

QString bitsText(int bits)
{
    return QString::number(bits == 1 || bits == 4 || bits == 8 ? bits : 24);
}

} // namespace PictureTools::ImageDialogs
