#include "thumbs/thumbpipeline.h"

#include "thumbs/makingfixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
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
} // namespace

class TestThumbPipeline : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void takenInOrder_data();
    void takenInOrder();
    void planChanges();
    void destroyedWhileBusy();

private:
    /** The first count fixture files, missing, empty and broken ones among them. */
    QStringList files(int count) const { return m_files.mid(0, count); }

    QTemporaryDir m_dir;
    QStringList m_files;
    QString m_large;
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

QTEST_GUILESS_MAIN(TestThumbPipeline)
#include "tst_thumbpipeline.moc"
