// Camera raw files through LibRaw: a minimal DNG written here with libtiff
// (a JPEG preview in the first directory, the sensor's CFA data in a
// sub-directory), its record fields, the preview used for thumbnails and
// the full development for the image pane, and damaged files.

#include "imaging/decoder.h"
#include "imaging/jpegcodec.h"
#include "imaging/picturesize.h"
#include "imaging/rawreader.h"
#include "imaging/thumbnail.h"

#include "imaging/dngfixture.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace Imaging;

namespace
{

constexpr int SensorWidth = 640, SensorHeight = 480;

// A DNG: the preview (previewColour, previewWidth x previewHeight, JPEG) first, then the sensor
// data (an RGGB mosaic of a grey ramp) in a sub-directory.
bool writeDng(const QString &path, QRgb previewColour, int previewWidth, int previewHeight, int orientation = 1)
{
    QImage preview(previewWidth, previewHeight, QImage::Format_RGB32);
    preview.fill(previewColour);
    DngFixture::Dng dng;
    QString error;
    if (!encodeJpeg(preview, &dng.previewJpeg, &error))
        return false;
    dng.previewSize = preview.size();
    dng.orientation = orientation;
    dng.sensorSize = QSize(SensorWidth, SensorHeight);
    dng.sensorSample = [](int x, int) { return quint16(4000 + 20 * x); };
    return DngFixture::writeDng(path, dng);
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
