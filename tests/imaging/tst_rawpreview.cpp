// Our reader of raw files' TIFF directories: the previews and the picture's
// size it finds in a DNG written by libtiff and in a file laid out as the
// other makers' (EXIF sizes, the preview in the second directory), and a
// table of damaged directories, each giving no preview and no harm.

#include "imaging/jpegcodec.h"
#include "imaging/rawpreview.h"
#include "imaging/rawreader.h"
#include "imaging/thumbnail.h"

#include "imaging/dngfixture.h"
#include "imaging/rawlayouts.h"

#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace Imaging;
using RawLayouts::OlympusNote;

Q_DECLARE_METATYPE(std::function<void(QByteArray *)>)

namespace
{

using Damage = std::function<void(QByteArray *)>;

QByteArray jpegOf(QRgb colour, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray jpeg;
    QString error;
    return encodeJpeg(image, &jpeg, &error) ? jpeg : QByteArray();
}

// The fixture's DNG: a 160 x 120 JPEG preview in the first directory, a 640 x 480 mosaic in its sub-directory.
QByteArray fixtureDng(const QString &path, int orientation = 1)
{
    DngFixture::Dng dng;
    dng.previewJpeg = jpegOf(qRgb(20, 160, 60), 160, 120);
    dng.previewSize = QSize(160, 120);
    dng.orientation = orientation;
    dng.sensorSize = QSize(640, 480);
    dng.sensorSample = [](int x, int y) { return quint16(1000 + x + y); };
    if (!DngFixture::writeDng(path, dng))
        return {};
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void putLong(QByteArray *data, qsizetype at, quint32 value)
{
    for (int b = 0; b < 4; ++b)
        (*data)[at + b] = char(value >> (8 * b));
}

quint32 longAt(const QByteArray &data, qsizetype at)
{
    quint32 value = 0;
    for (int b = 3; b >= 0; --b)
        value = value << 8 | quint8(data[at + b]);
    return value;
}

// Sets the value field of the first directory's entry of tag (which must exist).
Damage valueOf(int tag, quint32 value)
{
    return [tag, value](QByteArray *dng) { putLong(dng, DngFixture::firstDirectoryEntry(*dng, tag) + 8, value); };
}

// A little-endian TIFF laid out as most makers' raw files are: IFD0 with the orientation and the EXIF
// directory (PixelXDimension, PixelYDimension), IFD1 with the preview as JPEGInterchangeFormat.
QByteArray makerLayout(const QByteArray &jpeg, QSize exifSize, int orientation)
{
    QByteArray data("II*\0\x08\0\0\0", 8);
    auto entry = [&data](int tag, int type, quint32 count, quint32 value) {
        const qsizetype at = data.size();
        data.resize(at + 12);
        DngFixture::putEntry(&data, at, tag, type, count, value);
    };
    // IFD0 at 8: two entries; EXIF at 38: two entries; IFD1 at 68: two entries; the JPEG at 98.
    data += QByteArray("\x02\0", 2);
    entry(274, 3, 1, quint32(orientation));
    entry(34665, 4, 1, 38);
    data += QByteArray("\x44\0\0\0", 4); // IFD1 at 68
    data += QByteArray("\x02\0", 2);
    entry(0xA002, 4, 1, quint32(exifSize.width()));
    entry(0xA003, 4, 1, quint32(exifSize.height()));
    data += QByteArray(4, '\0');
    data += QByteArray("\x02\0", 2);
    entry(0x201, 4, 1, 98);
    entry(0x202, 4, 1, quint32(jpeg.size()));
    data += QByteArray(4, '\0');
    return data + jpeg;
}

} // namespace

class TestRawPreview : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void dngLayout()
    {
        const QByteArray dng = fixtureDng(m_dir.filePath(QStringLiteral("turned.dng")), 6);
        QVERIFY(!dng.isEmpty());
        const RawLayout layout = readRawLayout(dng);
        QCOMPARE(layout.pictureSize, QSize(640, 480)); // the sensor's, not the preview's
        QCOMPARE(layout.orientation, 6);
        QCOMPARE(layout.uprightSize(), QSize(480, 640));
        QCOMPARE(layout.previews.size(), size_t(1));
        QCOMPARE(layout.previews[0].size, QSize(160, 120));
        // The 16-bit mosaic is not taken for a preview; the JPEG is, turned upright.
        const QImage thumb = decodeRawPreview(dng, layout, 100);
        QVERIFY(!thumb.isNull());
        QVERIFY(thumb.width() < thumb.height());
        QVERIFY(qAbs(qGreen(thumb.pixel(thumb.width() / 2, thumb.height() / 2)) - 160) < 20);
    }

    void makerLayouts_data()
    {
        QTest::addColumn<QSize>("exifSize");
        QTest::addColumn<QSize>("previewSize");
        QTest::addColumn<bool>("used");
        QTest::newRow("preview of the picture's shape") << QSize(3000, 2000) << QSize(300, 200) << true;
        QTest::newRow("letterboxed preview") << QSize(3000, 2000) << QSize(320, 240) << false;
        QTest::newRow("preview too small for the box") << QSize(3000, 2000) << QSize(60, 40) << false;
        QTest::newRow("no size told") << QSize(0, 0) << QSize(300, 200) << false;
    }
    void makerLayouts()
    {
        QFETCH(QSize, exifSize);
        QFETCH(QSize, previewSize);
        QFETCH(bool, used);
        const QByteArray jpeg = jpegOf(qRgb(200, 30, 30), previewSize.width(), previewSize.height());
        const QByteArray file = makerLayout(jpeg, exifSize, 8);
        const RawLayout layout = readRawLayout(file);
        QCOMPARE(layout.previews.size(), size_t(1));
        QCOMPARE(layout.previews[0].size, previewSize);
        QCOMPARE(layout.pictureSize, exifSize.isEmpty() ? QSize() : exifSize);
        QCOMPARE(layout.orientation, 8);
        const QImage thumb = decodeRawPreview(file, layout, 100);
        QCOMPARE(!thumb.isNull(), used);
        if (used)
            QVERIFY(thumb.height() > thumb.width()); // a quarter turn
        // As a CR2: the record's size is the EXIF one, upright; without a usable preview the file goes to LibRaw
        // (in the developer's process), which finds no sensor data in it.
        ThumbnailOptions options;
        const ThumbnailResult result = makeThumbnailFromData(file, QStringLiteral("cr2"), options);
        QCOMPARE(result.valid, used);
        if (used)
            QCOMPARE(QSize(result.fileWidth, result.fileHeight), exifSize.transposed());
        else
            QVERIFY(!result.error.isEmpty());
    }

    // A Panasonic file's size lies between its sensor's borders: with it, the preview makes the thumbnail and
    // the record's size, with no run of the developer.
    void panasonicBorders_data()
    {
        QTest::addColumn<QList<quint32>>("borders");
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<QSize>("pictureSize");
        const QByteArray panasonic("U\0", 2);
        QTest::newRow("inside its margins") << QList<quint32>{8, 12, 2008, 3012} << panasonic << QSize(3000, 2000);
        QTest::newRow("no borders told") << QList<quint32>{} << panasonic << QSize();
        QTest::newRow("two borders only") << QList<quint32>{8, 12} << panasonic << QSize();
        QTest::newRow("bottom above top") << QList<quint32>{2008, 12, 8, 3012} << panasonic << QSize();
        QTest::newRow("as wide as nothing") << QList<quint32>{8, 12, 2008, 12} << panasonic << QSize();
        QTest::newRow("not Panasonic's header") << QList<quint32>{8, 12, 2008, 3012} << QByteArray("*\0", 2) << QSize();
    }
    void panasonicBorders()
    {
        QFETCH(QList<quint32>, borders);
        QFETCH(QByteArray, version);
        QFETCH(QSize, pictureSize);
        const QByteArray file
            = RawLayouts::panasonicLayout(jpegOf(qRgb(30, 30, 200), 300, 200), borders, 6, version.constData());
        const RawLayout layout = readRawLayout(file);
        QCOMPARE(layout.pictureSize, pictureSize);
        QCOMPARE(layout.orientation, 6);
        QCOMPARE(layout.previews.size(), size_t(1));
        if (pictureSize.isEmpty())
            return;
        // A developer that fails: the thumbnail and its record must not need it.
        setRawDeveloperForTesting({QStringLiteral("/bin/false")});
        ThumbnailOptions options;
        const ThumbnailResult result = makeThumbnailFromData(file, QStringLiteral("rw2"), options);
        setRawDeveloperForTesting({});
        QVERIFY2(result.valid, qPrintable(result.error));
        QCOMPARE(QSize(result.fileWidth, result.fileHeight), pictureSize.transposed());
        QVERIFY(result.thumbSize.height() > result.thumbSize.width());
    }

    // An Olympus file's preview lies in its maker note, whichever of the kinds the cameras wrote; a note that
    // points outside the file, or at itself, gives nothing and no harm.
    void olympusMakerNote_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<quint32>("settingsAt");
        QTest::addColumn<quint32>("previewAt");
        QTest::addColumn<bool>("found");
        const auto k = [](OlympusNote note) { return int(note); };
        QTest::newRow("OLYMPUS note") << k(OlympusNote::Olympus) << QByteArray("IIRO") << 0u << 0u << true;
        QTest::newRow("OM SYSTEM note") << k(OlympusNote::OmSystem) << QByteArray("IIRO") << 0u << 0u << true;
        QTest::newRow("oldest note, offsets from the file's start")
            << k(OlympusNote::Oldest) << QByteArray("IIRS") << 0u << 0u << true;
        QTest::newRow("another maker's note") << k(OlympusNote::Unknown) << QByteArray("IIRO") << 0u << 0u << false;
        QTest::newRow("not an Olympus file") << k(OlympusNote::Olympus) << QByteArray("II*\0") << 0u << 0u << false;
        QTest::newRow("settings past the end")
            << k(OlympusNote::Olympus) << QByteArray("IIRO") << 0x7FFFFFF0u << 0u << false;
        QTest::newRow("settings are the note's own directory")
            << k(OlympusNote::Olympus) << QByteArray("IIRO") << 12u << 0u << false;
        QTest::newRow("preview past the end")
            << k(OlympusNote::Olympus) << QByteArray("IIRO") << 0u << 0xFFFFFF00u << false;
        QTest::newRow("preview inside the directories")
            << k(OlympusNote::Olympus) << QByteArray("IIRO") << 0u << 4u << false;
    }
    void olympusMakerNote()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, header);
        QFETCH(quint32, settingsAt);
        QFETCH(quint32, previewAt);
        QFETCH(bool, found);
        const QByteArray jpeg = jpegOf(qRgb(220, 200, 20), 300, 200);
        const QByteArray file
            = RawLayouts::olympusLayout(jpeg, OlympusNote(kind), header.constData(), settingsAt, previewAt);
        const RawLayout layout = readRawLayout(file);
        QCOMPARE(layout.pictureSize, QSize(3000, 2000));
        QCOMPARE(layout.previews.size(), size_t(found ? 1 : 0));
        if (found) {
            QCOMPARE(layout.previews[0].size, QSize(300, 200));
            QCOMPARE(layout.previews[0].offset + layout.previews[0].length, file.size());
            // The thumbnail and its record from the preview, with no developer to run.
            setRawDeveloperForTesting({QStringLiteral("/bin/false")});
            ThumbnailOptions options;
            const ThumbnailResult result = makeThumbnailFromData(file, QStringLiteral("orf"), options);
            setRawDeveloperForTesting({});
            QVERIFY2(result.valid, qPrintable(result.error));
            QCOMPARE(QSize(result.fileWidth, result.fileHeight), QSize(2000, 3000));
        }
        for (qsizetype cut = 8; cut < file.size() - jpeg.size() + 8; ++cut) {
            const QByteArray part = file.left(cut);
            decodeRawPreview(part, readRawLayout(part), 100);
        }
    }

    void damagedDirectories_data()
    {
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<int>("previews");
        QTest::addColumn<QSize>("pictureSize");
        const QSize sensor(640, 480);
        QTest::newRow("first directory past the end")
            << Damage([](QByteArray *dng) { putLong(dng, 4, quint32(dng->size() + 64)); }) << 0 << QSize();
        QTest::newRow("first directory in the header")
            << Damage([](QByteArray *dng) { putLong(dng, 4, 2); }) << 0 << QSize();
        QTest::newRow("huge entry count") << Damage([](QByteArray *dng) {
            const qsizetype directory = longAt(*dng, 4);
            (*dng)[directory] = char(0xFF);
            (*dng)[directory + 1] = char(0xFF);
        }) << 0 << QSize();
        QTest::newRow("strip past the end") << valueOf(273, 0x7FFFFFF0) << 0 << sensor;
        QTest::newRow("strip longer than the file") << valueOf(279, 0xFFFFFFFF) << 0 << sensor;
        QTest::newRow("zero-length strip") << valueOf(279, 0) << 0 << sensor;
        QTest::newRow("strip cut to its first bytes") << valueOf(279, 3) << 0 << sensor;
        QTest::newRow("sub-directory is the first directory")
            << Damage([](QByteArray *dng) { valueOf(330, longAt(*dng, 4))(dng); }) << 1 << QSize();
        QTest::newRow("chain loops to the first directory") << Damage([](QByteArray *dng) {
            const qsizetype directory = longAt(*dng, 4);
            const int entries = quint8((*dng)[directory]) | quint8((*dng)[directory + 1]) << 8;
            putLong(dng, directory + 2 + 12 * entries, quint32(directory));
        }) << 1 << sensor;
        QTest::newRow("billions of sub-directories") << Damage([](QByteArray *dng) {
            const qsizetype entry = DngFixture::firstDirectoryEntry(*dng, 330);
            putLong(dng, entry + 4, 0xFFFFFFFF);
        }) << 1 << QSize();
        QTest::newRow("sub-directories of an unknown type") << Damage([](QByteArray *dng) {
            const qsizetype entry = DngFixture::firstDirectoryEntry(*dng, 330);
            (*dng)[entry + 2] = char(99);
        }) << 1 << QSize();
    }
    void damagedDirectories()
    {
        QFETCH(Damage, damage);
        QFETCH(int, previews);
        QFETCH(QSize, pictureSize);
        QByteArray dng = fixtureDng(m_dir.filePath(QStringLiteral("damaged.dng")));
        QVERIFY(!dng.isEmpty());
        damage(&dng);
        const RawLayout layout = readRawLayout(dng);
        QCOMPARE(int(layout.previews.size()), previews);
        QCOMPARE(layout.pictureSize, pictureSize);
        for (const RawLayout::Preview &preview : layout.previews)
            QVERIFY(preview.offset > 0 && preview.offset + preview.length <= dng.size());
        // Whatever is left decodes or not, without harm; cut files too.
        decodeRawPreview(dng, layout, 100);
        for (const qsizetype cut : {qsizetype(8), dng.size() / 2, dng.size() - 1}) {
            const QByteArray part = dng.left(cut);
            decodeRawPreview(part, readRawLayout(part), 100);
        }
    }

    void notTiff()
    {
        for (const QByteArray &data : {QByteArray(), QByteArray("II*"), QByteArray("FUJIFILMCCD-RAW 0201"),
                                       QByteArray("\0\0\0\x18"
                                                  "ftypcrx ",
                                                  12)}) {
            const RawLayout layout = readRawLayout(data);
            QVERIFY(layout.previews.empty());
            QVERIFY(layout.pictureSize.isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(TestRawPreview)
#include "tst_rawpreview.moc"
