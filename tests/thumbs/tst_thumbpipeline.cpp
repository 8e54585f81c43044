#include "thumbs/thumbpipeline.h"

#include "imaging/decoder.h"
#include "imaging/jpegcodec.h"
#include "imaging/picturefixtures.h"
#include "thumbs/makingfixtures.h"

#include <QDir>
#include <QImageReader>
#include <QImageWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <limits>
#include <memory>

using namespace MakingFixtures;

namespace
{
const Imaging::ThumbnailOptions Options{100, QStringLiteral(".bmp"), true};

/** Where a taken thumbnail differs from the one made on the spot; empty when it does not. */
QString difference(const MadeThumbnail &taken, const MadeThumbnail &expected)
{
    if (taken.path != expected.path)
        return QStringLiteral("path %1, expected %2").arg(taken.path, expected.path);
    if (taken.exists != expected.exists || taken.size != expected.size || taken.dateText != expected.dateText)
        return taken.path + QStringLiteral(": the file's facts differ");
    if (taken.picture.valid != expected.picture.valid || taken.picture.fileWidth != expected.picture.fileWidth
        || taken.picture.streamBytes != expected.picture.streamBytes)
        return taken.path + QStringLiteral(": the picture differs");
    return QString();
}

QByteArray le(quint32 value, int bytes)
{
    QByteArray out;
    for (int i = 0; i < bytes; ++i)
        out.append(char(value >> (8 * i) & 0xff));
    return out;
}

/** A bitmap file header and info header claiming width x height at 24 bits, with no pixels after them. */
QByteArray bitmapHeader(int width, int height)
{
    return "BM" + le(54, 4) + le(0, 4) + le(54, 4) + le(40, 4) + le(quint32(width), 4) + le(quint32(height), 4)
        + le(1, 2) + le(24, 2) + le(0, 4) + le(0, 4) + le(2835, 4) + le(2835, 4) + le(0, 4) + le(0, 4);
}

/** The JPEG file with an APP2 segment of about size bytes put before its frame header, as ICC profiles are. */
QByteArray withLargeSegment(const QByteArray &jpeg, int size)
{
    const int length = std::min(size, 65535);
    QByteArray segment("\xFF\xE2", 2);
    segment.append(char(length >> 8)).append(char(length & 0xff)).append(QByteArray(length - 2, 'x'));
    return jpeg.left(2) + segment + jpeg.mid(2);
}
} // namespace

class TestThumbPipeline : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void takenInOrder_data();
    void takenInOrder();
    void planChanges();
    void setsAppendedAndSkipped();
    void destroyedWhileBusy();

    void decodeBytes_data();
    void decodeBytes();
    void budgetHeld_data();
    void budgetHeld();
    void droppedWhileWaitingForBudget();

private:
    /** The first count fixture files, missing, empty and broken ones among them. */
    QStringList files(int count) const { return m_files.mid(0, count); }

    QTemporaryDir m_dir;
    QStringList m_files;
    QString m_large;
    /** Full-size decodes of 7.7 MB each, with small, missing, empty and broken files among them. */
    QStringList m_heavy;
    qint64 m_heaviest = 0; // the largest weight of m_heavy
    qint64 m_lightest = 0; // the smallest weight above 0 of m_heavy
};

void TestThumbPipeline::initTestCase()
{
    QVERIFY(m_dir.isValid());
    for (int i = 0; i < 150; ++i) {
        const QString path = m_dir.filePath(QStringLiteral("p%1.png").arg(i, 3, 10, QLatin1Char('0')));
        if (i % 37 == 5) {
            QVERIFY(writeBytes(path, "not a picture"));
        } else if (i % 41 == 7) {
            QVERIFY(writeBytes(path, QByteArray()));
        } else if (i % 43 != 9) { // else left missing
            QVERIFY(writeImage(path, colourful(QSize(40 + i % 90, 30 + i % 70), i)));
        }
        m_files.append(path);
    }
    m_large = m_dir.filePath(QStringLiteral("large.bmp"));
    QVERIFY(writeBitmap(m_large, colourful(QSize(3000, 2000)), 24));

    for (int i = 0; i < 16; ++i) {
        const QString path = m_dir.filePath(QStringLiteral("heavy%1.png").arg(i));
        QVERIFY(writeImage(path, colourful(QSize(1600 - i % 3, 1200), i)));
        m_heavy.append(path);
        if (i % 4 == 1)
            m_heavy.append(m_files.at(5 + i / 2)); // broken, empty, missing, small
    }
    m_heavy.append(m_large);
    m_lightest = std::numeric_limits<qint64>::max();
    for (const QString &path : m_heavy) {
        const qint64 bytes = ThumbnailPipeline::decodeBytes(path, Options);
        m_heaviest = std::max(m_heaviest, bytes);
        if (bytes > 0)
            m_lightest = std::min(m_lightest, bytes);
    }
}

void TestThumbPipeline::takenInOrder_data()
{
    QTest::addColumn<int>("jobs");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("serveWindow");
    // The consumer makes each file again to compare, so it is slower than the workers: they fill their
    // window and wait, and every take must wake one of them or the run stops there.
    QTest::newRow("2 jobs, many files") << 2 << 150 << false;
    QTest::newRow("2 jobs, many files, serving a window") << 2 << 150 << true;
    QTest::newRow("4 jobs, many files") << 4 << 150 << false;
    QTest::newRow("16 jobs, 3 files") << 16 << 3 << false;
    QTest::newRow("16 jobs, 1 file, serving a window") << 16 << 1 << true;
    QTest::newRow("one job: no workers") << 1 << 20 << false;
}

void TestThumbPipeline::takenInOrder()
{
    QFETCH(int, jobs);
    QFETCH(int, count);
    QFETCH(bool, serveWindow);
    const QStringList paths = files(count);
    ThumbnailPipeline pipeline(Options, jobs);
    QCOMPARE(pipeline.jobs(), jobs);
    pipeline.prefetch(paths);
    int served = 0;
    const std::function<void()> whileWaiting = [&served] { ++served; };
    for (const QString &path : paths) {
        const MadeThumbnail taken = pipeline.take(path, serveWindow ? whileWaiting : std::function<void()>());
        const QString differs = difference(taken, ThumbnailPipeline::make(path, Options));
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
    }
    if (!serveWindow)
        QCOMPARE(served, 0);
    // The idle workers (more jobs than files) are joined by the destructor.
}

void TestThumbPipeline::planChanges()
{
    const QStringList first = files(150);
    QStringList second = files(60);
    std::reverse(second.begin(), second.end());
    ThumbnailPipeline pipeline(Options, 4);

    // A new announcement while workers are busy and others wait on a full window.
    pipeline.prefetch(first);
    for (int i = 0; i < 3; ++i)
        QVERIFY(difference(pipeline.take(first.at(i)), ThumbnailPipeline::make(first.at(i), Options)).isEmpty());
    pipeline.prefetch(second);
    for (int i = 0; i < 30; ++i)
        QVERIFY(difference(pipeline.take(second.at(i)), ThumbnailPipeline::make(second.at(i), Options)).isEmpty());

    // Out of turn: made on the spot, and the rest of the announcement is gone.
    QVERIFY(difference(pipeline.take(first.at(100)), ThumbnailPipeline::make(first.at(100), Options)).isEmpty());
    QVERIFY(difference(pipeline.take(second.at(30)), ThumbnailPipeline::make(second.at(30), Options)).isEmpty());

    // Dropped from the window's handler while the consumer waits: it still gets its file, and
    // the next announcement starts the workers again. The large bitmap first makes the wait
    // long enough for the handler to run, most likely; the result must not depend on it.
    const QStringList third = QStringList{m_large} + files(20);
    pipeline.prefetch(third);
    int cancels = 0;
    for (const QString &path : third) {
        const MadeThumbnail taken = pipeline.take(path, [&] {
            ++cancels;
            pipeline.cancel();
        });
        QVERIFY(difference(taken, ThumbnailPipeline::make(path, Options)).isEmpty());
    }
    pipeline.prefetch(second);
    for (const QString &path : second)
        QVERIFY(difference(pipeline.take(path), ThumbnailPipeline::make(path, Options)).isEmpty());
    qDebug() << "dropped from the handler" << cancels << "times";
}

void TestThumbPipeline::setsAppendedAndSkipped()
{
    // A scan's use: sets of files announced one after another ahead of the
    // consumer, each taken whole or cut short and skipped, while workers are busy.
    const QStringList all = files(150);
    for (const int jobs : {2, 5}) {
        ThumbnailPipeline pipeline(Options, jobs);
        QList<QStringList> sets;
        for (int i = 0; i < all.size();) {
            const int size = 1 + i % 4;
            sets.append(all.mid(i, size));
            i += size;
        }
        const quint64 generation = pipeline.generation();
        qsizetype announced = 0;
        for (qsizetype k = 0; k < sets.size(); ++k) {
            // Up to eight sets ahead of the one taken.
            while (announced < sets.size() && announced <= k + 8)
                pipeline.append(sets.at(announced++));
            const QStringList &set = sets.at(k);
            QVERIFY(pipeline.continuesWith(set));
            QVERIFY(pipeline.continuesWith(set.mid(0, 1)));
            QVERIFY(pipeline.continuesWith(QStringList()));
            if (k + 1 < sets.size())
                QVERIFY(!pipeline.continuesWith(sets.at(k + 1)));
            // Every third set is cut short after its first file.
            const qsizetype taking = k % 3 == 2 ? 1 : set.size();
            for (qsizetype i = 0; i < taking; ++i) {
                const QString differs
                    = difference(pipeline.take(set.at(i)), ThumbnailPipeline::make(set.at(i), Options));
                QVERIFY2(differs.isEmpty(), qPrintable(differs));
            }
            pipeline.skip(set.mid(taking));
            // Skipping what is not next changes nothing.
            if (k + 2 < sets.size())
                pipeline.skip(sets.at(k + 2));
        }
        // Appending, checking, taking and skipping in order never dropped the work ahead.
        QCOMPARE(pipeline.generation(), generation);
        QVERIFY(pipeline.continuesWith(QStringList()));
        QVERIFY(!pipeline.continuesWith(all.mid(0, 1)));

        // Out of turn drops the rest, as with one announcement.
        pipeline.append(all.mid(0, 40));
        QVERIFY(difference(pipeline.take(all.at(30)), ThumbnailPipeline::make(all.at(30), Options)).isEmpty());
        QVERIFY(pipeline.generation() != generation);
        QVERIFY(!pipeline.continuesWith(all.mid(0, 1)));
    }
}

void TestThumbPipeline::destroyedWhileBusy()
{
    // Workers in the middle of a file and others waiting for the window to move: all are joined.
    for (const int jobs : {2, 8}) {
        auto pipeline = std::make_unique<ThumbnailPipeline>(Options, jobs);
        const QStringList paths = files(150);
        pipeline->prefetch(paths);
        QVERIFY(difference(pipeline->take(paths.first()), ThumbnailPipeline::make(paths.first(), Options)).isEmpty());
        pipeline.reset();
    }
}

void TestThumbPipeline::decodeBytes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    // The pixels the decode gives, as the decoder gives them; -1: the header does not tell.
    QTest::addColumn<qint64>("pixelBytes");
    // What the reader holds besides: the coefficients of a progressive JPEG.
    QTest::addColumn<qint64>("workingBytes");

    const auto encoded = [](const QImage &image, const char *format, bool progressive = false) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format);
        writer.setProgressiveScanWrite(progressive);
        return writer.write(image) ? bytes : QByteArray();
    };
    const auto decoded = [](const QByteArray &bytes, const QString &extension) -> qint64 {
        Imaging::DecodeOptions options;
        options.fastDecode = true;
        options.thumbnailBox = Options.boxSize;
        Imaging::DecodedPicture picture;
        QString error;
        if (!Imaging::decodePicture(bytes, extension, options, &picture, &error))
            return -2; // the row is broken
        return qint64(picture.image.width()) * picture.image.height() * 4;
    };
    // JPEG at the DCT scale its decoder picks, whatever stands before the frame header.
    for (const QSize size : {QSize(4000, 3000), QSize(1001, 667), QSize(250, 1999), QSize(90, 60)}) {
        const QByteArray jpeg = encoded(colourful(size), "jpeg");
        QTest::addRow("jpeg %dx%d", size.width(), size.height())
            << "a.jpg" << jpeg << decoded(jpeg, "jpg") << qint64(0);
    }
    const QByteArray progressive = encoded(colourful(QSize(1234, 789)), "jpeg", true);
    // 1234 x 789 at 4:2:0: 156 x 100 blocks of luma, 78 x 50 of each chroma, 128 bytes a block.
    QTest::newRow("progressive jpeg") << "a.jpg" << progressive << decoded(progressive, "jpg")
                                      << qint64((156 * 100 + 2 * 78 * 50) * 128);
    // A baseline file whose components come in scans of their own holds its coefficients too.
    const QString cjpeg = QStandardPaths::findExecutable(QStringLiteral("cjpeg"));
    QTemporaryDir work;
    if (!cjpeg.isEmpty() && work.isValid()) {
        const QString source = work.filePath(QStringLiteral("source.ppm"));
        const QString scans = work.filePath(QStringLiteral("scans.txt"));
        colourful(QSize(1234, 789)).save(source, "PPM");
        writeBytes(scans, "0;\n1;\n2;\n");
        QProcess process;
        process.start(cjpeg, {QStringLiteral("-scans"), scans, source});
        process.waitForFinished();
        const QByteArray separate = process.readAllStandardOutput();
        QTest::newRow("baseline jpeg, a scan a component")
            << "a.jpg" << separate << decoded(separate, "jpg") << qint64((156 * 100 + 2 * 78 * 50) * 128);
    }
    // Refused before the decode, so it weighs at most the JPEG reader's limit.
    const QByteArray claiming = PictureFixtures::jpegClaiming(colourful(QSize(64, 48)), true, 22500, 33300);
    QTest::newRow("progressive jpeg claiming 22500 x 33300")
        << "a.jpg" << claiming << qint64(2813 * 4163 * 4) << Imaging::jpegMemoryLimit();
    const QByteArray grey = encoded(colourful(QSize(801, 601)).convertToFormat(QImage::Format_Grayscale8), "jpeg");
    QTest::newRow("grey jpeg, 4 bytes a pixel all the same") << "a.jpg" << grey << decoded(grey, "jpg") << qint64(0);
    const QByteArray segments
        = withLargeSegment(withLargeSegment(encoded(colourful(QSize(2000, 1500)), "jpeg"), 65000), 40000);
    QTest::newRow("jpeg with large segments first") << "a.jpg" << segments << decoded(segments, "jpg") << qint64(0);
    QTest::newRow("jpeg cut before its frame") << "a.jpg" << segments.left(30000) << qint64(-1) << qint64(0);
    // Other formats at their own size.
    const QByteArray png = encoded(colourful(QSize(1200, 900)), "png");
    QTest::newRow("png") << "a.png" << png << decoded(png, "png") << qint64(0);
    const QByteArray bmp = Imaging::encodeBmp(colourful(QSize(333, 222)), 24);
    QTest::newRow("bmp, named as it is not") << "a.gif" << bmp << decoded(bmp, "gif") << qint64(0);
    // A header claiming more than any reader allocates weighs the limit.
    QTest::newRow("bmp claiming 16000 x 16000")
        << "a.bmp" << bitmapHeader(16000, 16000) << qint64(QImageReader::allocationLimit()) * 1024 * 1024 << qint64(0);
    QTest::newRow("not a picture") << "a.png" << QByteArray("not a picture") << qint64(-1) << qint64(0);
    QTest::newRow("unknown format") << "a.xyz" << QByteArray(5000, 'q') << qint64(-1) << qint64(0);
    QTest::newRow("empty: not decoded") << "a.png" << QByteArray() << qint64(0) << qint64(0);
}

void TestThumbPipeline::decodeBytes()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, pixelBytes);
    QFETCH(qint64, workingBytes);
    QVERIFY(pixelBytes != -2);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QVERIFY(writeBytes(path, bytes));
    const qint64 pixels = pixelBytes == -1 ? 16 * 1024 * 1024 : pixelBytes;
    QCOMPARE(ThumbnailPipeline::decodeBytes(path, Options), bytes.isEmpty() ? 0 : bytes.size() + pixels + workingBytes);
    QCOMPARE(ThumbnailPipeline::decodeBytes(dir.filePath(QStringLiteral("missing.png")), Options), 0);
}

void TestThumbPipeline::budgetHeld_data()
{
    QTest::addColumn<int>("jobs");
    QTest::addColumn<int>("count"); // of m_heavy, from the first
    QTest::addColumn<double>("budget"); // times the heaviest file; below 1: lighter than any file
    QTest::newRow("8 jobs, 2.5 times the heaviest file") << 8 << 100 << 2.5;
    QTest::newRow("4 jobs, 1.5 times the heaviest file") << 4 << 100 << 1.5;
    QTest::newRow("8 jobs, every file heavier than the budget") << 8 << 100 << 0.0;
    QTest::newRow("16 jobs, 3 files, every file heavier than the budget") << 16 << 3 << 0.0;
    QTest::newRow("3 jobs, room for every file at once") << 3 << 100 << 100.0;
}

void TestThumbPipeline::budgetHeld()
{
    QFETCH(int, jobs);
    QFETCH(int, count);
    QFETCH(double, budget);
    const QStringList paths = m_heavy.mid(0, count);
    const qint64 bytes = budget > 0 ? qint64(budget * double(m_heaviest)) : 1;
    QVERIFY(budget == 0 || bytes >= m_heaviest);
    QVERIFY(m_lightest > 1);
    ThumbnailPipeline pipeline(Options, jobs, bytes);
    QCOMPARE(pipeline.decodeBudget(), bytes);
    pipeline.prefetch(paths);
    for (const QString &path : paths) {
        const QString differs = difference(pipeline.take(path), ThumbnailPipeline::make(path, Options));
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
    }
    qint64 heaviest = 0;
    for (const QString &path : paths)
        heaviest = std::max(heaviest, ThumbnailPipeline::decodeBytes(path, Options));
    if (budget > 0) {
        QVERIFY2(pipeline.peakBytesInFlight() <= bytes, qPrintable(QString::number(pipeline.peakBytesInFlight())));
        QVERIFY(pipeline.peakBytesInFlight() >= heaviest);
    } else {
        // Each file alone: never two decodes at once.
        QCOMPARE(pipeline.peakBytesInFlight(), heaviest);
    }
}

void TestThumbPipeline::droppedWhileWaitingForBudget()
{
    // One file at a time, so that most workers wait for the budget when the sequence is dropped:
    // by cancel(), a new announcement, a file out of turn. Each time the next sequence must run,
    // which a stale turn or a lost wake-up would stop.
    ThumbnailPipeline pipeline(Options, 8, 1);
    const auto takeAll = [&pipeline](const QStringList &paths) {
        for (const QString &path : paths) {
            if (!difference(pipeline.take(path), ThumbnailPipeline::make(path, Options)).isEmpty())
                return false;
        }
        return true;
    };
    pipeline.prefetch(m_heavy);
    QVERIFY(takeAll(m_heavy.mid(0, 1)));
    pipeline.cancel();
    pipeline.prefetch(m_heavy);
    QVERIFY(takeAll(m_heavy.mid(0, 2)));
    QStringList reversed = m_heavy;
    std::reverse(reversed.begin(), reversed.end());
    pipeline.prefetch(reversed);
    QVERIFY(takeAll(reversed.mid(0, 1)));
    QVERIFY(takeAll(m_heavy.mid(3, 1))); // out of turn
    pipeline.prefetch(m_heavy);
    QVERIFY(takeAll(m_heavy.mid(0, 1)));
    // Files that take no budget first: the heavy ones after them wait for their turn, which must
    // not be held by the slots of the dropped sequence.
    const QStringList weightless{m_files.at(7), m_files.at(9)};
    const QStringList lightFirst = weightless + weightless + weightless + weightless + weightless + m_heavy;
    pipeline.prefetch(lightFirst);
    QVERIFY(takeAll(lightFirst));
    QCOMPARE(pipeline.peakBytesInFlight(), m_heaviest);

    // Skipped while their workers wait for the budget: the turn passes to the files after them.
    pipeline.prefetch(m_heavy);
    QVERIFY(takeAll(m_heavy.mid(0, 1)));
    pipeline.skip(m_heavy.mid(1, 6));
    pipeline.append(m_heavy.mid(0, 3));
    QVERIFY(takeAll(m_heavy.mid(7) + m_heavy.mid(0, 3)));

    // Destroyed while its workers wait for the budget: all are joined.
    for (const int jobs : {2, 8}) {
        auto waiting = std::make_unique<ThumbnailPipeline>(Options, jobs, 1);
        waiting->prefetch(m_heavy);
        QVERIFY(
            difference(waiting->take(m_heavy.first()), ThumbnailPipeline::make(m_heavy.first(), Options)).isEmpty());
        waiting.reset();
    }
}

QTEST_GUILESS_MAIN(TestThumbPipeline)
#include "tst_thumbpipeline.moc"
