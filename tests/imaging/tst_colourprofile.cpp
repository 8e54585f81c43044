// Pictures with an embedded ICC profile are shown in sRGB: a JPEG and a PNG
// in Display P3 and in Adobe RGB against Qt's own colour management and
// Little CMS's jpgicc tool, and a CMYK JPEG through its press profile.

#include "imaging/colourprofile.h"
#include "imaging/decoder.h"
#include "imaging/jpegcodec.h"

#include <QColorSpace>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace Imaging;

namespace
{

// Saturated and pale patches, where the wider spaces differ most from sRGB.
QImage patches()
{
    const QRgb colours[] = {qRgb(255, 0, 0),   qRgb(0, 255, 0),    qRgb(0, 0, 255),     qRgb(255, 255, 0),
                            qRgb(0, 200, 200), qRgb(200, 50, 150), qRgb(128, 128, 128), qRgb(240, 220, 200)};
    QImage image(128, 64, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, colours[(y / 32) * 4 + x / 32]);
    }
    return image;
}

// A JPEG of image with the profile in APP2 segments right after SOI.
QByteArray jpegWithProfile(const QImage &image, const QByteArray &profile)
{
    QByteArray bytes;
    QString error;
    if (!encodeJpeg(image, &bytes, &error, JpegEncodeOptions{98, -1, false}))
        return {};
    QByteArray segment("\xFF\xE2");
    const QByteArray payload = QByteArray("ICC_PROFILE\0", 12) + char(1) + char(1) + profile;
    segment.append(char((payload.size() + 2) >> 8));
    segment.append(char((payload.size() + 2) & 0xFF));
    return bytes.left(2) + segment + payload + bytes.mid(2);
}

QImage decoded(const QByteArray &file, const QString &extension)
{
    DecodedPicture picture;
    QString error;
    if (!decodePicture(file, extension, DecodeOptions{}, &picture, &error))
        qWarning("decode: %s", qPrintable(error));
    return picture.image.convertToFormat(QImage::Format_RGB32);
}

// The largest channel difference between two pictures, sampled in the middle of each patch.
int patchDifference(const QImage &a, const QImage &b)
{
    int worst = 0;
    for (int y = 16; y < 64; y += 32) {
        for (int x = 16; x < 128; x += 32) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max(
                {worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return worst;
}

} // namespace

class TestColourProfile : public QObject
{
    Q_OBJECT

private slots:
    void rgbProfiles_data()
    {
        QTest::addColumn<int>("space");
        QTest::addColumn<QString>("extension");
        QTest::newRow("Display P3 JPEG") << int(QColorSpace::DisplayP3) << QStringLiteral("jpg");
        QTest::newRow("Adobe RGB JPEG") << int(QColorSpace::AdobeRgb) << QStringLiteral("jpg");
        QTest::newRow("Display P3 PNG") << int(QColorSpace::DisplayP3) << QStringLiteral("png");
        QTest::newRow("Adobe RGB PNG") << int(QColorSpace::AdobeRgb) << QStringLiteral("png");
    }
    // Our conversion against Qt's colour management, which does not use Little CMS, and (JPEG) against jpgicc.
    void rgbProfiles()
    {
        QFETCH(int, space);
        QFETCH(QString, extension);
        const QColorSpace colourSpace(static_cast<QColorSpace::NamedColorSpace>(space));
        const QByteArray profile = colourSpace.iccProfile();
        QVERIFY(!profile.isEmpty());
        QCOMPARE(iccColourSpace(profile), 'R');
        QVERIFY(!isSrgbProfile(profile));
        const QImage source = patches();
        QByteArray file;
        if (extension == QLatin1String("jpg")) {
            file = jpegWithProfile(source, profile);
        } else {
            QImage tagged = source;
            tagged.setColorSpace(colourSpace);
            QBuffer buffer(&file);
            buffer.open(QIODevice::WriteOnly);
            QVERIFY(tagged.save(&buffer, "PNG"));
        }
        QCOMPARE(embeddedIccProfile(file, extension == QLatin1String("jpg") ? "jpeg" : "png").isEmpty(), false);
        const QImage ours = decoded(file, extension);

        QImage untagged = QImage::fromData(file).convertToFormat(QImage::Format_RGB32);
        untagged.setColorSpace(colourSpace);
        const QImage qtReference = untagged.convertedToColorSpace(QColorSpace::SRgb);
        QVERIFY2(patchDifference(ours, qtReference) <= 4,
                 qPrintable(QString::number(patchDifference(ours, qtReference))));
        // The conversion did something: saturated red is not sRGB's red in these spaces.
        QVERIFY(patchDifference(ours, untagged) > 20);

        const QString jpgicc = QStandardPaths::findExecutable(QStringLiteral("jpgicc"));
        if (extension != QLatin1String("jpg") || jpgicc.isEmpty())
            return;
        QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("in.jpg")), out = dir.filePath(QStringLiteral("out.jpg"));
        QFile inFile(in);
        QVERIFY(inFile.open(QIODevice::WriteOnly) && inFile.write(file) == file.size());
        inFile.close();
        QProcess tool;
        tool.start(jpgicc, {QStringLiteral("-q100"), in, out});
        QVERIFY(tool.waitForFinished(60000) && tool.exitCode() == 0);
        const QImage lcmsReference = QImage(out).convertToFormat(QImage::Format_RGB32);
        QVERIFY2(patchDifference(ours, lcmsReference) <= 4,
                 qPrintable(QString::number(patchDifference(ours, lcmsReference))));
    }

    // A CMYK JPEG separated by jpgicc through a press profile, read back to sRGB through the profile it embeds.
    void cmykJpegThroughItsProfile()
    {
        const QString jpgicc = QStandardPaths::findExecutable(QStringLiteral("jpgicc"));
        if (jpgicc.isEmpty())
            QSKIP("jpgicc (liblcms2-utils) is not installed");
        // Ghostscript's press profile (libgs-common).
        const QString press = QStringLiteral("/usr/share/color/icc/ghostscript/default_cmyk.icc");
        if (!QFileInfo::exists(press))
            QSKIP("no CMYK profile installed (libgs-common)");
        QTemporaryDir dir;
        const QString rgb = dir.filePath(QStringLiteral("rgb.jpg")), cmyk = dir.filePath(QStringLiteral("cmyk.jpg")),
                      back = dir.filePath(QStringLiteral("back.jpg"));
        QVERIFY(patches().save(rgb, "JPEG", 98));
        QProcess tool;
        tool.start(jpgicc, {QStringLiteral("-q100"), QStringLiteral("-e"), QStringLiteral("-o") + press, rgb, cmyk});
        QVERIFY(tool.waitForFinished(60000) && tool.exitCode() == 0);
        tool.start(jpgicc, {QStringLiteral("-q100"), cmyk, back});
        QVERIFY(tool.waitForFinished(60000) && tool.exitCode() == 0);
        QFile file(cmyk);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QCOMPARE(iccColourSpace(embeddedIccProfile(bytes, "jpeg")), 'K');
        const QImage ours = decoded(bytes, QStringLiteral("jpg"));
        const QImage reference = QImage(back).convertToFormat(QImage::Format_RGB32);
        QVERIFY2(patchDifference(ours, reference) <= 6, qPrintable(QString::number(patchDifference(ours, reference))));
    }
};

QTEST_GUILESS_MAIN(TestColourProfile)
#include "tst_colourprofile.moc"
