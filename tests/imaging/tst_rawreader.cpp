// Camera raw files: a minimal DNG written here with libtiff (a JPEG preview
// in the first directory, the sensor's CFA data in a sub-directory), its
// record fields, the preview used for thumbnails, a half-size development
// when the preview will not do and the full development for the image pane
// (both by LibRaw in the developer's process), damaged files, and a
// developer that crashes or answers nonsense.

#include "imaging/decoder.h"
#include "imaging/fitsize.h"
#include "imaging/jpegcodec.h"
#include "imaging/picturesize.h"
#include "imaging/rawreader.h"
#include "imaging/thumbnail.h"

#include "imaging/dngfixture.h"
#include "imaging/picturefixtures.h"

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

// The sensor's grey ramp developed, or the preview's colour: which one a thumbnail shows.
bool showsPreview(const ThumbnailResult &result, QRgb previewColour)
{
    const QImage thumb = decodeThumbnailStream(result.streamBytes, QStringLiteral("1.bmp"));
    const QRgb middle = thumb.pixel(thumb.width() / 2, thumb.height() / 2);
    return std::abs(qRed(middle) - qRed(previewColour)) <= 30 && std::abs(qGreen(middle) - qGreen(previewColour)) <= 30
        && std::abs(qBlue(middle) - qBlue(previewColour)) <= 30;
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
        QVERIFY2(readDecodedSize(path, 0, &size, &error), qPrintable(error));
        QCOMPARE(size, upright);
        // The pipeline weighs a thumbnail at the preview it is made from, decoded at its JPEG scale.
        QVERIFY2(readDecodedSize(path, 100, &size, &error), qPrintable(error));
        QCOMPARE(size, QSize(100, 75));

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

    // The thumbnail made from the preview against the preview decoded by Qt, turned and scaled the same way.
    void previewAgainstQtsDecoder()
    {
        QImage preview(480, 360, QImage::Format_RGB32);
        for (int y = 0; y < preview.height(); ++y)
            for (int x = 0; x < preview.width(); ++x)
                preview.setPixel(x, y, qRgb(x * 255 / 479, y * 255 / 359, (x + y) % 256 > 128 ? 200 : 40));
        DngFixture::Dng dng;
        dng.previewJpeg = PictureFixtures::encodedByQt(preview, "JPEG");
        dng.previewSize = preview.size();
        dng.orientation = 6;
        dng.sensorSize = QSize(SensorWidth, SensorHeight);
        dng.sensorSample = [](int x, int) { return quint16(4000 + 20 * x); };
        const QString path = m_dir.filePath(QStringLiteral("textured.dng"));
        QVERIFY(DngFixture::writeDng(path, dng));
        ThumbnailOptions options;
        options.thumb256Colors = false;
        const ThumbnailResult result = makeThumbnail(path, options);
        QVERIFY2(result.valid, qPrintable(result.error));
        const QImage thumb = decodeThumbnailStream(result.streamBytes, QStringLiteral("1.bmp"));
        const QImage expected = QImage::fromData(dng.previewJpeg, "JPEG")
                                    .transformed(QTransform().rotate(90))
                                    .scaled(thumb.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const double db = PictureFixtures::peakSignalToNoise(expected, thumb);
        QVERIFY2(db > 30, qPrintable(QString::number(db)));
    }

    // A preview too small for the box or of another shape than the picture is not used: LibRaw develops the
    // sensor data at half size instead, out of our process.
    void refusedPreviews_data()
    {
        QTest::addColumn<QSize>("previewSize");
        QTest::newRow("too small") << QSize(40, 30);
        QTest::newRow("letterboxed") << QSize(160, 90);
    }
    void refusedPreviews()
    {
        QFETCH(QSize, previewSize);
        const QString path = m_dir.filePath(QStringLiteral("refused%1.dng").arg(previewSize.height()));
        const QRgb previewColour = qRgb(30, 90, 220);
        QVERIFY(writeDng(path, previewColour, previewSize.width(), previewSize.height()));
        ThumbnailOptions options;
        options.thumb256Colors = false;
        const ThumbnailResult result = makeThumbnail(path, options);
        QVERIFY2(result.valid, qPrintable(result.error));
        QCOMPARE(QSize(result.fileWidth, result.fileHeight), QSize(SensorWidth, SensorHeight));
        QCOMPARE(result.thumbSize, thumbnailSize(options.boxSize, SensorWidth, SensorHeight));
        QVERIFY(!showsPreview(result, previewColour));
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

    // The file with which LibRaw 0.20 wrote past a heap buffer while reading its preview (the fuzzer found it):
    // a small DNG whose preview lost its compression entry to a second height of 7. Neither its thumbnail nor
    // its development may touch our process; the sound file beside it is read as before.
    void previewThatOverflowedLibRaw()
    {
        using namespace PictureFixtures;
        DngFixture::Dng dng;
        dng.previewJpeg = encodedByQt(halves(32, 24, red, blue), "JPEG"); // a strip of 659 bytes
        dng.previewSize = QSize(32, 24);
        dng.orientation = 6;
        dng.sensorSize = QSize(32, 24);
        dng.sensorSample = [](int x, int y) { return quint16(4000 + 300 * x + 200 * y); };
        const QString path = m_dir.filePath(QStringLiteral("overflow.dng"));
        QVERIFY(DngFixture::writeDng(path, dng));
        const QByteArray sound = contents(path);
        const QByteArray damaged = DngFixture::withPreviewCompressionLost(sound);
        QVERIFY(!damaged.isEmpty());

        QString error;
        ThumbnailOptions options;
        options.thumb256Colors = false;
        for (int box : {100, 16}) {
            options.boxSize = box;
            const ThumbnailResult result = makeThumbnailFromData(damaged, QStringLiteral("dng"), options);
            if (result.valid)
                QCOMPARE(QSize(result.fileWidth, result.fileHeight), QSize(24, 32));
            else
                QVERIFY(!result.error.isEmpty());
        }
        DecodedPicture full;
        if (!decodePicture(damaged, QStringLiteral("dng"), DecodeOptions{}, &full, &error))
            QVERIFY(!error.isEmpty());
        options.boxSize = 100;
        QVERIFY(makeThumbnailFromData(sound, QStringLiteral("dng"), options).valid);
    }

    // Weighing a thumbnail for the pipeline's budget runs no developer: a file whose directories tell its size
    // is weighed from them, any other at the bound of what the developer's answer can be (its thumbnail run
    // then tells the size). Only a caller wanting the full size of such a file asks the developer.
    void weighingRunsNoDeveloper_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<bool>("directoriesTell");
        QTest::newRow("RAF") << QByteArray("FUJIFILMCCD-RAW 0201FF383501") << QStringLiteral("raf") << false;
        QTest::newRow("CR3") << QByteArray("\0\0\0\x18"
                                           "ftypcrx \0\0\0\x01",
                                           16)
                             << QStringLiteral("cr3") << false;
        QTest::newRow("TIFF raw telling no size")
            << QByteArray("II*\0\x08\0\0\0\0\0\0\0\0\0", 14) << QStringLiteral("nef") << false;
        QTest::newRow("DNG") << QByteArray() << QStringLiteral("dng") << true;
    }
    void weighingRunsNoDeveloper()
    {
        QFETCH(QByteArray, head);
        QFETCH(QString, extension);
        QFETCH(bool, directoriesTell);
        const QString path = m_dir.filePath(QStringLiteral("weighed.") + extension);
        if (head.isEmpty()) {
            QVERIFY(writeDng(path, qRgb(200, 10, 10), 160, 120));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QVERIFY(file.write(head + QByteArray(4096, '\x55')) > 0);
        }
        const QString log = m_dir.filePath(QStringLiteral("runs.log"));
        QFile::remove(log);
        // A developer that notes each run and knows nothing.
        setRawDeveloperForTesting({QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                                   QStringLiteral("cat >/dev/null; echo run >>'%1'; exit 3").arg(log),
                                   QStringLiteral("sh")});
        QSize size;
        QString error;
        const bool weighed = readDecodedSize(path, 100, &size, &error);
        const bool runAfterWeighing = QFile::exists(log);
        QSize full;
        const bool fullSize = readDecodedSize(path, 0, &full, &error);
        const bool runForFullSize = QFile::exists(log);
        setRawDeveloperForTesting({});
        QVERIFY(weighed);
        QVERIFY(!runAfterWeighing);
        QCOMPARE(size, directoriesTell ? QSize(100, 75) : rawDevelopedThumbnailBound());
        QCOMPARE(fullSize, directoriesTell);
        QCOMPARE(runForFullSize, !directoriesTell);
        if (directoriesTell)
            QCOMPARE(full, QSize(SensorWidth, SensorHeight));
    }

    // Whatever goes wrong in the developer's process is a damaged file, and only that file's.
    void developerFailures_data()
    {
        QTest::addColumn<QStringList>("command");
        const QString sh = QStringLiteral("/bin/sh");
        const QString c = QStringLiteral("-c");
        QTest::newRow("crashes") << QStringList{sh, c, QStringLiteral("kill -SEGV $$")};
        QTest::newRow("fails") << QStringList{sh, c, QStringLiteral("exit 3")};
        QTest::newRow("answers with the file itself") << QStringList{sh, c, QStringLiteral("cat")};
        QTest::newRow("answers nothing") << QStringList{QStringLiteral("/bin/true")};
        QTest::newRow("not installed") << QStringList{QStringLiteral("/nonexistent/vistello-rawdev")};
        // A whole header, a 4 x 2 RGB picture announced, 12 bytes sent instead of 24.
        QTest::newRow("sends less than it announces")
            << QStringList{sh, c,
                           QStringLiteral("cat >/dev/null; printf 'VRD1\\200\\2\\0\\0\\340\\1\\0\\0\\1\\0\\0\\0"
                                          "\\1\\0\\0\\0\\4\\0\\0\\0\\2\\0\\0\\0\\1\\0\\0\\0"
                                          "\\14\\0\\0\\0abcdefghijkl'")};
    }
    void developerFailures()
    {
        QFETCH(QStringList, command);
        // A preview the box refuses, so the thumbnail needs the developer too.
        const QString path = m_dir.filePath(QStringLiteral("developer.dng"));
        QVERIFY(writeDng(path, qRgb(10, 200, 10), 40, 30));
        const QByteArray data = contents(path);
        setRawDeveloperForTesting(command);
        DecodedPicture full;
        QString error;
        const bool developed = decodePicture(data, QStringLiteral("dng"), DecodeOptions{}, &full, &error);
        ThumbnailOptions options;
        const ThumbnailResult thumb = makeThumbnailFromData(data, QStringLiteral("dng"), options);
        setRawDeveloperForTesting({});
        QVERIFY(!developed);
        QCOMPARE(error,
                 command.first().startsWith(QLatin1String("/nonexistent")) ? QStringLiteral(
                     "le développeur de fichiers raw /nonexistent/vistello-rawdev ne peut pas être lancé")
                                                                           : QStringLiteral("fichier raw endommagé"));
        QVERIFY(!thumb.valid);
        QVERIFY(!thumb.error.isEmpty());
        // The real developer again.
        QVERIFY(makeThumbnailFromData(data, QStringLiteral("dng"), options).valid);
    }
};

QTEST_GUILESS_MAIN(TestRawReader)
#include "tst_rawreader.moc"
