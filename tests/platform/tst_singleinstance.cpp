/*
 * Starts real processes and checks that one copy holds the instance while a later copy hands over
 * its argument and ends. Four of the five tests run a small helper program and read its standard
 * output as a line protocol: "first" from the copy that holds the instance, then "activated" and
 * the argument in brackets once another copy has reached it. The later copy prints "second" and
 * exits with 3. The copies meet in one temporary runtime folder, and each test waits for its first
 * copy to exit, so that the next test begins with no holder. The last test does the same with the
 * window program, where the build names one.
 */
#include "platform/singleinstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocalSocket>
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
    // One folder for the whole run, removed with the test object. A copy still running in it would
    // be taken for the first copy by the next test.
    QTemporaryDir m_runtime;
    // Filled in initTestCase(), before the first process starts. A test that needs more variables
    // adds them to its own copy, so the helpers of the other tests don't see them.
    QProcessEnvironment m_environment;

    // A failed start is recorded here but leaves this function only; the calling test runs on to
    // its own next check.
    void startHelper(QProcess &process, const QStringList &arguments = {})
    {
        process.setProcessEnvironment(m_environment);
        process.start(QStringLiteral(SINGLEINSTANCE_HELPER), arguments);
        QVERIFY2(process.waitForStarted(), qPrintable(process.errorString()));
    }

    // Takes the next whole line off the process's output, even when it turns out not to be the one
    // expected. The 10 seconds count for each wait and not for the whole call, and a line that
    // arrived together with an earlier one is found without waiting.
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
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path())); // serverPath() of this process too
        // Lets the started Qt programs run on a machine without a display.
        m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }

    // The second copy reaches the first, which is asked to come to the
    // front; the second ends at once.
    void secondCopyActivatesTheFirst()
    {
        QProcess first;
        startHelper(first);
        // Waiting for this line settles who is first; without it either process could win the
        // instance.
        QVERIFY(readsLine(first, "first"));

        QProcess second;
        startHelper(second);
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitCode(), 3);
        QCOMPARE(second.readAllStandardOutput().trimmed(), QByteArray("second"));

        QVERIFY(readsLine(first, "activated"));
        // The empty brackets stand for no argument, as the second copy was started without one.
        QVERIFY(readsLine(first, "[]"));
        QVERIFY(first.waitForFinished(10000));
        QCOMPARE(first.exitCode(), 0);
    }

    // The second copy's folder reaches the first whole, whatever it holds.
    void secondCopyHandsItsArgumentOn_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::newRow("folder") << QStringLiteral("/home/demo/Pictures");
        QTest::newRow("spaces, accents, percent") << QString::fromUtf8("/tmp/Été 2026/100% net");
        // Holds a real line break and also the text %0A. A transfer that ended at the line break
        // would deliver "/tmp/a" only, and one that decoded once too often would turn %0A into a
        // second line break.
        QTest::newRow("newline and escapes") << QStringLiteral("/tmp/a\nb/%0A/open x");
        QTest::newRow("long") << QStringLiteral("/") + QString(3000, u'x');
    }

    void secondCopyHandsItsArgumentOn()
    {
        QFETCH(QString, argument);
        QProcess first;
        startHelper(first);
        QVERIFY(readsLine(first, "first"));
        QProcess second;
        startHelper(second, {argument});
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitCode(), 3);
        QVERIFY(readsLine(first, "activated"));
        QVERIFY(first.waitForFinished(10000));
        // Everything left is compared at once, because an argument with a line break is printed
        // over two lines and readsLine() would see only the first. The process has ended by now,
        // so the output is complete.
        QCOMPARE(QString::fromUtf8(first.readAllStandardOutput()), u'[' + argument + QStringLiteral("]\n"));
    }

    // Something else on the socket neither activates the first copy nor stops it from answering.
    void strangerIsRefused()
    {
        QProcess first;
        startHelper(first);
        QVERIFY(readsLine(first, "first"));
        // Two short lines that are not the expected message, then 70000 bytes without a line end,
        // which a reader waiting for a whole line would go on collecting.
        for (const QByteArray &junk : {QByteArray("hello\n"), QByteArray("activate now\n"), QByteArray(70000, 'o')}) {
            QLocalSocket socket;
            socket.connectToServer(SingleInstance::serverPath(QStringLiteral("vistello-test")));
            QVERIFY(socket.waitForConnected(5000));
            socket.write(junk);
            socket.flush();
            // waitForDisconnected() returns false when the socket is already closed, so a refusal
            // that came quickly is recognised by the state instead.
            QVERIFY(socket.waitForDisconnected(5000) || socket.state() == QLocalSocket::UnconnectedState);
            QVERIFY(socket.readAll().isEmpty());
        }
        QCOMPARE(first.state(), QProcess::Running);
        QVERIFY(!first.canReadLine());
        // After three refused connections a real second copy must still get through.
        QProcess second;
        startHelper(second);
        QVERIFY(second.waitForFinished(10000));
        QVERIFY(readsLine(first, "activated"));
        QVERIFY(first.waitForFinished(10000));
    }

    // A copy that was killed leaves its lock and socket behind; the next
    // start must not take them for a running copy.
    void staleLockAndSocketAreTakenOver()
    {
        QProcess crashed;
        startHelper(crashed);
        QVERIFY(readsLine(crashed, "first"));
        // kill() sends SIGKILL, which a process cannot catch, so the helper has no chance to tidy
        // up. The two files checked below are the leftovers this test depends on.
        crashed.kill();
        QVERIFY(crashed.waitForFinished(10000));
        QVERIFY(QFileInfo::exists(m_runtime.filePath(QStringLiteral("vistello-test.instance"))));
        QVERIFY(QFileInfo::exists(m_runtime.filePath(QStringLiteral("vistello-test.instance.lock"))));

        QProcess next;
        startHelper(next);
        QVERIFY(readsLine(next, "first"));

        // "first" alone shows that the lock was taken over; a further copy reaching this one shows
        // that its socket works too.
        QProcess second;
        startHelper(second);
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitCode(), 3);
        QVERIFY(readsLine(next, "activated"));
        QVERIFY(next.waitForFinished(10000));
    }

    // The program itself: a second start ends at once and the first copy
    // opens the folder it was given (its storage file appears); SIGTERM
    // closes the first copy in order, so its settings and list files are saved.
    void programSecondStartAndTermination()
    {
#ifndef VISTELLO_EXECUTABLE
        QSKIP("built without the window program (VISTELLO_APPS=OFF)");
#else
        // The program keeps its settings and data beside its executable, as the checks at the end
        // show, so it runs from a copy in a folder of its own.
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
        // The socket file tells that the first copy holds the instance; the second must not start
        // before that.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(m_runtime.filePath(QStringLiteral("vistello.instance"))), 20000);

        QTemporaryDir photos;
        QImage picture(16, 12, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QVERIFY(picture.save(photos.filePath(QStringLiteral("one.png"))));
        QProcess second;
        second.setProcessEnvironment(environment);
        second.start(executable, {photos.path()});
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        // The window program ends its second copy with 0, where the helper uses 3.
        QCOMPARE(second.exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(photos.filePath(QStringLiteral("ZZBrwse.ltb"))), 20000);
        QCOMPARE(first.state(), QProcess::Running);

        ::kill(pid_t(first.processId()), SIGTERM);
        QVERIFY(first.waitForFinished(20000));
        // A process that SIGTERM ends by default is reported as a crash exit, so a normal exit
        // with 0 means that the program handled the signal and left by itself.
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QCOMPARE(first.exitCode(), 0);
        QVERIFY(QFileInfo::exists(programFolder.filePath(QStringLiteral("vistello.ini"))));
        for (const char *name : {"Data/Vistello.dat", "Data/KWData.Dat", "Data/CData.Dat"})
            QVERIFY2(QFileInfo::exists(programFolder.filePath(QLatin1String(name))), name);
        // Read only after the process has ended, when the file is final. A missing key would give
        // 0 here and not 100.
        QSettings settings(programFolder.filePath(QStringLiteral("vistello.ini")), QSettings::IniFormat);
        QCOMPARE(settings.value(QStringLiteral("TMainBrowserForm/StorageThumbGrid1.ThumbWidth")).toInt(), 100);
#endif
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
