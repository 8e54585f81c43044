#include "imaging/bmpwriter.h"
#include "thumbs/stgthumbgeometry.h"
#include "thumbs/thumbpicture.h"
#include "thumbs/thumbstorage.h"

#include <QBuffer>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace
{
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A 96 x 72 picture: left half red, right half blue, stored as an 8-bit bitmap.
QImage halves()
{
    QImage image(96, 72, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, 48, 72, Qt::red);
    painter.fillRect(48, 0, 48, 72, Qt::blue);
    painter.end();
    return image.convertToFormat(QImage::Format_Indexed8);
}
} // namespace

class TestThumbPicture : public QObject
{
    Q_OBJECT
private slots:
    void fitRect_data();
    void fitRect();
    void pictureRect();
    void gridSize_data();
    void gridSize();
    void decode();
    void bitmapDepths_data();
    void bitmapDepths();
    void damagedBitmaps();
    void transparent();
    void cache();
    void prefetchBeforePaint();
};

void TestThumbPicture::fitRect_data()
{
    QTest::addColumn<QRect>("box");
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QRect>("fitted");
    // The percentage is truncated and 0.01 lies just below a hundredth in extended precision.
    QTest::newRow("96x72 in 64") << QRect(0, 0, 64, 64) << QSize(96, 72) << QRect(0, 8, 63, 47);
    QTest::newRow("640x480 in 100") << QRect(10, 20, 100, 100) << QSize(640, 480) << QRect(12, 34, 95, 71);
    QTest::newRow("100x75 in 100") << QRect(0, 0, 100, 100) << QSize(100, 75) << QRect(0, 12, 100, 75);
    QTest::newRow("tall") << QRect(0, 0, 100, 100) << QSize(100, 300) << QRect(33, 0, 33, 99);
    QTest::newRow("enlarged") << QRect(0, 0, 100, 100) << QSize(50, 40) << QRect(0, 10, 100, 79);
}

void TestThumbPicture::fitRect()
{
    QFETCH(QRect, box);
    QFETCH(QSize, source);
    QFETCH(QRect, fitted);
    QCOMPARE(StgThumbGrd::FitRect(box.left(), box.top(), box.width(), box.height(), source.width(), source.height()),
             fitted);
}

void TestThumbPicture::pictureRect()
{
    const QRect box(10, 10, 64, 62);
    // The image file is larger than the box: the thumbnail is fitted into it.
    QCOMPARE(StgThumbGrd::PictureRect(box, 64, 64, QSize(640, 480), QSize(96, 72)), QRect(10, 18, 63, 47));
    // A small image is drawn at its own size, centred on the box.
    QCOMPARE(StgThumbGrd::PictureRect(box, 64, 64, QSize(50, 40), QSize(50, 40)), QRect(17, 22, 50, 40));

    // A cell of 110 x 123 with frame 3 and caption 15: the box is 100 wide, the caption strip under it.
    const QRect cell(113, 0, 110, 123);
    const QRect pictureBox = StgThumbGrd::PictureBox(cell, 3, 15);
    QCOMPARE(pictureBox, QRect(118, 5, 100, 98));
    QCOMPARE(StgThumbGrd::CaptionStrip(pictureBox, 15), QRect(118, 103, 100, 15));
    QCOMPARE(StgThumbGrd::CellSize(100, 100, 3, 15), QSize(110, 123));
}

void TestThumbPicture::gridSize_data()
{
    QTest::addColumn<QSize>("client");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("lineWidth");
    QTest::addColumn<QSize>("expected");
    // Cells of 110 x 123 and a 16-pixel scroll bar.
    QTest::newRow("fits") << QSize(340, 400) << 9 << 3 << QSize(3, 3);
    QTest::newRow("remainder adds a row") << QSize(340, 400) << 7 << 3 << QSize(3, 3);
    QTest::newRow("scroll bar takes a column") << QSize(340, 400) << 10 << 3 << QSize(2, 5);
    QTest::newRow("empty") << QSize(340, 400) << 0 << 3 << QSize(3, 0);
    QTest::newRow("narrow") << QSize(50, 400) << 2 << 3 << QSize(1, 2);
    // Three cells and the two gaps between them take 336 pixels; the last gap may be cut.
    QTest::newRow("last gap cut") << QSize(336, 400) << 9 << 3 << QSize(3, 3);
    QTest::newRow("gaps leave no room") << QSize(335, 400) << 9 << 3 << QSize(2, 5);
    QTest::newRow("no gaps") << QSize(330, 400) << 9 << 0 << QSize(3, 3);
    // Three rows take 3 x 123 + 2 x 3 = 375 pixels down.
    QTest::newRow("rows fit exactly") << QSize(336, 375) << 9 << 3 << QSize(3, 3);
    QTest::newRow("row gaps bring the bar") << QSize(336, 374) << 9 << 3 << QSize(2, 5);
    QTest::newRow("bar and gaps") << QSize(336 + 16, 200) << 9 << 3 << QSize(3, 3);
    QTest::newRow("bar and gaps, one short") << QSize(336 + 15, 200) << 9 << 3 << QSize(2, 5);
}

void TestThumbPicture::gridSize()
{
    QFETCH(QSize, client);
    QFETCH(int, limit);
    QFETCH(int, lineWidth);
    QFETCH(QSize, expected);
    QCOMPARE(StgThumbGrd::GridSize(client, limit, QSize(110, 123), lineWidth, 16), expected);
}

void TestThumbPicture::decode()
{
    const QImage bitmap = ThumbPicture::decode(encoded(halves(), "BMP"), QStringLiteral("12.BMP"));
    QCOMPARE(bitmap.size(), QSize(96, 72));
    QCOMPARE(QColor(bitmap.pixel(10, 10)), QColor(Qt::red));
    QCOMPARE(QColor(bitmap.pixel(80, 10)), QColor(Qt::blue));

    QImage photo(64, 48, QImage::Format_RGB32);
    photo.fill(QColor(40, 120, 200));
    const QImage jpeg = ThumbPicture::decode(encoded(photo, "JPG"), QStringLiteral("3.jpg"));
    QCOMPARE(jpeg.size(), QSize(64, 48));
    const QColor centre(jpeg.pixel(32, 24));
    QVERIFY2(qAbs(centre.red() - 40) < 6 && qAbs(centre.green() - 120) < 6 && qAbs(centre.blue() - 200) < 6,
             qPrintable(centre.name()));

    // The name decides the reader; anything else, and bytes that do not decode, give no picture.
    QVERIFY(ThumbPicture::decode(encoded(halves(), "BMP"), QStringLiteral("12.png")).isNull());
    QVERIFY(ThumbPicture::decode(encoded(photo, "JPG"), QStringLiteral("12.bmp")).isNull());
    QVERIFY(ThumbPicture::decode(QByteArray("\xff\xd8 not a jpeg"), QStringLiteral("1.jpg")).isNull());
    QVERIFY(ThumbPicture::decode(QByteArray(), QStringLiteral("1.bmp")).isNull());
}

void TestThumbPicture::bitmapDepths_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<bool>("topDown");
    for (const int bits : {1, 4, 8, 24}) {
        QTest::addRow("%d bits", bits) << bits << false;
        QTest::addRow("%d bits, top-down", bits) << bits << true;
    }
}

void TestThumbPicture::bitmapDepths()
{
    QFETCH(int, bits);
    QFETCH(bool, topDown);
    // An odd width, so that rows carry padding; colours a palette of the depth can hold.
    QImage source(13, 5, QImage::Format_Indexed8);
    const int colours = bits == 1 ? 2 : 16;
    QList<QRgb> palette;
    for (int i = 0; i < colours; ++i)
        palette.append(qRgb(i * 15, 255 - i * 15, (i * 77) & 0xff));
    source.setColorTable(palette);
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x)
            source.setPixel(x, y, uint((x + 3 * y) % colours));
    }
    QByteArray bytes = Imaging::encodeBmp(bits == 24 ? source.convertToFormat(QImage::Format_RGB32) : source, bits);
    QVERIFY(!bytes.isEmpty());
    if (topDown) {
        // The same rows stored from the top, as a negative height says.
        const int stride = (13 * bits + 31) / 32 * 4;
        const qsizetype at = qFromLittleEndian<quint32>(bytes.constData() + 10);
        QByteArray flipped = bytes;
        for (int y = 0; y < 5; ++y)
            flipped.replace(at + y * stride, stride, bytes.mid(at + (4 - y) * stride, stride));
        qToLittleEndian<qint32>(-5, flipped.data() + 22);
        bytes = flipped;
    }
    const QImage decoded = ThumbPicture::decode(bytes, QStringLiteral("1.bmp"));
    QCOMPARE(decoded.size(), source.size());
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x)
            QCOMPARE(QColor(decoded.pixel(x, y)), QColor(source.pixel(x, y)));
    }
}

void TestThumbPicture::damagedBitmaps()
{
    // Cut short, without its header, with a palette running into the pixels, or claiming a huge size: at
    // most the general reader shows what is there, and nothing reads past the bytes.
    const QByteArray whole = encoded(halves(), "BMP");
    QByteArray palette = whole;
    qToLittleEndian<quint32>(54 + 16, palette.data() + 10);
    QByteArray huge = whole;
    qToLittleEndian<qint32>(1 << 30, huge.data() + 18);
    for (const QByteArray &bytes : {whole.left(whole.size() - 100), whole.left(60), palette, huge}) {
        const QImage image = ThumbPicture::decode(bytes, QStringLiteral("1.bmp"));
        QVERIFY(image.isNull() || image.size() == QSize(96, 72));
    }
}

void TestThumbPicture::transparent()
{
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    image.setPixel(2, 1, qRgb(0, 255, 0));
    const QImage see = ThumbPicture::forPainting(image, true);
    QCOMPARE(qAlpha(see.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(see.pixel(3, 1)), 0);
    QCOMPARE(see.pixel(2, 1), qRgb(0, 255, 0));
    QCOMPARE(ThumbPicture::forPainting(image, false).format(), QImage::Format_RGB32);
}

void TestThumbPicture::cache()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ThumbStorage storage;
    QVERIFY(storage.createUserStorage(dir.filePath(QStringLiteral("a.lta")), 100, true));
    const QByteArray bmp = encoded(halves(), "BMP");
    for (int i = 0; i < 3; ++i)
        QVERIFY(storage.writeThumbnailStream(i, QStringLiteral(".bmp"), bmp));

    // A picture asked for again comes from the cache; a transparent one is a picture of its own.
    ThumbPictureCache cache;
    QCOMPARE(cache.streamPicture(storage, QStringLiteral("0.bmp"), false).size(), QSize(96, 72));
    QCOMPARE(cache.streamPicture(storage, QStringLiteral("0.BMP"), false).size(), QSize(96, 72));
    QCOMPARE(cache.decodeCount(), 1);
    QCOMPARE(cache.hitCount(), 1);
    QVERIFY(!cache.streamPicture(storage, QStringLiteral("0.bmp"), true).isNull());
    QCOMPARE(cache.decodeCount(), 2);
    // A missing stream is remembered as no picture rather than read at every repaint.
    QVERIFY(cache.streamPicture(storage, QStringLiteral("9.bmp"), false).isNull());
    QVERIFY(cache.streamPicture(storage, QStringLiteral("9.bmp"), false).isNull());
    QCOMPARE(cache.decodeCount(), 3);

    // A forgotten stream is read again.
    cache.removeStream(QStringLiteral("0.bmp"));
    cache.streamPicture(storage, QStringLiteral("0.bmp"), false);
    QCOMPARE(cache.decodeCount(), 4);

    // The bound holds: with room for about two pictures, the least recently used goes.
    ThumbPictureCache small(2 * 96 * 72 * 4 + 1024);
    for (const char *name : {"0.bmp", "1.bmp", "2.bmp"})
        small.streamPicture(storage, QString::fromLatin1(name), false);
    QVERIFY(small.bytes() <= small.maxBytes());
    small.streamPicture(storage, QStringLiteral("2.bmp"), false);
    QCOMPARE(small.decodeCount(), 3);
    small.streamPicture(storage, QStringLiteral("0.bmp"), false);
    QCOMPARE(small.decodeCount(), 4);
}

void TestThumbPicture::prefetchBeforePaint()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ThumbStorage storage;
    QVERIFY(storage.createUserStorage(dir.filePath(QStringLiteral("a.lta")), 100, true));
    // Enough JPEGs of colours of their own for the helper threads to take a
    // share, a bitmap, a missing stream and one asked for twice.
    constexpr int Jpegs = 40;
    const auto colourOf = [](int i) { return QColor::fromHsv(i * 359 / Jpegs, 255, 255); };
    std::vector<ThumbPictureCache::Wanted> wanted;
    for (int i = 0; i < Jpegs; ++i) {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(colourOf(i));
        QVERIFY(storage.writeThumbnailStream(i, QStringLiteral(".jpg"), encoded(image, "JPG")));
        wanted.push_back({QStringLiteral("%1.jpg").arg(i), QStringLiteral("line %1").arg(i)});
    }
    QVERIFY(storage.writeThumbnailStream(Jpegs, QStringLiteral(".bmp"), encoded(halves(), "BMP")));
    wanted.push_back({QStringLiteral("%1.bmp").arg(Jpegs), QStringLiteral("bitmap")});
    wanted.push_back({QStringLiteral("999.jpg"), QStringLiteral("missing")});
    wanted.push_back(wanted.front());

    ThumbPictureCache cache;
    // Twice, as a paint after a paint: the second finds everything in.
    for (int round = 0; round < 2; ++round) {
        cache.prefetchStreams(storage, wanted, false);
        QCOMPARE(cache.decodeCount(), Jpegs + 2);
    }
    // The paint then finds every picture, each the stream's own.
    for (int i = 0; i < Jpegs; ++i) {
        const QImage picture = cache.streamPicture(storage, wanted[i].streamName, false, wanted[i].stamp);
        QCOMPARE(picture.size(), QSize(40, 30));
        const QColor got = picture.pixelColor(20, 15);
        const QColor expected = colourOf(i);
        QVERIFY2(std::abs(got.red() - expected.red()) + std::abs(got.green() - expected.green())
                         + std::abs(got.blue() - expected.blue())
                     < 30,
                 qPrintable(QStringLiteral("stream %1: %2 for %3").arg(i).arg(got.name(), expected.name())));
    }
    QCOMPARE(cache.streamPicture(storage, wanted[Jpegs].streamName, false, wanted[Jpegs].stamp).size(), QSize(96, 72));
    QVERIFY(cache.streamPicture(storage, QStringLiteral("999.jpg"), false, QStringLiteral("missing")).isNull());
    QCOMPARE(cache.decodeCount(), Jpegs + 2);

    // A record changed behind the cache (another line for the same stream)
    // is decoded again, by the paint and by a prefetch alike; the stream
    // rewritten meanwhile shows its new picture.
    QImage grey(40, 30, QImage::Format_RGB32);
    grey.fill(QColor(128, 128, 128));
    QVERIFY(storage.writeThumbnailStream(0, QStringLiteral(".jpg"), encoded(grey, "JPG")));
    const QImage remade = cache.streamPicture(storage, QStringLiteral("0.jpg"), false, QStringLiteral("remade"));
    QVERIFY(std::abs(qRed(remade.pixel(20, 15)) - 128) < 8);
    QCOMPARE(cache.decodeCount(), Jpegs + 3);
    cache.prefetchStreams(storage, {{QStringLiteral("1.jpg"), QStringLiteral("renamed")}}, false);
    QCOMPARE(cache.decodeCount(), Jpegs + 4);
}

QTEST_GUILESS_MAIN(TestThumbPicture)
#include "tst_thumbpicture.moc"
