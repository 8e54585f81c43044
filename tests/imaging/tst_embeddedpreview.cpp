// Thumbnails made from the preview a JPEG or TIFF carries in its EXIF block:
// the rules that let a preview stand in for its picture, and the thumbnails
// made from it (colours, orientation, record fields, the fallback to decoding).

#include "picturefixtures.h"

#include "imaging/embeddedpreview.h"
#include "imaging/fitsize.h"
#include "imaging/jpegcodec.h"
#include "imaging/thumbnail.h"

#include <QPainter>
#include <QtTest>

#include <cmath>

using namespace Imaging;
using namespace PictureFixtures;

namespace
{

// A failed encode only logs a warning and returns whatever the encoder left in bytes. Nothing here
// stops the test, so callers rely on their own later checks.
QByteArray jpegOf(const QImage &image)
{
    QByteArray bytes;
    QString error;
    if (!encodeJpeg(image, &bytes, &error, JpegEncodeOptions{95, -1, false}))
        qWarning("cannot encode: %s", qPrintable(error));
    return bytes;
}

// picture as a JPEG file whose EXIF block carries preview (already encoded).
QByteArray jpegWithPreview(const QImage &picture, const QByteArray &preview, int orientation = 1)
{
    return withExifPreview(jpegOf(picture), preview, orientation);
}

// fx and fy are fractions from 0 to 1, scaled by the size less one so that 1.0 lands on the last
// pixel and not past it. In a picture 100 pixels wide, 0.2 gives int(19.8), column 19.
QRgb pixelAt(const QImage &image, double fx, double fy)
{
    return image.pixel(int(fx * (image.width() - 1)), int(fy * (image.height() - 1)));
}

// The tolerance holds for each channel alone, not for their sum: one channel 41 apart is enough to
// fail. It leaves room for JPEG loss and scaling while still telling strongly different colours
// apart.
bool near(QRgb a, QRgb b, int tolerance = 40)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// A photo-like picture: smooth gradients with a few shapes and edges.
QImage scene(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // Integer division keeps each channel in range. At the last pixel of a 1600 by 1200 scene red
    // is 255 * 1599 / 1600 = 254, and blue is 128 plus 100 * 2798 / 2800 = 99, halved to 49, so
    // 177.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(255 * x / width, 255 * y / height, 128 + 100 * (x + y) / (width + height) / 2));
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(230, 200, 40));
    // The shapes are placed by fractions of the size, so a scene drawn at 160 by 120 has the same
    // layout as one at 1600 by 1200 and can serve as its preview.
    painter.drawEllipse(QRectF(width * 0.1, height * 0.2, width * 0.3, height * 0.4));
    painter.setBrush(QColor(30, 60, 160));
    painter.drawRect(QRectF(width * 0.55, height * 0.5, width * 0.35, height * 0.3));
    return image;
}

// Two calls on the same file differ only in whether the preview may be used, so any difference
// between their thumbnails comes from that option. The store format stays at its default, whose
// stream the callers decode as "1.bmp".
ThumbnailResult thumbnailOf(const QByteArray &file, bool embedded, const QString &ext = QStringLiteral("jpg"))
{
    ThumbnailOptions options;
    options.thumb256Colors = false;
    options.embeddedPreview = embedded;
    return makeThumbnailFromData(file, ext, options);
}

} // namespace

// Qt Test runs each slot ending in _data first, then the slot of the same name once per row, so
// column names and types must match the QFETCH lines.
class TestEmbeddedPreview : public QObject
{
    Q_OBJECT

private slots:
    void rules_data()
    {
        QTest::addColumn<QSize>("preview");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<int>("box");
        QTest::addColumn<bool>("fits");
        QTest::newRow("4:3 camera preview") << QSize(160, 120) << QSize(4000, 3000) << 100 << true;
        // At 160 wide a 4000 by 3000 picture calls for 160 * 3000 / 4000 = 120 rows. 121 is still
        // accepted, 122 two rows below is not.
        QTest::newRow("one pixel of rounding") << QSize(160, 121) << QSize(4000, 3000) << 100 << true;
        // The exact height is 160 * 4000 / 6000 = 106.67, so a true 3:2 preview cannot avoid
        // rounding.
        QTest::newRow("3:2 at 160 wide") << QSize(160, 107) << QSize(6000, 4000) << 100 << true;
        QTest::newRow("two pixels off") << QSize(160, 122) << QSize(4000, 3000) << 100 << false;
        QTest::newRow("letterboxed 3:2 in 4:3") << QSize(160, 120) << QSize(6000, 4000) << 100 << false;
        QTest::newRow("cropped to a square later") << QSize(160, 120) << QSize(3000, 3000) << 100 << false;
        QTest::newRow("turned by an editor") << QSize(120, 160) << QSize(4000, 3000) << 100 << false;
        QTest::newRow("smaller than the box") << QSize(96, 72) << QSize(4000, 3000) << 100 << false;
        QTest::newRow("too small for a box of 200") << QSize(160, 120) << QSize(4000, 3000) << 200 << false;
        // The picture itself is smaller than the box, so a preview of the picture's full size is
        // enough; the next row, at half that size, is refused.
        QTest::newRow("as large as a small picture") << QSize(64, 48) << QSize(64, 48) << 100 << true;
        QTest::newRow("smaller than a small picture") << QSize(32, 24) << QSize(64, 48) << 100 << false;
        QTest::newRow("empty preview") << QSize(0, 0) << QSize(4000, 3000) << 100 << false;
        // 160 * 600 / 8000 is exactly 12. The short side lies far below the box of 100, yet that
        // alone must not refuse the preview.
        QTest::newRow("thin panorama") << QSize(160, 12) << QSize(8000, 600) << 100 << true;
    }
    void rules()
    {
        QFETCH(QSize, preview);
        QFETCH(QSize, picture);
        QFETCH(int, box);
        QFETCH(bool, fits);
        QCOMPARE(previewFitsPicture(preview, picture, box), fits);
    }

    // The preview is blue and green, the picture red and yellow: the thumbnail's colours tell which was used.
    void thumbnailFromPreviewOrPicture_data()
    {
        QTest::addColumn<QSize>("previewSize");
        QTest::addColumn<bool>("embedded");
        QTest::addColumn<bool>("fromPreview");
        QTest::newRow("fitting preview") << QSize(160, 120) << true << true;
        QTest::newRow("setting off") << QSize(160, 120) << false << false;
        // A 1600 by 1200 picture needs 120 rows at 160 wide, so 90 fails on shape alone, while the
        // 80 by 60 row has the right shape and fails on size.
        QTest::newRow("wrong aspect") << QSize(160, 90) << true << false;
        QTest::newRow("too small") << QSize(80, 60) << true << false;
    }
    void thumbnailFromPreviewOrPicture()
    {
        QFETCH(QSize, previewSize);
        QFETCH(bool, embedded);
        QFETCH(bool, fromPreview);
        const QImage picture = halves(1600, 1200, red, qRgb(255, 255, 0));
        const QByteArray preview = jpegOf(halves(previewSize.width(), previewSize.height(), blue, green));
        const ThumbnailResult result = thumbnailOf(jpegWithPreview(picture, preview), embedded);
        QVERIFY2(result.valid, qPrintable(result.error));
        // The record describes the picture in the file even when the thumbnail's pixels come from
        // the preview, so these values are the same for every row.
        QCOMPARE(result.fileWidth, 1600);
        QCOMPARE(result.fileHeight, 1200);
        QCOMPARE(result.fileBitsPerPixel, 24);
        QCOMPARE(result.thumbSize, thumbnailSize(100, 1600, 1200));
        const QImage thumb = decodeThumbnailStream(result.streamBytes, QStringLiteral("1.bmp"));
        QCOMPARE(thumb.size(), result.thumbSize);
        // Sampling at 0.2 and 0.8 keeps clear of the border in the middle, where scaling and JPEG
        // blend the two halves.
        QVERIFY(near(pixelAt(thumb, 0.2, 0.5), fromPreview ? blue : red));
        QVERIFY(near(pixelAt(thumb, 0.8, 0.5), fromPreview ? green : qRgb(255, 255, 0)));
    }

    // Orientation 6 (shown turned a quarter to the right): the preview turns with the picture.
    void previewTurnsWithThePicture()
    {
        const QByteArray file
            = jpegWithPreview(halves(1600, 1200, red, qRgb(255, 255, 0)), jpegOf(halves(160, 120, blue, green)), 6);
        const ThumbnailResult result = thumbnailOf(file, true);
        QVERIFY2(result.valid, qPrintable(result.error));
        // The recorded size is the one shown after turning, so width and height swap, and the
        // expected thumbnail size is worked out from the swapped pair.
        QCOMPARE(QSize(result.fileWidth, result.fileHeight), QSize(1200, 1600));
        QCOMPARE(result.thumbSize, thumbnailSize(100, 1200, 1600));
        const QImage thumb = decodeThumbnailStream(result.streamBytes, QStringLiteral("1.bmp"));
        QCOMPARE(thumb.size(), result.thumbSize);
        // The left half of the stored picture is the top once turned a quarter to the right.
        QVERIFY(near(pixelAt(thumb, 0.5, 0.2), blue));
        QVERIFY(near(pixelAt(thumb, 0.5, 0.8), green));
    }

    // A preview whose offset or bytes are damaged leaves the picture to be decoded, never an invalid record.
    void damagedPreviewFallsBack_data()
    {
        QTest::addColumn<int>("damage");
        QTest::newRow("bytes after the JPEG start") << 0;
        QTest::newRow("length past the end") << 1;
    }
    void damagedPreviewFallsBack()
    {
        QFETCH(int, damage);
        QByteArray preview = jpegOf(halves(160, 120, blue, green));
        // The first four bytes and the total size stay as they were, so the EXIF offset and length
        // remain correct and only decoding the preview can reveal the damage.
        if (damage == 0)
            preview = preview.left(4) + QByteArray(preview.size() - 4, '\x55');
        QByteArray file = jpegWithPreview(halves(1600, 1200, red, qRgb(255, 255, 0)), preview);
        if (damage == 1) {
            // The length entry of IFD1 (its second entry's value) claims a megabyte.
            const qsizetype length = file.indexOf(QByteArray("\x02\x02\x04\x00", 4));
            // The pattern is a little-endian directory entry's tag 0x0202 and type 4; its explicit
            // length of 4 keeps the closing zero byte. indexOf gives -1 when nothing matches, and
            // this check stops the write below from hitting an unrelated byte.
            QVERIFY(length > 0);
            // The value starts 8 bytes into the entry, after tag, type and count. Its third byte
            // counts in units of 65536, so 0x10 there stands for 16 * 65536 = 1048576.
            file[length + 8 + 2] = char(0x10);
        }
        const ThumbnailResult result = thumbnailOf(file, true);
        QVERIFY2(result.valid, qPrintable(result.error));
        const QImage thumb = decodeThumbnailStream(result.streamBytes, QStringLiteral("1.bmp"));
        // One sample is enough: the preview is blue on this side, so red can only come from the
        // decoded picture.
        QVERIFY(near(pixelAt(thumb, 0.2, 0.5), red));
    }

    // A grey JPEG stays grey in a JPEG thumbnail, even when its preview was stored in colour.
    void greyPictureGivesGreyThumbnail()
    {
        const QImage grey = scene(1600, 1200).convertToFormat(QImage::Format_Grayscale8);
        const QByteArray file = jpegWithPreview(grey, jpegOf(scene(160, 120)));
        // The options are built here and not through thumbnailOf because this test needs a JPEG
        // stream, which is why it is decoded as "1.jpg" below.
        ThumbnailOptions options;
        options.storeExt = QStringLiteral(".jpg");
        options.embeddedPreview = true;
        const ThumbnailResult result = makeThumbnailFromData(file, QStringLiteral("jpg"), options);
        QVERIFY2(result.valid, qPrintable(result.error));
        QCOMPARE(result.fileBitsPerPixel, 8);
        QVERIFY(decodeThumbnailStream(result.streamBytes, QStringLiteral("1.jpg")).isGrayscale());
    }

    // A preview made from the picture gives a thumbnail close to the decoded one.
    void previewThumbnailMatchesDecodedOne()
    {
        for (const QSize size : {QSize(4000, 3000), QSize(3000, 2000), QSize(1920, 1080)}) {
            const QImage picture = scene(size.width(), size.height());
            // The ratios are compared by cross-multiplying, without rounding: 4000 * 3 = 3000 * 4
            // picks 160 by 120, 3000 * 2 = 2000 * 3 picks 160 by 107, and 1920 by 1080 matches
            // neither and gets 160 by 90.
            const QSize previewSize = size.width() * 3 == size.height() * 4 ? QSize(160, 120)
                : size.width() * 2 == size.height() * 3                     ? QSize(160, 107)
                                                                            : QSize(160, 90);
            // The aspect ratio is ignored so the preview gets exactly the chosen size; keeping it
            // would not give 107 rows, as 3:2 calls for 106.67.
            const QImage preview = picture.scaled(previewSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            const QByteArray file = jpegWithPreview(picture, jpegOf(preview));
            const ThumbnailResult fromPreview = thumbnailOf(file, true);
            const ThumbnailResult decoded = thumbnailOf(file, false);
            QVERIFY(fromPreview.valid && decoded.valid);
            QCOMPARE(fromPreview.thumbSize, decoded.thumbSize);
            const QImage a = decodeThumbnailStream(fromPreview.streamBytes, QStringLiteral("1.bmp"));
            const QImage b = decodeThumbnailStream(decoded.streamBytes, QStringLiteral("1.bmp"));
            // The preview has been through an extra scaling and JPEG encoding, so equal thumbnails
            // would mean both came from the decoded picture, and the closeness check below would
            // then pass without testing anything.
            QVERIFY2(a != b, "the preview was not used");
            QVERIFY2(PictureFixtures::peakSignalToNoise(a, b) >= 30,
                     qPrintable(QString::number(PictureFixtures::peakSignalToNoise(a, b))));
        }
    }
};

// No GUI application is needed, since scene() paints only shapes onto a QImage; drawing text would
// require one.
QTEST_GUILESS_MAIN(TestEmbeddedPreview)
#include "tst_embeddedpreview.moc"
