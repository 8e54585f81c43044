/*
 * Holds a picture in one of two forms, Format_Indexed8 with a depth of 1, 4 or 8 bits or
 * Format_RGB32 with a depth of 24, and moves it from and to files. Loading decodes the file,
 * corrects PNG gamma and lets fromImage() bring the result into one of these forms. Saving picks
 * an encoder by extension, encodes into memory and then replaces the file in one step. Both leave
 * the reason for a failure in m_errorString and clear it on success.
 */
#include "imaging/picture.h"

#include "imaging/colorreduce.h"
#include "imaging/decoder.h"
#include "imaging/gifwriter.h"
#include "imaging/imaging_p.h"
#include "imaging/optionwriters.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

#include <algorithm>

namespace Imaging
{

namespace
{

// Evenly spaced greys from black to white: 2 entries give 0 and 255, 16 entries go up in steps of
// 17, and with 256 entry i is level i. A single entry is black, which avoids dividing by zero.
QList<QRgb> greyRamp(int entries)
{
    QList<QRgb> ramp;
    for (int i = 0; i < entries; ++i) {
        const int level = entries > 1 ? (255 * i) / (entries - 1) : 0;
        ramp.append(qRgb(level, level, level));
    }
    return ramp;
}

// The paletted depth that holds colours entries, given what the file declared.
int palettedDepth(int fileBits, int colours)
{
    // A declared depth of 1 to 8 is the starting point; otherwise the number of colours decides.
    // It is rounded up to 1, 4 or 8, then raised until the colours fit: 2 declared bits with 4
    // colours give 4, 1 declared bit with 5 colours also gives 4, and 4 declared bits with 200
    // colours give 8. colours must not exceed 256, the most that 8 bits can hold.
    int bits = fileBits >= 1 && fileBits <= 8 ? fileBits : (colours <= 2 ? 1 : colours <= 16 ? 4 : 8);
    bits = bits <= 1 ? 1 : bits <= 4 ? 4 : 8;
    while ((1 << bits) < colours)
        bits = bits == 1 ? 4 : 8;
    return bits;
}

// The grey bytes serve as palette indices unchanged, because entry i of the 256-step ramp is level
// i. Rows are copied one at a time, by width. Null when memory runs out.
QImage greyToIndexed(const QImage &grey8)
{
    QImage indexed(grey8.size(), QImage::Format_Indexed8);
    if (indexed.isNull())
        return {};
    indexed.setColorTable(greyRamp(256));
    for (int y = 0; y < grey8.height(); ++y)
        std::copy_n(grey8.constScanLine(y), grey8.width(), indexed.scanLine(y));
    return indexed;
}

bool isGreyPalette(const QList<QRgb> &palette)
{
    return std::all_of(palette.begin(), palette.end(),
                       [](QRgb c) { return qRed(c) == qGreen(c) && qGreen(c) == qBlue(c); });
}

// Qt's writer format for an extension; empty when there is none.
QByteArray writerFormat(const QString &extension)
{
    static const QList<QPair<QString, QByteArray>> aliases{
        {QStringLiteral("jpg"), "jpeg"},  {QStringLiteral("jpe"), "jpeg"}, {QStringLiteral("jif"), "jpeg"},
        {QStringLiteral("jfif"), "jpeg"}, {QStringLiteral("dib"), "bmp"},  {QStringLiteral("tif"), "tiff"},
    };
    QByteArray format = extension.toLatin1();
    for (const auto &alias : aliases) {
        if (alias.first == extension)
            format = alias.second;
    }
    // An extension without an alias is looked up under its own name, so "bmp" stays "bmp" and
    // "dib" becomes it. The answer depends on the image plugins Qt finds at run time.
    return QImageWriter::supportedImageFormats().contains(format) ? format : QByteArray();
}

// The image handed to Qt's writer for format.
QImage imageForWriter(const QImage &image, int bitsPerPixel, const QByteArray &format)
{
    if (image.format() != QImage::Format_Indexed8)
        return image;
    if (format == "jpeg") {
        if (!isGreyPalette(image.colorTable()))
            return image.convertToFormat(QImage::Format_RGB32);
        QImage grey(image.size(), QImage::Format_Grayscale8);
        const QList<QRgb> palette = image.colorTable();
        for (int y = 0; y < image.height(); ++y) {
            const uchar *in = image.constScanLine(y);
            uchar *out = grey.scanLine(y);
            for (int x = 0; x < image.width(); ++x)
                out[x] = in[x] < palette.size() ? uchar(qRed(palette[in[x]])) : 0;
        }
        return grey;
    }
    // The picture keeps a byte per pixel even at 1 bit; Format_Mono lets the writer store real
    // single bits. Its own palette goes along and dithering is avoided, so no pattern is mixed
    // into the pixels.
    if (bitsPerPixel == 1)
        return image.convertToFormat(QImage::Format_Mono, image.colorTable(), Qt::ThresholdDither | Qt::AvoidDither);
    return image;
}

} // namespace

Picture::Picture(int width, int height, int bitsPerPixel)
{
    Q_ASSERT(bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8 || bitsPerPixel == 24);
    if (bitsPerPixel == 24) {
        m_image = QImage(width, height, QImage::Format_RGB32);
        m_image.fill(Qt::black);
    } else {
        m_image = QImage(width, height, QImage::Format_Indexed8);
        // Index 0 of the ramp is black, so the fill below gives a black picture, as in the 24-bit
        // case.
        m_image.setColorTable(greyRamp(1 << bitsPerPixel));
        m_image.fill(0);
    }
    // When no image could be made, the depth is 24 whatever was asked for.
    m_bitsPerPixel = m_image.isNull() ? 24 : bitsPerPixel;
}

// Brings any decoded image into one of the two forms kept here. A null image gives an empty
// picture that still carries fileBits.
Picture Picture::fromImage(const QImage &decoded, int fileBits)
{
    Picture picture;
    picture.m_fileBitsPerPixel = fileBits;
    if (decoded.isNull())
        return picture;

    QImage image = decoded;
    switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        picture.m_image = image.convertToFormat(QImage::Format_Indexed8);
        picture.m_bitsPerPixel = palettedDepth(1, int(picture.m_image.colorCount()));
        return picture;
    case QImage::Format_Indexed8:
        picture.m_image = image;
        picture.m_bitsPerPixel = palettedDepth(fileBits, int(image.colorCount()));
        return picture;
    // 16-bit grey is first reduced to 8 bits, then shares the 8-bit path below.
    case QImage::Format_Grayscale16:
        image = image.convertToFormat(QImage::Format_Grayscale8);
        Q_FALLTHROUGH();
    case QImage::Format_Grayscale8:
        picture.m_image = greyToIndexed(image);
        picture.m_bitsPerPixel = 8;
        return picture;
    default:
        break;
    }
    // A reader that decodes a paletted file to true colour: keep the file's palette depth.
    if (fileBits >= 1 && fileBits <= 8) {
        // A 4-bit file allows up to 16 colours here. A null result falls through to true colour
        // below.
        const QImage indexed = indexExactly(image, 1 << fileBits);
        if (!indexed.isNull()) {
            picture.m_image = indexed;
            picture.m_bitsPerPixel = palettedDepth(fileBits, int(indexed.colorCount()));
            return picture;
        }
    }
    picture.m_image = image.convertToFormat(QImage::Format_RGB32);
    picture.m_bitsPerPixel = 24;
    return picture;
}

// A failed load changes nothing but the error text; the former picture stays.
bool Picture::load(const QString &fileName, const LoadOptions &options)
{
    DecodeOptions decodeOptions;
    decodeOptions.fastDecode = options.fastDecode;
    DecodedPicture decoded;
    QString reason;
    if (!decodePictureFile(fileName, decodeOptions, &decoded, &reason)) {
        m_errorString = QCoreApplication::translate("Imaging", "Impossible de lire %1 : %2").arg(fileName, reason);
        return false;
    }
    // Done before fromImage(), so that the palette or RGB32 pixels are built from corrected
    // colours. If the file can't be reopened, the pixels stay as decoded.
    if (decoded.format == "png") {
        QFile file(fileName);
        if (file.open(QIODevice::ReadOnly))
            correctPngGamma(decoded.image, file.read(1 << 16), readWriteOptions());
    }
    *this = fromImage(decoded.image, decoded.fileBitsPerPixel);
    m_errorString.clear();
    return true;
}

bool Picture::save(const QString &fileName) const
{
    // Lower-cased because the extension lists compare exactly: "Photo.JPG" gives "jpg".
    const QString extension = QFileInfo(fileName).suffix().toLower();
    if (isEmpty()) {
        m_errorString
            = QCoreApplication::translate("Imaging", "Impossible d'écrire %1 : l'image est vide").arg(fileName);
        return false;
    }
    const bool gif = extension == QLatin1String("gif");
    const QByteArray format = gif ? QByteArray("gif") : writerFormat(extension);
    if (format.isEmpty() && !hasOptionWriter(extension)) {
        m_errorString = QCoreApplication::translate(
                            "Imaging", "Impossible d'écrire %1 : aucun format d'écriture pour l'extension \"%2\"")
                            .arg(fileName, extension);
        return false;
    }

    // Encoded in memory first: an encoder never meets a failing disk half-way
    // (Qt's PNG writer leaks when libpng gives up on a write error), and the
    // file is written in one piece.
    QByteArray encoded;
    // The GIF and Qt writers reach encoded through this buffer, while the option writers fill it
    // directly; either way the bytes end up in the same array.
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QString reason;
    bool ok = false;
    // Asked first, so an extension with an option writer never goes to Qt's writer, even when Qt
    // supports the format too.
    if (hasOptionWriter(extension)) {
        ok = encodeWithOptions(m_image, m_bitsPerPixel, extension, readWriteOptions(), &encoded, &reason);
    } else if (gif) {
        // GIF needs a palette: an indexed picture goes in as it is, a true-colour one is reduced
        // to at most 256 colours.
        const QImage indexed = m_image.format() == QImage::Format_Indexed8 ? m_image : reduceColors(m_image, 256);
        ok = writeGif(indexed, &buffer, &reason);
    } else {
        QImageWriter writer(&buffer, format);
        ok = writer.write(imageForWriter(m_image, m_bitsPerPixel, format));
        if (!ok)
            reason = writer.errorString();
    }
    if (!ok) {
        m_errorString = QCoreApplication::translate("Imaging", "Impossible d'écrire %1 : %2").arg(fileName, reason);
        return false;
    }

    QSaveFile file(fileName);
    // The order matters: a short write ends the chain before commit(), the step that puts the new
    // file in place of the old one.
    if (!file.open(QIODevice::WriteOnly) || file.write(encoded) != encoded.size() || !file.commit()) {
        m_errorString
            = QCoreApplication::translate("Imaging", "Impossible d'écrire %1 : %2").arg(fileName, file.errorString());
        return false; // an unfinished temporary file is removed by QSaveFile
    }
    m_errorString.clear();
    return true;
}

QStringList Picture::writableExtensions()
{
    // These three have writers outside Qt, so they are listed whatever plugins are installed. The
    // aliases below depend on Qt supporting the format they stand for.
    QStringList extensions{QStringLiteral("gif"), QStringLiteral("webp"), QStringLiteral("avif")};
    for (const char *alias : {"jpg", "jpe", "jif", "jfif", "dib", "tif"}) {
        if (!writerFormat(QLatin1String(alias)).isEmpty())
            extensions.append(QLatin1String(alias));
    }
    for (const QByteArray &format : QImageWriter::supportedImageFormats())
        extensions.append(QString::fromLatin1(format));
    // Qt's own list may repeat names added above, such as "gif" or "webp".
    extensions.removeDuplicates();
    extensions.sort();
    return extensions;
}

} // namespace Imaging
