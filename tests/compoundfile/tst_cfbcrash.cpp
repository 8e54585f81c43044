#include "compoundfile/compoundfile.h"
#include "crashmodel.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <random>

using namespace Cfb;

/**
 * Kills a writing process with SIGKILL at random moments, many times over
 * the same file, and checks after each kill that the file opens with exactly
 * the content of a completed flush: the last one the child reported, or the
 * one it was making when it died. Each new child carries on from the state
 * found, so recovery from a killed file is tested as well.
 */
class TestCfbCrash : public QObject
{
    Q_OBJECT

private slots:
    void killedWriterLeavesLastFlush();
};

void TestCfbCrash::killedWriterLeavesLastFlush()
{
    // The seed fixes the edits and how the kill points spread; the exact
    // moment of each kill still varies from run to run.
    const quint32 seed
        = qEnvironmentVariableIsSet("CFB_CRASH_SEED") ? qEnvironmentVariable("CFB_CRASH_SEED").toUInt() : 20240611u;
    const int kills
        = qEnvironmentVariableIsSet("CFB_CRASH_KILLS") ? qEnvironmentVariableIntValue("CFB_CRASH_KILLS") : 200;
    qInfo("seed %u (set CFB_CRASH_SEED to repeat), %d kills", seed, kills);
    std::mt19937 rng(seed);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("crash.cfb");

    CrashModel model; // the state after step `verified`
    int verified = 0;
    int matchedInProgress = 0;
    QElapsedTimer timer;
    timer.start();
    for (int round = 0; round < kills; ++round) {
        QProcess child;
        child.start(QStringLiteral(CFB_HELPER), {"crash", path, QString::number(seed), QString::number(verified)});
        QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
        // Let it report a few flushes, then kill it a random moment later.
        const int wanted = int(rng() % 4);
        int reported = verified;
        QByteArray pending;
        auto readReports = [&] {
            pending += child.readAllStandardOutput();
            qsizetype newline;
            while ((newline = pending.indexOf('\n')) >= 0) {
                reported = pending.left(newline).toInt();
                pending.remove(0, newline + 1);
            }
        };
        while (reported - verified < wanted && child.state() == QProcess::Running) {
            child.waitForReadyRead(30000);
            readReports();
        }
        QThread::usleep(rng() % 4000);
        child.kill();
        QVERIFY(child.waitForFinished());
        readReports();
        QVERIFY2(child.exitStatus() == QProcess::CrashExit,
                 qPrintable(QStringLiteral("child ended by itself: %1").arg(child.readAllStandardError())));

        CompoundFile file;
        if (reported == 0 && !file.open(path, CompoundFile::OpenMode::ReadOnly)) {
            // Killed while creating the file: nothing was committed yet.
            QVERIFY(verified == 0);
            continue;
        }
        QVERIFY2(file.isOpen() || file.open(path, CompoundFile::OpenMode::ReadOnly),
                 qPrintable(QStringLiteral("round %1: %2").arg(round).arg(file.errorString())));
        CrashModel found;
        QString error;
        QVERIFY2(CrashSteps::read(file, &found, &error), qPrintable(error));
        QString ignored;
        while (verified < reported)
            CrashSteps::apply(model, seed, ++verified, nullptr, &ignored);
        if (!(found == model)) {
            CrashSteps::apply(model, seed, ++verified, nullptr, &ignored);
            ++matchedInProgress;
            QVERIFY2(found == model,
                     qPrintable(QStringLiteral("round %1, step %2 or %3:\nfound %4\nwanted %5")
                                    .arg(round)
                                    .arg(verified - 1)
                                    .arg(verified)
                                    .arg(found.describe(), model.describe())));
        }
    }
    qInfo("%d kills in %lld ms, %d steps committed, %d kills found the flush in progress complete", kills,
          timer.elapsed(), verified, matchedInProgress);

    // The recovered file stays a writable, well-formed file.
    CompoundFile file;
    QVERIFY(file.open(path));
    QString error;
    QVERIFY2(CrashSteps::apply(model, seed, ++verified, &file, &error), qPrintable(error));
    QVERIFY(file.close());
    QVERIFY(file.open(path, CompoundFile::OpenMode::ReadOnly));
    CrashModel found;
    QVERIFY2(CrashSteps::read(file, &found, &error), qPrintable(error));
    QVERIFY(found == model);
}

QTEST_GUILESS_MAIN(TestCfbCrash)
#include "tst_cfbcrash.moc"
