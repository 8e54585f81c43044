// Writes camera-like DNG files for the raw-file benchmarks: each source JPEG
// becomes the full-size preview (a complete JPEG stream in the first
// directory, as cameras store it) of a DNG whose sub-directory holds a 16-bit
// RGGB mosaic of the same size, made from the picture's own pixels.
//   bench_makedng OUTDIR JPEG...

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include "imaging/dngfixture.h"

#include <cstdio>

namespace
{

// The JPEG as the preview, and as the sensor's mosaic: each R G / G B site keeps its own channel, on 16 bits.
bool writeDng(const QString &path, const QByteArray &jpeg)
{
    const QImage picture = QImage::fromData(jpeg, "JPEG").convertToFormat(QImage::Format_RGB32);
    if (picture.isNull())
        return false;
    DngFixture::Dng dng;
    dng.previewJpeg = jpeg;
    dng.previewSize = picture.size();
    dng.sensorSize = QSize(picture.width() & ~1, picture.height() & ~1);
    dng.sensorSample = [&picture](int x, int y) {
        const QRgb p = reinterpret_cast<const QRgb *>(picture.constScanLine(y))[x];
        const int value = (y & 1) == 0 ? ((x & 1) == 0 ? qRed(p) : qGreen(p)) : ((x & 1) == 0 ? qGreen(p) : qBlue(p));
        return quint16(value * 257);
    };
    return DngFixture::writeDng(path, dng);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_makedng OUTDIR JPEG...\n");
        return 2;
    }
    const QDir out(args.first());
    QDir().mkpath(out.path());
    int failed = 0;
    for (const QString &source : args.mid(1)) {
        QFile file(source);
        if (!file.open(QIODevice::ReadOnly)
            || !writeDng(out.filePath(QFileInfo(source).completeBaseName() + QStringLiteral(".dng")), file.readAll())) {
            std::fprintf(stderr, "bench_makedng: %s failed\n", qPrintable(source));
            ++failed;
        }
    }
    return failed ? 1 : 0;
}
