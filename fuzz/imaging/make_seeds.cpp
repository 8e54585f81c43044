// Writes a seed corpus for imaging_fuzzer: one small picture of each format
// (the PhotoCD pack aside: at 786 kB it would slow every run), each
// prefixed with the byte that picks its extension. The HEIF, AVIF, JPEG XL
// and lossless WebP seeds come from the command-line encoders (cwebp,
// heif-enc, avifenc, cjxl), the CMYK JPEG from jpgicc, when they are
// installed; a missing one is said and skipped.
//   imaging_fuzz_seeds OUTDIR

#include <QBuffer>
#include <QColorSpace>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "imaging/dngfixture.h"
#include "imaging/picturefixtures.h"
#include "imaging/rawlayouts.h"

#include <cstdio>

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

// A small DNG of a 32 x 24 sensor, its preview turned by orientation 6.
QByteArray dng(const QString &path, const QByteArray &previewJpeg, int previewWidth, int previewHeight)
{
    DngFixture::Dng dng;
    dng.previewJpeg = previewJpeg;
    dng.previewSize = QSize(previewWidth, previewHeight);
    dng.orientation = 6;
    dng.sensorSize = QSize(32, 24);
    dng.sensorSample = [](int x, int y) { return quint16(4000 + 300 * x + 200 * y); };
    if (!DngFixture::writeDng(path, dng))
        return {};
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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
    // A CMYK JPEG separated through a press profile, which it embeds (jpgicc of Little CMS; Ghostscript's
    // small PostScript CMYK profile keeps the seed under the fuzzer's usual length).
    const QString jpegSource = scratch.filePath(QStringLiteral("source.jpg"));
    const QString pressProfile = QStringLiteral("/usr/share/color/icc/ghostscript/ps_cmyk.icc");
    if (!QFile::exists(pressProfile)) {
        std::fprintf(stderr, "imaging_fuzz_seeds: no CMYK profile (libgs-common), no CMYK seed\n");
    } else if (small.save(jpegSource, "JPEG", 90)) {
        const QByteArray cmyk = encodedBy(QStringLiteral("jpgicc"), {"-q90", "-e", "-o" + pressProfile, "IN", "OUT"},
                                          jpegSource, scratch.filePath(QStringLiteral("cmyk.jpg")));
        if (!cmyk.isEmpty() && !write(5, cmyk))
            return 1;
    }
    // A DNG read through its preview and, with the previews left out, developed (index 22).
    const QByteArray previewJpeg = encodedByQt(halves(32, 24, red, blue), "JPEG");
    const QByteArray raw = dng(scratch.filePath(QStringLiteral("seed.dng")), previewJpeg, 32, 24);
    if (raw.isEmpty() || !write(22, raw) || !write(withoutPreviews(22), raw))
        return 1;
    // The same DNG with its preview's compression entry lost (LibRaw 0.20 once wrote past a buffer on it).
    const QByteArray lostCompression = DngFixture::withPreviewCompressionLost(raw);
    if (lostCompression.isEmpty() || !write(22, lostCompression))
        return 1;
    // A Panasonic file sized by its sensor's borders, and an Olympus file with its preview in the maker note.
    const QByteArray makerPreview = encodedByQt(halves(150, 100, red, blue), "JPEG");
    if (!write(22, RawLayouts::panasonicLayout(makerPreview, {8, 12, 2008, 3012}, 6))
        || !write(22, RawLayouts::olympusLayout(makerPreview, RawLayouts::OlympusNote::Olympus)))
        return 1;
    for (const auto &seed : seeds) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        if (seed.picture.save(&buffer, seed.format) && !write(seed.index, buffer.data()))
            return 1;
    }
    return 0;
}
