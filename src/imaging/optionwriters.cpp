/*
 * Picks the encoder for a file extension and hands it the picture with the read/write options.
 * encodeWithOptions() dispatches by extension and hasOptionWriter() lists what it accepts, so the
 * two must stay in step. JPEG passes through a small adapter that turns the options into the
 * codec's own structure. isGreyRamp() stands apart and tests palettes.
 */
#include "imaging/optionwriters.h"

#include "imaging/imaging_p.h"
#include "imaging/jpegcodec.h"

namespace Imaging
{

bool isGreyRamp(const QList<QRgb> &palette, int bitsPerPixel)
{
    const int levels = 1 << std::clamp(bitsPerPixel, 1, 8);
    // A palette shorter than levels can still pass: its entries are compared with the first steps
    // of the full ramp.
    if (palette.isEmpty() || palette.size() > levels)
        return false;
    for (int i = 0; i < palette.size(); ++i) {
        // Adding half the divisor rounds to the nearest level: at 3 bits, entry 3 gives (765 + 3)
        // / 7 = 109. The tolerance of 1 below also accepts ramps that were rounded another way.
        const int level = (255 * i + (levels - 1) / 2) / (levels - 1);
        const QRgb c = palette[i];
        if (qRed(c) != qGreen(c) || qGreen(c) != qBlue(c) || std::abs(qRed(c) - level) > 1)
            return false;
    }
    return true;
}

bool hasOptionWriter(const QString &extension)
{
    static const QStringList extensions{
        QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("jpe"),  QStringLiteral("jif"),
        QStringLiteral("jfif"), QStringLiteral("tif"),  QStringLiteral("tiff"), QStringLiteral("png"),
        QStringLiteral("pbm"),  QStringLiteral("pgm"),  QStringLiteral("ppm"),  QStringLiteral("webp"),
        QStringLiteral("avif"),
    };
    return extensions.contains(extension);
}

bool encodeJpegWithOptions(const QImage &image, const ReadWriteOptions &options, QByteArray *encoded,
                           QString *errorString)
{
    JpegEncodeOptions jpeg;
    jpeg.quality = options.jpegQuality;
    jpeg.dctMethod = int(options.jpegWriteDct);
    jpeg.progressive = options.jpegProgressive;
    return encodeJpeg(image, encoded, errorString, jpeg);
}

bool encodeWithOptions(const QImage &image, int bitsPerPixel, const QString &extension, const ReadWriteOptions &options,
                       QByteArray *encoded, QString *errorString)
{
    if (extension == QLatin1String("tif") || extension == QLatin1String("tiff"))
        return encodeTiff(image, bitsPerPixel, options, encoded, errorString);
    if (extension == QLatin1String("png"))
        return encodePng(image, bitsPerPixel, options, encoded, errorString);
    if (extension == QLatin1String("pbm") || extension == QLatin1String("pgm") || extension == QLatin1String("ppm"))
        return encodePnm(image, extension.toLatin1(), options, encoded, errorString);
    if (extension == QLatin1String("webp"))
        return encodeWebp(image, options, encoded, errorString);
    if (extension == QLatin1String("avif"))
        return encodeAvif(image, options, encoded, errorString);
    // The branches above took the other listed extensions, so the JPEG family remains. An
    // extension added to the list without a branch of its own would be written as JPEG.
    if (hasOptionWriter(extension))
        return encodeJpegWithOptions(image, options, encoded, errorString);
    *errorString
        = QCoreApplication::translate("Imaging", "aucun format d'écriture pour l'extension \"%1\"").arg(extension);
    return false;
}

} // namespace Imaging
