// The runner of our helper programs: what a helper is given comes back, and
// each way a helper can go wrong (a crash, a time-out, too much output, a
// missing program) is told apart and leaves nothing running. The helpers
// here are the shell's own programs.

#include "imaging/helperprocess.h"

#include <QtTest>

#include <thread>
#include <vector>

using namespace Imaging::Detail;

namespace
{

HelperRequest shell(const QString &script)
{
    HelperRequest request;
    request.program = QStringLiteral("/bin/sh");
    request.arguments = QStringList{QStringLiteral("-c"), script};
    request.timeLimitMs = 10000;
    return request;
}

} // namespace

class TestHelperProcess : public QObject
{
    Q_OBJECT

private slots:
    void failures_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("timeLimitMs");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("exits with an error") << QStringLiteral("exit 3") << 10000 << int(HelperOutcome::Finished) << 3;
        QTest::newRow("crashes") << QStringLiteral("kill -SEGV $$") << 10000 << int(HelperOutcome::Crashed) << -1;
        QTest::newRow("aborts") << QStringLiteral("kill -ABRT $$") << 10000 << int(HelperOutcome::Crashed) << -1;
        QTest::newRow("never ends") << QStringLiteral("exec sleep 60") << 300 << int(HelperOutcome::TimedOut) << -1;
        QTest::newRow("closes its output and runs on")
            << QStringLiteral("exec >&- sleep 60") << 300 << int(HelperOutcome::TimedOut) << -1;
        QTest::newRow("writes without end")
            << QStringLiteral("exec yes") << 10000 << int(HelperOutcome::OutputTooLarge) << -1;
    }
    void failures()
    {
        QFETCH(QString, script);
        QFETCH(int, timeLimitMs);
        QFETCH(int, outcome);
        QFETCH(int, exitCode);
        HelperRequest request = shell(script);
        request.timeLimitMs = timeLimitMs;
        request.maxOutput = 1024 * 1024;
        const HelperResult result = runHelper(request);
        QCOMPARE(int(result.outcome), outcome);
        QCOMPARE(result.exitCode, exitCode);
        QVERIFY(!result.succeeded());
        if (result.outcome != HelperOutcome::Finished)
            QVERIFY(result.output.isEmpty()); // nothing half-written is passed on
    }

    void missingProgram()
    {
        HelperRequest request;
        request.program = QStringLiteral("/nonexistent/vistello-helper");
        QCOMPARE(int(runHelper(request).outcome), int(HelperOutcome::NotStarted));
    }

    // Input larger than a pipe holds goes in whole while output comes out: neither side waits on the other.
    void inputAndOutputBothLarge()
    {
        QByteArray input(3 * 1024 * 1024 + 17, Qt::Uninitialized);
        for (qsizetype i = 0; i < input.size(); ++i)
            input[i] = char(i * 7 + i / 4096);
        HelperRequest request;
        request.program = QStringLiteral("/bin/cat");
        request.input = input;
        const HelperResult result = runHelper(request);
        QVERIFY(result.succeeded());
        QVERIFY(result.output == input);
    }

    // The limits are those of the helper's own process.
    void limitsApplied()
    {
        HelperRequest request = shell(QStringLiteral("ulimit -v; ulimit -c; ulimit -t"));
        request.memoryLimit = 512LL * 1024 * 1024;
        request.timeLimitMs = 4500;
        const HelperResult result = runHelper(request);
        QVERIFY(result.succeeded());
        QCOMPARE(result.output, QByteArray("524288\n0\n5\n"));
    }

    // Several worker threads run helpers at once, each getting its own answer.
    void fromSeveralThreads()
    {
        std::vector<QByteArray> outputs(6);
        std::vector<std::thread> threads;
        for (size_t i = 0; i < outputs.size(); ++i) {
            threads.emplace_back([&outputs, i] {
                HelperRequest request;
                request.program = QStringLiteral("/bin/cat");
                request.input = QByteArray::number(qulonglong(i)).repeated(20000);
                const HelperResult result = runHelper(request);
                outputs[i] = result.succeeded() ? result.output : QByteArray();
            });
        }
        for (std::thread &thread : threads)
            thread.join();
        for (size_t i = 0; i < outputs.size(); ++i)
            QCOMPARE(outputs[i], QByteArray::number(qulonglong(i)).repeated(20000));
    }
};

QTEST_GUILESS_MAIN(TestHelperProcess)
#include "tst_helperprocess.moc"
