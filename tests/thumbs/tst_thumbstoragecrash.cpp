/*
 * Starts a helper process that builds a folder storage, kills it after a random delay and compares
 * the file left behind with what the helper printed. The helper reports "created" and "saved N" on
 * standard output, and the last N read is the least the file must hold. Each round removes the
 * file first, so no records carry over. The expected path, keywords and picture follow from the
 * record's index, so the helper must build them by the same formulas.
 */
#include "thumbs/thumbstorage.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <random>

/**
 * Kills a first making of a folder storage with SIGKILL at random moments
 * and checks after each kill that the file opens with at least the records
 * the maker last saw saved, each of them whole: its path, tags and picture.
 */
class TestThumbStorageCrash : public QObject
{
    Q_OBJECT

private slots:
    void killedFirstMakingKeepsWhatWasSaved();
};

void TestThumbStorageCrash::killedFirstMakingKeepsWhatWasSaved()
{
    // The seed fixes the series of delays, not the point in the helper's work that a kill hits,
    // which still depends on the machine.
    const quint32 seed = qEnvironmentVariableIsSet("STORAGE_CRASH_SEED")
        ? qEnvironmentVariable("STORAGE_CRASH_SEED").toUInt()
        : 20261220u;
    const int kills
        = qEnvironmentVariableIsSet("STORAGE_CRASH_KILLS") ? qEnvironmentVariableIntValue("STORAGE_CRASH_KILLS") : 12;
    std::mt19937 rng(seed);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.path() + QStringLiteral("/photos/");
    const QString path = dir.filePath(QStringLiteral("ZZBrwse.ltb"));
    int unopenable = 0;
    int recordsLost = 0; // saved as the maker saw it, missing after the kill
    int recordsKept = 0;
    QElapsedTimer timer;
    timer.start();
    for (int round = 0; round < kills; ++round) {
        QFile::remove(path);
        QProcess child;
        child.start(QStringLiteral(STORAGE_CRASH_HELPER), {path, folder});
        QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
        // Some rounds die before the file exists, most after a few saves.
        QThread::usleep(rng() % 400000);
        child.kill();
        QVERIFY(child.waitForFinished());
        // A helper that finished by itself would report a normal exit and fail here, so a round
        // counts just when the kill struck it running.
        QVERIFY2(child.exitStatus() == QProcess::CrashExit, child.readAllStandardError().constData());
        bool created = false;
        int saved = 0;
        for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
            if (line == "created")
                created = true;
            else if (line.startsWith("saved "))
                saved = line.mid(6).toInt();
        }
        // Killed before it reported the file, the helper promised nothing, so there is nothing to
        // compare.
        if (!created)
            continue;
        ThumbStorage storage;
        if (!storage.open(path, ThumbStorage::OpenMode::ReadOnly)) {
            ++unopenable;
            QFAIL(qPrintable(QStringLiteral("round %1: %2").arg(round).arg(storage.errorString())));
        }
        if (storage.recordCount() < saved)
            recordsLost += saved - storage.recordCount();
        // More records than reported are fine: a save can reach the file before its line is
        // printed.
        QVERIFY2(
            storage.recordCount() >= saved,
            qPrintable(
                QStringLiteral("round %1: %2 records, %3 saved").arg(round).arg(storage.recordCount()).arg(saved)));
        QCOMPARE(storage.headerValue(QStringLiteral("FilePath")), folder);
        QVERIFY(storage.maxNumber() >= storage.recordCount());
        for (int i = 0; i < storage.recordCount(); ++i) {
            const ThumbRecord record = storage.record(i);
            QCOMPARE(record.field(ThumbRecord::ImagePath), folder + QStringLiteral("IMG_%1.JPG").arg(i));
            QCOMPARE(record.field(ThumbRecord::Keywords), QStringLiteral("k%1;été").arg(i));
            QByteArray picture;
            QVERIFY(storage.readThumbnail(i, &picture));
            // Length and letter both vary with the index, so swapped or cut pictures show up:
            // record 8 has 4096 + 1000 = 5096 bytes of 'i'.
            QCOMPARE(picture, QByteArray(4096 + (i % 7) * 1000, char('a' + i % 26)));
        }
        recordsKept += storage.recordCount();
        QVERIFY(storage.close());
    }
    qInfo("seed %u: %d kills in %lld ms, %d unopenable, %d records kept, %d saved records lost", seed, kills,
          timer.elapsed(), unopenable, recordsKept, recordsLost);
}

QTEST_GUILESS_MAIN(TestThumbStorageCrash)
#include "tst_thumbstoragecrash.moc"
