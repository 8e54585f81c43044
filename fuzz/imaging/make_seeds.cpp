// Writes a seed corpus for imaging_fuzzer: one small picture of each format
// (the PhotoCD pack aside: at 786 kB it would slow every run), each
// prefixed with the byte that picks its extension. The HEIF, AVIF, JPEG XL
// and lossless WebP seeds come from the command-line encoders (cwebp,
// heif-enc, avifenc, cjxl) when they are installed; a missing one is said
// and skipped.
//   imaging_fuzz_seeds OUTDIR

#include <QBuffer>
#include <QColorSpace>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "imaging/picturefixtures.h"

#include <tiffio.h>

#include <cstdio>
#include <vector>

namespace
{

// The file an encoder program makes of source (a PNG), or nothing when it is missing or fails.
QByteArray encodedBy(const QString &program, QStringList arguments, const QString &source, const QString &target)
{
    arguments.replaceInStrings(QStringLiteral("IN"), source);
    arguments.replaceInStrings(QStringLiteral("OUT"), target);
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "imaging_fuzz_seeds: %s gave no seed\n", qPrintable(program));
        return {};
    }
    QFile file(target);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A small DNG: a JPEG preview in the first directory, a 16-bit RGGB mosaic in a sub-directory.
QByteArray dng(const QString &path, const QByteArray &previewJpeg, int previewWidth, int previewHeight)
{
    constexpr int sensorWidth = 32, sensorHeight = 24;
    TIFF *tiff = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!tiff)
        return {};
    static const quint8 version[4] = {1, 4, 0, 0};
    static const float matrix[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    toff_t subIfd = 0;
    TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, FILETYPE_REDUCEDIMAGE);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, previewWidth);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, previewHeight);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, previewHeight);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, 6);
    TIFFSetField(tiff, TIFFTAG_MAKE, "Vistello");
    TIFFSetField(tiff, TIFFTAG_MODEL, "Seed Camera");
    TIFFSetField(tiff, TIFFTAG_DNGVERSION, version);
    TIFFSetField(tiff, TIFFTAG_UNIQUECAMERAMODEL, "Vistello Seed Camera");
    TIFFSetField(tiff, TIFFTAG_COLORMATRIX1, 9, matrix);
    TIFFSetField(tiff, TIFFTAG_SUBIFD, 1, &subIfd);
    QByteArray strip = previewJpeg;
    if (TIFFWriteRawStrip(tiff, 0, strip.data(), tmsize_t(strip.size())) < 0 || !TIFFWriteDirectory(tiff))
        return TIFFClose(tiff), QByteArray();
    static const quint16 repeat[2] = {2, 2};
    static const quint8 pattern[4] = {0, 1, 1, 2};
    TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, 0);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, sensorWidth);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, sensorHeight);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, 32803); // CFA
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, sensorHeight);
    TIFFSetField(tiff, TIFFTAG_CFAREPEATPATTERNDIM, repeat);
    TIFFSetField(tiff, TIFFTAG_CFAPATTERN, 4, pattern);
    std::vector<quint16> row(sensorWidth);
    for (int y = 0; y < sensorHeight; ++y) {
        for (int x = 0; x < sensorWidth; ++x)
            row[size_t(x)] = quint16(4000 + 300 * x + 200 * y);
        if (TIFFWriteScanline(tiff, row.data(), quint32(y), 0) < 0)
            return TIFFClose(tiff), QByteArray();
    }
    const bool written = TIFFWriteDirectory(tiff);
    TIFFClose(tiff);
    QFile file(path);
    return written && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The first byte that picks extension index and leaves out the embedded previews.
int withoutPreviews(int index)
{
    return 64 + (index + 24 - 64 % 24) % 24;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: imaging_fuzz_seeds OUTDIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());
    QImage image(21, 13, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 12, y * 19, (x + y) * 7));
    }
    // Extension index (see imaging_fuzzer.cpp) and the Qt writer.
    const struct {
        int index;
        const char *format;
        QImage picture;
    } seeds[] = {
        {0, "BMP", image},
        {0, "BMP", image.convertToFormat(QImage::Format_Indexed8)},
        {5, "JPEG", image},
        {5, "JPEG", image.convertToFormat(QImage::Format_Grayscale8)},
        {8, "PPM", image},
        {7, "PGM", image.convertToFormat(QImage::Format_Grayscale8)},
        {6, "PBM", image.convertToFormat(QImage::Format_Mono)},
        {10, "PNG", image},
        {11, "TIFF", image},
        {15, "ICO", image},
    };
    int n = 0;
    auto write = [&out, &n](int index, const QByteArray &picture) {
        const QByteArray bytes = QByteArray(1, char(index)) + picture;
        QFile file(out.filePath(QStringLiteral("seed-%1").arg(n++)));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    using namespace PictureFixtures;
    const QImage small = halves(21, 13, red, blue);
    if (!write(9, pcx(small, false)) || !write(9, pcx(small, true)) || !write(12, tga(small, false))
        || !write(12, tga(small, true)) || !write(13, wmf()) || !write(14, emf()) || !write(0, bmp(9, 5, 4))
        || !write(0, bmp(9, 5, 16, true)))
        return 1;
    // A JPEG with an EXIF preview of its own ratio, and a WebP (index 18).
    const QImage wide = halves(160, 120, red, blue);
    if (!write(5, withExifPreview(encodedByQt(wide, "JPEG"), encodedByQt(wide.scaled(40, 30), "JPEG"), 6))
        || !write(18, encodedByQt(small, "WEBP")))
        return 1;
    // A JPEG with an ICC profile (Qt writes the colour space as APP2 segments) and an EXIF preview,
    // a PNG with its iCCP chunk.
    QImage profiled = wide;
    profiled.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    QImage profiledSmall = small;
    profiledSmall.setColorSpace(QColorSpace(QColorSpace::AdobeRgb));
    if (!write(5, withExifPreview(encodedByQt(profiled, "JPEG"), encodedByQt(wide.scaled(40, 30), "JPEG"), 1))
        || !write(10, encodedByQt(profiledSmall, "PNG")))
        return 1;
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return 1;
    const QString source = scratch.filePath(QStringLiteral("source.png"));
    if (!small.save(source, "PNG"))
        return 1;
    const QString cwebp = QStringLiteral("cwebp"), heifEnc = QStringLiteral("heif-enc"),
                  avifenc = QStringLiteral("avifenc"), cjxl = QStringLiteral("cjxl");
    const struct {
        int index;
        const QString &program;
        QStringList arguments;
        const char *suffix;
    } encoded[] = {
        {18, cwebp, {"-quiet", "-lossless", "IN", "-o", "OUT"}, ".webp"},
        {18, cwebp, {"-quiet", "-q", "50", "-alpha_q", "50", "IN", "-o", "OUT"}, ".webp"},
        {19, heifEnc, {"-q", "40", "IN", "-o", "OUT"}, ".heic"},
        {withoutPreviews(19), heifEnc, {"-q", "40", "-t", "8", "IN", "-o", "OUT"}, ".heic"},
        {19, heifEnc, {"-q", "40", "-t", "8", "IN", "-o", "OUT"}, ".heic"},
        {20, avifenc, {"-s", "10", "IN", "OUT"}, ".avif"},
        {20, heifEnc, {"-A", "-q", "40", "IN", "-o", "OUT"}, ".avif"},
        {21, cjxl, {"--quiet", "-d", "1", "IN", "OUT"}, ".jxl"},
        {21, cjxl, {"--quiet", "-d", "0", "--container=1", "IN", "OUT"}, ".jxl"},
    };
    int made = 0;
    for (const auto &seed : encoded) {
        const QString target = scratch.filePath(QStringLiteral("out-%1%2").arg(made++).arg(seed.suffix));
        const QByteArray file = encodedBy(seed.program, seed.arguments, source, target);
        if (!file.isEmpty() && !write(seed.index, file))
            return 1;
    }
    // A DNG read through its preview and, with the previews left out, developed (index 22).
    const QByteArray previewJpeg = encodedByQt(halves(32, 24, red, blue), "JPEG");
    const QByteArray raw = dng(scratch.filePath(QStringLiteral("seed.dng")), previewJpeg, 32, 24);
    if (raw.isEmpty() || !write(22, raw) || !write(withoutPreviews(22), raw))
        return 1;
    for (const auto &seed : seeds) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        if (seed.picture.save(&buffer, seed.format) && !write(seed.index, buffer.data()))
            return 1;
    }
    return 0;
}
