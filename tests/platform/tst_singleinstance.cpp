#include "platform/singleinstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

class TestSingleInstance : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_runtime;
    QProcessEnvironment m_environment;

    void startHelper(QProcess &process)
    {
        process.setProcessEnvironment(m_environment);
        process.start(QStringLiteral(SINGLEINSTANCE_HELPER), {});
        QVERIFY2(process.waitForStarted(), qPrintable(process.errorString()));
    }

    static bool readsLine(QProcess &process, const QByteArray &line)
    {
        while (!process.canReadLine()) {
            if (!process.waitForReadyRead(10000))
                return false;
        }
        return process.readLine().trimmed() == line;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_runtime.isValid());
        m_environment = QProcessEnvironment::systemEnvironment();
        // A private runtime folder: the guard's lock and socket live there.
        m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }

    // The second copy reaches the first, which is asked to come to the
    // front; the second ends at once.
    void secondCopyActivatesTheFirst()
    {
        QProcess first;
        startHelper(first);
        QVERIFY(readsLine(first, "first"));

        QProcess second;
        startHelper(second);
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitCode(), 3);
        QCOMPARE(second.readAllStandardOutput().trimmed(), QByteArray("second"));

        QVERIFY(readsLine(first, "activated"));
        QVERIFY(first.waitForFinished(10000));
        QCOMPARE(first.exitCode(), 0);
    }

    // A copy that was killed leaves its lock and socket behind; the next
    // start must not take them for a running copy.
    void staleLockAndSocketAreTakenOver()
    {
        QProcess crashed;
        startHelper(crashed);
        QVERIFY(readsLine(crashed, "first"));
        crashed.kill();
        QVERIFY(crashed.waitForFinished(10000));
        QVERIFY(QFileInfo::exists(m_runtime.filePath(QStringLiteral("vistello-test.instance"))));
        QVERIFY(QFileInfo::exists(m_runtime.filePath(QStringLiteral("vistello-test.instance.lock"))));

        QProcess next;
        startHelper(next);
        QVERIFY(readsLine(next, "first"));

        QProcess second;
        startHelper(second);
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitCode(), 3);
        QVERIFY(readsLine(next, "activated"));
        QVERIFY(next.waitForFinished(10000));
    }

    // The program itself: a second start ends at once; SIGTERM closes the
    // first copy in order, so its settings and list files are saved.
    void programSecondStartAndTermination()
    {
#ifndef VISTELLO_EXECUTABLE
        QSKIP("built without the window program (VISTELLO_APPS=OFF)");
#else
        QTemporaryDir programFolder;
        const QString executable = programFolder.filePath(QStringLiteral("vistello"));
        QVERIFY(QFile::copy(QStringLiteral(VISTELLO_EXECUTABLE), executable));
        QVERIFY(QFile::setPermissions(executable, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QTemporaryDir home;
        QProcessEnvironment environment = m_environment;
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));

        QProcess first;
        first.setProcessEnvironment(environment);
        first.start(executable, {});
        QVERIFY(first.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(m_runtime.filePath(QStringLiteral("vistello.instance"))), 20000);

        QProcess second;
        second.setProcessEnvironment(environment);
        second.start(executable, {programFolder.path()});
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);

        ::kill(pid_t(first.processId()), SIGTERM);
        QVERIFY(first.waitForFinished(20000));
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QCOMPARE(first.exitCode(), 0);
        QVERIFY(QFileInfo::exists(programFolder.filePath(QStringLiteral("vistello.ini"))));
        for (const char *name : {"Data/Vistello.dat", "Data/KWData.Dat", "Data/CData.Dat"})
            QVERIFY2(QFileInfo::exists(programFolder.filePath(QLatin1String(name))), name);
        QSettings settings(programFolder.filePath(QStringLiteral("vistello.ini")), QSettings::IniFormat);
        QCOMPARE(settings.value(QStringLiteral("TMainBrowserForm/StorageThumbGrid1.ThumbWidth")).toInt(), 100);
#endif
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
