// The readers of WebP, HEIF, AVIF and JPEG XL files: a corpus made by each
// format's own encoder (skipped when that tool is not installed), read for
// the record's fields, thumbnailed and compared with the picture the
// format's own decoder gives, and damaged to show a clean "InvalidFile".

#include "picturefixtures.h"

#include "imaging/decoder.h"
#include "imaging/fileheader.h"
#include "imaging/fitsize.h"
#include "imaging/heifboxes.h"
#include "imaging/heifreader.h"
#include "imaging/jxlreader.h"
#include "imaging/picture.h"
#include "imaging/picturesize.h"
#include "imaging/readwriteoptions.h"
#include "imaging/thumbnail.h"

#include <QDir>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <jxl/encode.h>

#include <cmath>
#include <memory>
#include <utility>

using namespace Imaging;

namespace
{

struct Format {
    const char *name; // the reader's format name
    const char *extension;
    const char *encoder;
    QStringList encodeArguments; // %in, %out
    const char *decoder;
    QStringList decodeArguments;
};

const QList<Format> &formats()
{
    static const QList<Format> all{
        {"webp",
         "webp",
         "cwebp",
         {"-quiet", "-q", "92", "%in", "-o", "%out"},
         "dwebp",
         {"-quiet", "%in", "-o", "%out"}},
        {"heif", "heic", "heif-enc", {"-q", "92", "%in", "-o", "%out"}, "heif-convert", {"%in", "%out"}},
        {"avif",
         "avif",
         "avifenc",
         {"-s", "8", "--min", "4", "--max", "12", "%in", "%out"},
         "avifdec",
         {"%in", "%out"}},
        {"jxl", "jxl", "cjxl", {"%in", "%out", "-d", "1", "-e", "3"}, "djxl", {"%in", "%out"}},
    };
    return all;
}

QStringList substituted(QStringList arguments, const QString &in, const QString &out)
{
    for (QString &argument : arguments)
        argument = argument == QLatin1String("%in") ? in : argument == QLatin1String("%out") ? out : argument;
    return arguments;
}

bool run(const QString &program, const QStringList &arguments, QString *output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool done = process.waitForFinished(120000);
    *output = QString::fromLocal8Bit(process.readAll());
    return done && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// A photo-like picture: smooth gradients with a few shapes and edges.
QImage scene(int width, int height, bool alpha = false)
{
    QImage image(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int a = alpha ? 255 * x / width : 255;
            image.setPixel(x, y, qRgba(255 * x / width, 255 * y / height, 60 + 120 * (x + y) / (width + height), a));
        }
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(230, 200, 40));
    painter.drawEllipse(QRectF(width * 0.1, height * 0.2, width * 0.3, height * 0.4));
    painter.setBrush(QColor(30, 60, 160));
    painter.drawRect(QRectF(width * 0.55, height * 0.5, width * 0.35, height * 0.3));
    return image;
}

// An EXIF block (a little-endian TIFF structure) holding only an orientation tag.
QByteArray exifWithOrientation(int orientation)
{
    QByteArray tiff("II\x2A\x00\x08\x00\x00\x00", 8);
    tiff += QByteArray("\x01\x00", 2); // one entry
    tiff += QByteArray("\x12\x01\x03\x00\x01\x00\x00\x00", 8); // 274, SHORT, one value
    tiff += char(orientation);
    tiff += QByteArray(3, '\0');
    tiff += QByteArray(4, '\0'); // no next directory
    return tiff;
}

// Whether a pixel is the red-and-green corner the scene has at its stored column x, row y (0 or 1 each).
bool isCorner(QRgb pixel, int x, int y)
{
    return (qRed(pixel) > 128) == (x == 1) && (qGreen(pixel) > 128) == (y == 1);
}

// A JPEG XL file of image (RGB32) that says it is stored turned by orientation (1 to 8), through libjxl's encoder:
// Debian's cjxl sets no orientation.
QByteArray jxlWithOrientation(const QImage &image, int orientation)
{
    std::unique_ptr<JxlEncoder, void (*)(JxlEncoder *)> encoder(JxlEncoderCreate(nullptr), JxlEncoderDestroy);
    JxlBasicInfo info;
    JxlEncoderInitBasicInfo(&info);
    info.xsize = uint32_t(image.width());
    info.ysize = uint32_t(image.height());
    info.bits_per_sample = 8;
    info.num_color_channels = 3;
    info.uses_original_profile = JXL_FALSE;
    info.orientation = JxlOrientation(orientation);
    JxlColorEncoding colour;
    JxlColorEncodingSetToSRGB(&colour, JXL_FALSE);
    if (JxlEncoderSetBasicInfo(encoder.get(), &info) != JXL_ENC_SUCCESS
        || JxlEncoderSetColorEncoding(encoder.get(), &colour) != JXL_ENC_SUCCESS)
        return {};
    JxlEncoderFrameSettings *settings = JxlEncoderFrameSettingsCreate(encoder.get(), nullptr);
    JxlEncoderSetFrameDistance(settings, 1.0f);
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    QByteArray packed;
    for (int y = 0; y < rgb.height(); ++y)
        packed.append(reinterpret_cast<const char *>(rgb.constScanLine(y)), rgb.width() * 3);
    const JxlPixelFormat format{3, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    if (JxlEncoderAddImageFrame(settings, &format, packed.constData(), size_t(packed.size())) != JXL_ENC_SUCCESS)
        return {};
    JxlEncoderCloseInput(encoder.get());
    QByteArray out(1 << 16, Qt::Uninitialized);
    size_t used = 0;
    JxlEncoderStatus status = JXL_ENC_NEED_MORE_OUTPUT;
    while (status == JXL_ENC_NEED_MORE_OUTPUT) {
        if (used == size_t(out.size()))
            out.resize(out.size() * 2);
        auto *next = reinterpret_cast<uint8_t *>(out.data()) + used;
        size_t room = size_t(out.size()) - used;
        status = JxlEncoderProcessOutput(encoder.get(), &next, &room);
        used = size_t(out.size()) - room;
    }
    if (status != JXL_ENC_SUCCESS)
        return {};
    out.resize(qsizetype(used));
    return out;
}

// A picture over white, as our readers give it.
QImage onWhite(const QImage &image)
{
    QImage out(image.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter(&out).drawImage(0, 0, image);
    return out;
}

} // namespace

class TestFormatReaders : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // The encoded file of the picture source for format f, or an empty path (and a skip) without its tool.
    QString encoded(const Format &f, const QImage &source, const QString &stem, const QStringList &extra = {})
    {
        const QString encoder = QStandardPaths::findExecutable(QLatin1String(f.encoder));
        if (encoder.isEmpty())
            return {};
        const QString png = m_dir.filePath(stem + QStringLiteral(".png"));
        const QString out = m_dir.filePath(stem + u'.' + QLatin1String(f.extension));
        if (!source.save(png))
            return {};
        QString output;
        if (!run(encoder, extra + substituted(f.encodeArguments, png, out), &output)) {
            qWarning("%s failed: %s", f.encoder, qPrintable(output));
            return {};
        }
        return out;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void formatFields_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("alpha");
        for (int i = 0; i < formats().size(); ++i) {
            QTest::addRow("%s", formats()[i].name) << i << false;
            QTest::addRow("%s with alpha", formats()[i].name) << i << true;
        }
    }
    // The record's fields from the header and from the decoded file, and the thumbnail against the format's own
    // decoder.
    void formatFields()
    {
        QFETCH(int, index);
        QFETCH(bool, alpha);
        const Format &f = formats()[index];
        if (QStandardPaths::findExecutable(QLatin1String(f.encoder)).isEmpty()
            || QStandardPaths::findExecutable(QLatin1String(f.decoder)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 or %2 is not installed").arg(f.encoder, f.decoder)));
        if ((f.name == QByteArray("heif") || f.name == QByteArray("avif")) && !heifCanDecode(f.name))
            QSKIP("libheif has no decoder for this format here");
        const QImage source = scene(1200, 900, alpha);
        const QString path = encoded(f, source, QStringLiteral("fields-%1-%2").arg(index).arg(alpha));
        QVERIFY(!path.isEmpty());

        QByteArray head;
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            head = file.read(0x810);
        }
        QCOMPARE(pictureFormat(head, QStringLiteral("bin")), QByteArray(f.name));
        {
            QFile device(path);
            QVERIFY(device.open(QIODevice::ReadOnly) && device.seek(5));
            QCOMPARE(fileBitsPerPixel(&device), alpha ? 32 : 24);
            QCOMPARE(device.pos(), 5); // left where it was
        }

        QSize headerSize;
        QString error;
        QVERIFY2(readDecodedSize(path, 0, &headerSize, &error), qPrintable(error));
        QCOMPARE(headerSize, QSize(1200, 900));

        ThumbnailOptions options;
        options.thumb256Colors = false;
        options.embeddedPreview = false;
        const ThumbnailResult result = makeThumbnail(path, options);
        QVERIFY2(result.valid, qPrintable(result.error));
        QCOMPARE(QSize(result.fileWidth, result.fileHeight), QSize(1200, 900));
        QCOMPARE(result.fileBitsPerPixel, alpha ? 32 : 24);
        QCOMPARE(result.colorClass, QStringLiteral("16000000"));
        QCOMPARE(result.thumbSize, thumbnailSize(100, 1200, 900));

        // The format's own decoder, scaled the way our thumbnails are.
        const QString decodedPng = path + QStringLiteral(".png");
        QString output;
        QVERIFY2(run(QStandardPaths::findExecutable(QLatin1String(f.decoder)),
                     substituted(f.decodeArguments, path, decodedPng), &output),
                 qPrintable(output));
        QImage reference(decodedPng);
        QVERIFY(!reference.isNull());
        reference = onWhite(reference).scaled(result.thumbSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QImage thumb = decodeThumbnailStream(result.streamBytes, QStringLiteral("1.bmp"));
        QCOMPARE(thumb.size(), result.thumbSize);
        QVERIFY2(PictureFixtures::peakSignalToNoise(thumb, reference) > 30,
                 qPrintable(QString::number(PictureFixtures::peakSignalToNoise(thumb, reference))));

        // The full picture, as the image pane gets it.
        DecodedPicture full;
        QVERIFY2(decodePictureFile(path, DecodeOptions{}, &full, &error), qPrintable(error));
        QCOMPARE(full.image.size(), QSize(1200, 900));
        QVERIFY(!full.image.hasAlphaChannel());
    }

    // A truncated or overwritten file is refused with a reason, and its neighbours still read.
    void damagedFiles_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < formats().size(); ++i)
            QTest::addRow("%s", formats()[i].name) << i;
    }
    void damagedFiles()
    {
        QFETCH(int, index);
        const Format &f = formats()[index];
        const QString path = encoded(f, scene(320, 240), QStringLiteral("damaged-%1").arg(index));
        if (path.isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(f.encoder)));
        if ((f.name == QByteArray("heif") || f.name == QByteArray("avif")) && !heifCanDecode(f.name))
            QSKIP("libheif has no decoder for this format here");
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray whole = file.readAll();
        ThumbnailOptions options;
        QVERIFY(makeThumbnailFromData(whole, QLatin1String(f.extension), options).valid);
        const QByteArray head = whole.left(0x810);
        QByteArray scrambled = whole;
        for (qsizetype i = scrambled.size() / 3; i < scrambled.size(); i += 7)
            scrambled[i] = char(scrambled[i] ^ 0x5A);
        for (const QByteArray &damaged : {whole.left(whole.size() / 2), whole.left(40), scrambled}) {
            const ThumbnailResult result = makeThumbnailFromData(damaged, QLatin1String(f.extension), options);
            // Some damage leaves a decodable (if wrong) picture; what matters is a clean answer.
            if (!result.valid)
                QVERIFY(!result.error.isEmpty());
            else
                QCOMPARE(QSize(result.fileWidth, result.fileHeight), QSize(320, 240));
        }
        QVERIFY(!makeThumbnailFromData(whole.left(40), QLatin1String(f.extension), options).valid);
        QVERIFY(makeThumbnailFromData(whole, QLatin1String(f.extension), options).valid);
    }

    // The batch's WebP and AVIF writers: the file reads back as that format, close to the picture, and the
    // quality of the read/write options is the one used.
    void writers_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("webp") << QStringLiteral("webp") << QByteArray("webp");
        QTest::newRow("avif") << QStringLiteral("avif") << QByteArray("avif");
    }
    void writers()
    {
        QFETCH(QString, extension);
        QFETCH(QByteArray, format);
        if (format == "avif" && !heifCanDecode(format))
            QSKIP("libheif has no AV1 decoder here");
        const QImage source = scene(320, 240);
        const ReadWriteOptions saved = readWriteOptions();
        QMap<int, qint64> sizes;
        for (const int quality : {30, 95}) {
            ReadWriteOptions options = saved;
            options.jpegQuality = quint8(quality);
            setReadWriteOptions(options);
            const QString path = m_dir.filePath(QStringLiteral("written%1.").arg(quality) + extension);
            Picture picture = Picture::fromImage(source, 24);
            const bool written = picture.save(path);
            setReadWriteOptions(saved);
            QVERIFY2(written, qPrintable(picture.errorString()));
            sizes[quality] = QFileInfo(path).size();
            DecodedPicture back;
            QString error;
            QVERIFY2(decodePictureFile(path, DecodeOptions{}, &back, &error), qPrintable(error));
            QCOMPARE(back.format, format);
            QCOMPARE(back.image.size(), source.size());
            QVERIFY2(PictureFixtures::peakSignalToNoise(back.image, source) > (quality > 50 ? 33 : 25),
                     qPrintable(QString::number(PictureFixtures::peakSignalToNoise(back.image, source))));
        }
        QVERIFY(sizes[30] < sizes[95]);
    }

    // A WebP's EXIF chunk turns it as a JPEG's APP1 does: the record's size, the thumbnail and the pane's
    // picture are upright. storedX/storedY: the stored corner that shows at the top left.
    void webpOrientation_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<bool>("prefixed"); // the chunk starts with JPEG's "Exif\0\0"
        QTest::addColumn<int>("storedX");
        QTest::addColumn<int>("storedY");
        QTest::newRow("1 upright") << 1 << false << 0 << 0;
        QTest::newRow("3 half turn") << 3 << false << 1 << 1;
        QTest::newRow("6 quarter right") << 6 << false << 0 << 1;
        QTest::newRow("8 quarter left") << 8 << false << 1 << 0;
        QTest::newRow("6 with the APP1 name") << 6 << true << 0 << 1;
        QTest::newRow("out of range") << 9 << false << 0 << 0;
    }
    void webpOrientation()
    {
        QFETCH(int, orientation);
        QFETCH(bool, prefixed);
        QFETCH(int, storedX);
        QFETCH(int, storedY);
        const QString webpmux = QStandardPaths::findExecutable(QStringLiteral("webpmux"));
        const QString plain = encoded(formats()[0], scene(400, 300), QStringLiteral("turned-%1").arg(orientation));
        if (plain.isEmpty() || webpmux.isEmpty())
            QSKIP("cwebp or webpmux is not installed");
        const QString exif = m_dir.filePath(QStringLiteral("turned-%1-%2.exif").arg(orientation).arg(prefixed));
        const QString path = m_dir.filePath(QStringLiteral("turned-%1-%2.webp").arg(orientation).arg(prefixed));
        {
            QFile file(exif);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write((prefixed ? QByteArray("Exif\0\0", 6) : QByteArray()) + exifWithOrientation(orientation));
        }
        QString output;
        QVERIFY2(run(webpmux, {QStringLiteral("-set"), QStringLiteral("exif"), exif, plain, QStringLiteral("-o"), path},
                     &output),
                 qPrintable(output));
        const bool swaps = orientation >= 5 && orientation <= 8;
        const QSize upright = swaps ? QSize(300, 400) : QSize(400, 300);

        DecodedPicture full;
        QString error;
        QVERIFY2(decodePictureFile(path, DecodeOptions{}, &full, &error), qPrintable(error));
        QCOMPARE(full.fileSize, upright);
        QCOMPARE(full.image.size(), upright);
        QVERIFY(isCorner(full.image.pixel(2, 2), storedX, storedY));

        ThumbnailOptions options;
        options.thumb256Colors = false;
        const ThumbnailResult result = makeThumbnail(path, options);
        QVERIFY2(result.valid, qPrintable(result.error));
        QCOMPARE(QSize(result.fileWidth, result.fileHeight), upright);
        QCOMPARE(result.thumbSize, thumbnailSize(100, upright.width(), upright.height()));
        const QImage thumb = decodeThumbnailStream(result.streamBytes, QStringLiteral("1.bmp"));
        QVERIFY(isCorner(thumb.pixel(1, 1), storedX, storedY));

        QSize decoded;
        QVERIFY2(readDecodedSize(path, 0, &decoded, &error), qPrintable(error));
        QCOMPARE(decoded.width() * decoded.height(), 400 * 300);
    }

    // A HEIF or AVIF file whose boxes state a smaller picture than its stream codes is refused before the
    // video decoder takes the coded size's memory; the true file, of a size that is no whole number of
    // coding blocks, is read.
    void codedSizeAgainstHeader_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<QSize>("size");
        QTest::newRow("heic") << 1 << QStringList() << QSize(250, 187);
        QTest::newRow("avif") << 2 << QStringList() << QSize(250, 187);
        QTest::newRow("avif by heif-enc") << 1 << QStringList{QStringLiteral("-A")} << QSize(250, 187);
        // A grid of four tiles, each its own coded item with its own ispe.
        QTest::newRow("avif grid") << 2 << QStringList{QStringLiteral("--grid"), QStringLiteral("2x2")}
                                   << QSize(256, 192);
    }
    void codedSizeAgainstHeader()
    {
        QFETCH(int, index);
        QFETCH(QStringList, extra);
        QFETCH(QSize, size);
        const Format &f = formats()[index];
        const QByteArray format = extra.isEmpty() ? QByteArray(f.name) : QByteArray("avif");
        if (!heifCanDecode(format))
            QSKIP("libheif has no decoder for this format here");
        const QString path = encoded(f, scene(size.width(), size.height()),
                                     QStringLiteral("lying-%1-%2").arg(index).arg(extra.size()), extra);
        if (path.isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(f.encoder)));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray honest = file.readAll();
        QString error;
        QVERIFY2(Detail::heifCodedSizesKept(honest, &error), qPrintable(error));
        DecodedPicture picture;
        QVERIFY2(decodePicture(honest, QStringLiteral("bin"), DecodeOptions{}, &picture, &error), qPrintable(error));
        QCOMPARE(picture.image.size(), size);

        // Every ispe property (a full box: version and flags, then width and height) says a quarter of each side.
        QByteArray lying = honest;
        int patched = 0;
        for (qsizetype at = lying.indexOf("ispe"); at >= 0; at = lying.indexOf("ispe", at + 4), ++patched) {
            for (const qsizetype field : {at + 8, at + 12}) {
                const quint32 value = quint32(quint8(lying[field])) << 24 | quint32(quint8(lying[field + 1])) << 16
                    | quint32(quint8(lying[field + 2])) << 8 | quint8(lying[field + 3]);
                for (int i = 0; i < 4; ++i)
                    lying[field + i] = char((value / 4) >> (8 * (3 - i)) & 0xFF);
            }
        }
        QVERIFY(patched > 0);
        QSize stated;
        int bits = 0;
        QVERIFY2(readHeifHeader(lying, &stated, &bits, &error), qPrintable(error));
        QCOMPARE(stated, QSize(size.width() / 4, size.height() / 4));
        QVERIFY(!Detail::heifCodedSizesKept(lying, &error));
        error.clear();
        QVERIFY(!decodePicture(lying, QStringLiteral("bin"), DecodeOptions{}, &picture, &error));
        QVERIFY(!error.isEmpty());
        ThumbnailOptions options;
        const ThumbnailResult result = makeThumbnailFromData(lying, QStringLiteral("heic"), options);
        QVERIFY(!result.valid);
    }

    // The box reading of that check on every cut and every one-byte change of a file's boxes: an answer, never
    // a read outside the data (the sanitizer runs of CI watch this), and the true file still passes.
    void codedSizeCheckOnDamagedBoxes_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("extra");
        QTest::newRow("heic with a thumbnail") << 1 << QStringList{QStringLiteral("-t"), QStringLiteral("16")};
        QTest::newRow("avif") << 2 << QStringList();
    }
    void codedSizeCheckOnDamagedBoxes()
    {
        QFETCH(int, index);
        QFETCH(QStringList, extra);
        const Format &f = formats()[index];
        const QString path = encoded(f, scene(96, 64), QStringLiteral("boxes-%1").arg(index), extra);
        if (path.isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(f.encoder)));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray whole = file.readAll();
        QString error;
        QVERIFY2(Detail::heifCodedSizesKept(whole, &error), qPrintable(error));
        // The boxes lie before the coded data: every byte up to the media data box, and cuts anywhere.
        const qsizetype boxes = qMax<qsizetype>(whole.indexOf("mdat"), 64);
        int refused = 0;
        for (qsizetype cut = 0; cut < whole.size(); ++cut) {
            error.clear();
            if (!Detail::heifCodedSizesKept(whole.left(cut), &error)) {
                QVERIFY(!error.isEmpty());
                ++refused;
            }
        }
        for (qsizetype at = 0; at < boxes; ++at) {
            QByteArray changed = whole;
            for (const char mask : {char(0xFF), char(0x01), char(0x80)}) {
                changed[at] = char(whole[at] ^ mask);
                error.clear();
                if (!Detail::heifCodedSizesKept(changed, &error))
                    QVERIFY(!error.isEmpty());
            }
        }
        QVERIFY(refused > 0); // a file cut inside its boxes is not read as honest
        QVERIFY(Detail::heifCodedSizesKept(whole, &error));
    }

    // A JPEG XL file stored turned: the record's size, the thumbnail and the image pane's picture are upright,
    // and the thumbnail matches the pane's picture scaled.
    void jxlTurned_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("storedX");
        QTest::addColumn<int>("storedY");
        QTest::addColumn<int>("box");
        QTest::newRow("1") << 1 << 0 << 0 << 100;
        QTest::newRow("3") << 3 << 1 << 1 << 100;
        QTest::newRow("6") << 6 << 0 << 1 << 100;
        QTest::newRow("8") << 8 << 1 << 0 << 100;
        QTest::newRow("6, box 200") << 6 << 0 << 1 << 200;
    }
    void jxlTurned()
    {
        QFETCH(int, orientation);
        QFETCH(int, storedX);
        QFETCH(int, storedY);
        QFETCH(int, box);
        const QSize stored(box == 200 ? 500 : 1600, box == 200 ? 375 : 1200);
        const QByteArray data = jxlWithOrientation(scene(stored.width(), stored.height()), orientation);
        QVERIFY(!data.isEmpty());
        const bool swaps = orientation >= 5;
        const QSize upright = swaps ? stored.transposed() : stored;

        DecodedPicture full;
        QString error;
        QVERIFY2(decodePicture(data, QStringLiteral("jxl"), DecodeOptions{}, &full, &error), qPrintable(error));
        QCOMPARE(full.fileSize, upright);
        QCOMPARE(full.image.size(), upright);
        QVERIFY(isCorner(full.image.pixel(2, 2), storedX, storedY));

        ThumbnailOptions options;
        options.thumb256Colors = false;
        options.boxSize = box;
        const ThumbnailResult result = makeThumbnailFromData(data, QStringLiteral("jxl"), options);
        QVERIFY2(result.valid, qPrintable(result.error));
        QCOMPARE(QSize(result.fileWidth, result.fileHeight), upright);
        QCOMPARE(result.thumbSize, thumbnailSize(box, upright.width(), upright.height()));
        const QImage thumb = decodeThumbnailStream(result.streamBytes, QStringLiteral("1.bmp"));
        QVERIFY(isCorner(thumb.pixel(1, 1), storedX, storedY));
        const QImage reference = full.image.scaled(result.thumbSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QVERIFY2(PictureFixtures::peakSignalToNoise(thumb, reference) > 30,
                 qPrintable(QString::number(PictureFixtures::peakSignalToNoise(thumb, reference))));
    }

    // The budget's size look-up reads a HEIF file's boxes without its media data and a JPEG XL file's first
    // kilobytes: it must say what the reader says of the whole file, also when those reads do not suffice
    // (boxes that do not add up, a codestream behind a large box) or the file is cut anywhere in its boxes.
    void weighingReadsOnlyHeaders()
    {
        if (!heifCanDecode("heif"))
            QSKIP("libheif has no HEVC decoder here");
        const QString heic = encoded(formats()[1], scene(640, 480), QStringLiteral("weigh"),
                                     {QStringLiteral("-t"), QStringLiteral("160")});
        const QString jxl = encoded(formats()[3], scene(640, 480), QStringLiteral("weigh"));
        if (heic.isEmpty() || jxl.isEmpty())
            QSKIP("heif-enc or cjxl is not installed");
        QByteArray heicData, jxlData;
        for (auto [path, data] : {std::pair{heic, &heicData}, std::pair{jxl, &jxlData}}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            *data = file.readAll();
        }
        QVERIFY(jxlData.startsWith("\xFF\x0A")); // a bare codestream
        const auto box = [](const char *type, const QByteArray &payload) {
            QByteArray bytes(4, '\0');
            qToBigEndian(quint32(8 + payload.size()), bytes.data());
            return bytes + type + payload;
        };
        const QByteArray jxlContainer = box("JXL ", QByteArray("\r\n\x87\n", 4))
            + box("ftyp", QByteArray("jxl \0\0\0\0jxl ", 12)) + box("xml ", QByteArray(200 * 1024, ' '))
            + box("jxlc", jxlData);
        // Where the top-level boxes start, and the end of the one before the media data.
        QList<qsizetype> boxStarts;
        qsizetype mediaAt = -1;
        for (qsizetype at = 0; at + 8 <= heicData.size(); at += qFromBigEndian<quint32>(heicData.constData() + at)) {
            boxStarts.append(at);
            if (heicData.mid(at + 4, 4) == "mdat")
                mediaAt = at;
        }
        QVERIFY(mediaAt > 0);

        QList<std::pair<QString, QByteArray>> cases{
            {QStringLiteral("heic"), heicData},
            {QStringLiteral("heic, a free box after its media"), heicData + box("free", QByteArray(3000, 'x'))},
            {QStringLiteral("heic, three bytes after its media"), heicData + "abc"},
            {QStringLiteral("heic, its media cut"), heicData.left(heicData.size() - 100)},
            {QStringLiteral("jxl"), jxlData},
            {QStringLiteral("jxl behind a 200-kB box"), jxlContainer},
        };
        for (qsizetype cut = 1; cut < mediaAt + 16; cut += 7)
            cases.append({QStringLiteral("heic cut at %1").arg(cut), heicData.left(cut)});
        for (qsizetype start : boxStarts) {
            for (int delta : {-1, 1, 256}) {
                QByteArray changed = heicData;
                changed[start + 3] = char(changed[start + 3] + delta);
                cases.append({QStringLiteral("heic, box at %1 longer by %2").arg(start).arg(delta), changed});
            }
        }
        for (const auto &[name, data] : cases) {
            const bool isJxl = name.startsWith(QLatin1String("jxl"));
            const QString path = m_dir.filePath(isJxl ? QStringLiteral("weighed.jxl") : QStringLiteral("weighed.heic"));
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(data) == data.size());
            out.close();
            for (int box : {0, 100}) {
                QSize whole;
                int bits = 0;
                QString error;
                const bool wholeRead
                    = isJxl ? readJxlHeader(data, &whole, &bits, &error) : readHeifDecodedSize(data, box, true, &whole);
                QSize weighed;
                const bool weighedRead = readDecodedSize(path, box, &weighed, &error, nullptr, true);
                QVERIFY2(weighedRead == wholeRead && weighed == (wholeRead ? whole : QSize()),
                         qPrintable(QStringLiteral("%1, box %2").arg(name).arg(box)));
            }
        }
        QSize size;
        QString error;
        QVERIFY(readDecodedSize(heic, 100, &size, &error, nullptr, true));
        QCOMPARE(size, QSize(160, 120)); // the thumbnail image
    }

    // heif-enc's thumbnail image stands in for the picture when previews are allowed and it is large enough.
    void heifThumbnailImage_data()
    {
        QTest::addColumn<int>("thumbSide");
        QTest::addColumn<int>("box");
        QTest::addColumn<bool>("embedded");
        QTest::addColumn<bool>("used");
        QTest::newRow("large enough") << 320 << 100 << true << true;
        QTest::newRow("previews off") << 320 << 100 << false << false;
        QTest::newRow("smaller than the box") << 64 << 100 << true << false;
    }
    void heifThumbnailImage()
    {
        QFETCH(int, thumbSide);
        QFETCH(int, box);
        QFETCH(bool, embedded);
        QFETCH(bool, used);
        const Format &f = formats()[1];
        if (!heifCanDecode("heif"))
            QSKIP("libheif has no HEVC decoder here");
        const QString path = encoded(f, scene(1600, 1200), QStringLiteral("thumb-%1").arg(thumbSide),
                                     {QStringLiteral("-t"), QString::number(thumbSide)});
        if (path.isEmpty())
            QSKIP("heif-enc is not installed");
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray data = file.readAll();
        DecodeOptions options;
        options.fastDecode = true;
        options.thumbnailBox = box;
        options.embeddedPreview = embedded;
        DecodedPicture picture;
        QString error;
        QVERIFY2(decodePicture(data, QStringLiteral("heic"), options, &picture, &error), qPrintable(error));
        QCOMPARE(picture.fileSize, QSize(1600, 1200));
        QCOMPARE(picture.image.width(), used ? thumbSide : 1600);
        // The pipeline's budget weighs the file at what is decoded.
        QSize weighed;
        QVERIFY2(readDecodedSize(path, box, &weighed, &error, nullptr, embedded), qPrintable(error));
        QCOMPARE(weighed.width(), used ? thumbSide : 1600);

        ThumbnailOptions thumbOptions;
        thumbOptions.embeddedPreview = embedded;
        thumbOptions.boxSize = box;
        thumbOptions.thumb256Colors = false;
        const ThumbnailResult result = makeThumbnailFromData(data, QStringLiteral("heic"), thumbOptions);
        QVERIFY(result.valid);
        QCOMPARE(result.thumbSize, thumbnailSize(100, 1200, 900));
    }
};

QTEST_GUILESS_MAIN(TestFormatReaders)
#include "tst_formatreaders.moc"
