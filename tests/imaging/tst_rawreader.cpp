// Camera raw files through LibRaw: a minimal DNG written here with libtiff
// (a JPEG preview in the first directory, the sensor's CFA data in a
// sub-directory), its record fields, the preview used for thumbnails and
// the full development for the image pane, and damaged files.

#include "imaging/decoder.h"
#include "imaging/jpegcodec.h"
#include "imaging/picturesize.h"
#include "imaging/rawreader.h"
#include "imaging/thumbnail.h"

#include <QTemporaryDir>
#include <QtTest>

#include <tiffio.h>

#include <vector>

using namespace Imaging;

namespace
{

constexpr int SensorWidth = 640, SensorHeight = 480;

// A DNG: the preview (previewColour, previewWidth x previewHeight, JPEG) first, then the sensor
// data (an RGGB mosaic of a mid-grey scene, 16-bit samples) in a sub-directory.
bool writeDng(const QString &path, QRgb previewColour, int previewWidth, int previewHeight, int orientation = 1)
{
    TIFF *tiff = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!tiff)
        return false;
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
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, orientation);
    TIFFSetField(tiff, TIFFTAG_MAKE, "Vistello");
    TIFFSetField(tiff, TIFFTAG_MODEL, "Test Camera");
    TIFFSetField(tiff, TIFFTAG_DNGVERSION, version);
    TIFFSetField(tiff, TIFFTAG_UNIQUECAMERAMODEL, "Vistello Test Camera");
    TIFFSetField(tiff, TIFFTAG_COLORMATRIX1, 9, matrix);
    TIFFSetField(tiff, TIFFTAG_SUBIFD, 1, &subIfd);
    // A complete JPEG stream as the strip, as cameras and converters store previews.
    QImage preview(previewWidth, previewHeight, QImage::Format_RGB32);
    preview.fill(previewColour);
    QByteArray jpeg;
    QString error;
    if (!encodeJpeg(preview, &jpeg, &error) || TIFFWriteRawStrip(tiff, 0, jpeg.data(), tmsize_t(jpeg.size())) < 0)
        return TIFFClose(tiff), false;
    if (!TIFFWriteDirectory(tiff))
        return TIFFClose(tiff), false;

    static const quint16 repeat[2] = {2, 2};
    static const quint8 pattern[4] = {0, 1, 1, 2};
    TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, 0);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, SensorWidth);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, SensorHeight);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, 32803); // CFA
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 16);
    TIFFSetField(tiff, TIFFTAG_CFAREPEATPATTERNDIM, repeat);
    TIFFSetField(tiff, TIFFTAG_CFAPATTERN, 4, pattern);
    std::vector<quint16> sensorRow(SensorWidth);
    for (int y = 0; y < SensorHeight; ++y) {
        for (int x = 0; x < SensorWidth; ++x)
            sensorRow[size_t(x)] = quint16(4000 + 20 * x);
        if (TIFFWriteScanline(tiff, sensorRow.data(), quint32(y), 0) < 0)
            return TIFFClose(tiff), false;
    }
    const bool written = TIFFWriteDirectory(tiff);
    TIFFClose(tiff);
    return written;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool near(QRgb a, QRgb b, int tolerance = 30)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

} // namespace

class TestRawReader : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void dngFieldsAndPreview_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSize>("upright");
        QTest::newRow("dng") << QStringLiteral("dng") << 1 << QSize(SensorWidth, SensorHeight);
        QTest::newRow("dng turned a quarter") << QStringLiteral("dng") << 6 << QSize(SensorHeight, SensorWidth);
        // A TIFF-structured raw file is told from a TIFF by its extension.
        QTest::newRow("as nef") << QStringLiteral("nef") << 1 << QSize(SensorWidth, SensorHeight);
    }
    void dngFieldsAndPreview()
    {
        QFETCH(QString, extension);
        QFETCH(int, orientation);
        QFETCH(QSize, upright);
        const QString path = m_dir.filePath(QStringLiteral("shot%1.").arg(orientation) + extension);
        const QRgb previewColour = qRgb(30, 90, 220);
        QVERIFY(writeDng(path, previewColour, 160, 120, orientation));
        const QByteArray data = contents(path);
        QCOMPARE(pictureFormat(data.left(0x810), extension), QByteArray("raw"));
        QCOMPARE(pictureFormat(data.left(0x810), QStringLiteral("tif")), QByteArray("tiff"));

        QSize size;
        QString error;
        QVERIFY2(readDecodedSize(path, 100, &size, &error), qPrintable(error));
        QCOMPARE(size, upright);

        // The thumbnail is the camera's preview (its colour), even with previews otherwise off.
        ThumbnailOptions options;
        options.thumb256Colors = false;
        options.embeddedPreview = false;
        const ThumbnailResult result = makeThumbnail(path, options);
        QVERIFY2(result.valid, qPrintable(result.error));
        QCOMPARE(QSize(result.fileWidth, result.fileHeight), upright);
        QCOMPARE(result.fileBitsPerPixel, 24);
        QCOMPARE(result.colorClass, QStringLiteral("16000000"));
        const QImage thumb = decodeThumbnailStream(result.streamBytes, QStringLiteral("1.bmp"));
        QCOMPARE(thumb.size(), result.thumbSize);
        const QRgb middle = thumb.pixel(thumb.width() / 2, thumb.height() / 2);
        QVERIFY2(near(middle, previewColour),
                 qPrintable(QStringLiteral("%1 %2 %3").arg(qRed(middle)).arg(qGreen(middle)).arg(qBlue(middle))));

        // The image pane develops the sensor data: full size, a grey ramp, not the preview's blue.
        DecodedPicture full;
        QVERIFY2(decodePictureFile(path, DecodeOptions{}, &full, &error), qPrintable(error));
        QCOMPARE(full.image.size(), upright);
        QVERIFY(!near(full.image.pixel(full.image.width() / 2, full.image.height() / 2), previewColour));
    }

    void damagedRawFiles()
    {
        const QString path = m_dir.filePath(QStringLiteral("damaged.dng"));
        QVERIFY(writeDng(path, qRgb(200, 40, 40), 160, 120));
        const QByteArray whole = contents(path);
        ThumbnailOptions options;
        for (const QByteArray &damaged : {whole.left(16), whole.left(whole.size() / 3), QByteArray("II*\0", 4)}) {
            const ThumbnailResult result = makeThumbnailFromData(damaged, QStringLiteral("dng"), options);
            if (!result.valid)
                QVERIFY(!result.error.isEmpty());
        }
        QVERIFY(!makeThumbnailFromData(whole.left(16), QStringLiteral("cr2"), options).valid);
        QVERIFY(makeThumbnailFromData(whole, QStringLiteral("dng"), options).valid);
    }
};

QTEST_GUILESS_MAIN(TestRawReader)
#include "tst_rawreader.moc"
