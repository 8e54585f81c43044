/*
 * Checks that opening a file hands its absolute path to the xdg-open found through PATH, and that
 * a missing file or an empty path is refused. The setup puts a shell script first in PATH, and the
 * script writes its arguments to a record file that the tests look for. The record is deleted
 * before each test, so one that exists was written for the running test.
 */
#include "platform/desktop.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

/** Opening with the default application goes through xdg-open; a stub stands in for it. */
class DesktopTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_record;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_record = m_dir.filePath("xdg-open.args");
        QFile stub(m_dir.filePath("bin/xdg-open"));
        QVERIFY(QDir().mkpath(m_dir.filePath("bin")));
        QVERIFY(stub.open(QIODevice::WriteOnly));
        // The script writes under a .tmp name and renames it last. The test polls for the record's
        // existence, and could otherwise read it half written.
        stub.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + QFile::encodeName(m_record) + ".tmp\"\nmv \""
                   + QFile::encodeName(m_record) + ".tmp\" \"" + QFile::encodeName(m_record) + "\"\n");
        stub.close();
        QVERIFY(stub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("PATH", QFile::encodeName(m_dir.filePath("bin")) + ":" + qgetenv("PATH"));
    }

    void init() { QFile::remove(m_record); }

    void passesTheAbsolutePath()
    {
        // Passed on as it stands, this name would reach the script as a relative path that begins
        // like an option.
        const QString name = "-a photo with spaces.jpg";
        QFile file(m_dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir.path()));
        QString error;
        const bool started = Platform::openWithDefaultApplication(name, &error);
        QDir::setCurrent(previous);
        QVERIFY2(started, qPrintable(error));

        QTRY_VERIFY(QFile::exists(m_record));
        QFile record(m_record);
        QVERIFY(record.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(record.readAll()), QFileInfo(file).absoluteFilePath() + "\n");
    }

    void aMissingFileIsRefused()
    {
        QString error;
        QVERIFY(!Platform::openWithDefaultApplication(m_dir.filePath("missing.jpg"), &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!Platform::openWithDefaultApplication(QString()));
        QVERIFY(!QFile::exists(m_record));
    }
};

QTEST_GUILESS_MAIN(DesktopTest)
#include "tst_desktop.moc"
