/*
 * Exercises the path, file and volume helpers on real files in one temporary folder, with a fake
 * volume table where the answer depends on mounted discs. The table is installed for the length of
 * a test, so drive lists and drive details can be compared exactly; two further tests ask the real
 * machine and check only what holds on any of them. Some helpers act on the whole process, through
 * the current folder or PATH, and the tests put those back. The temporary folder is shared by the
 * tests, so a name that one expects to be missing must not be created by another.
 */
#include "util/kovexfiles.h"

#include "platform/fake/fakevolumetable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace KovexFiles;
using Platform::DriveType;

namespace
{

// QVERIFY2 returns from this helper only: a failed open marks the test as failed, but the caller
// goes on. The one-byte default serves files whose content does not matter.
void writeFile(const QString &fileName, const QByteArray &bytes = "x")
{
    QFile file(fileName);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
    file.write(bytes);
}

// An unreadable file gives an empty array, which cannot pass for the non-empty contents the tests
// expect.
QByteArray contents(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

/** Paths, folders, files and the volumes that hold them. */
class KovexFilesTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_startFolder;

    // mkpath also succeeds on a folder that already exists, so a test run once for each data row
    // can ask for the same names again. The path comes back as it was asked for, a final separator
    // included.
    QString folder(const QString &name)
    {
        const QString path = m_dir.filePath(name);
        QDir().mkpath(path);
        return path;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_startFolder = QDir::currentPath();
    }

    // FolderExists moves the process into the folder it tests. Going back after each test keeps
    // relative paths meaningful and leaves the temporary folder before it is deleted.
    void cleanup() { QDir::setCurrent(m_startFolder); }

    // One final separator is removed and no more, so "/home/user//" keeps its first one. A path
    // that is only "/" stays whole, since without it nothing would name the root.
    void stripTrailingBackslash_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("stripped");
        QTest::newRow("final separator") << "/home/user/"
                                         << "/home/user";
        QTest::newRow("none") << "/home/user"
                              << "/home/user";
        QTest::newRow("only one of two") << "/home/user//"
                                         << "/home/user/";
        QTest::newRow("root stays") << "/"
                                    << "/";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("backslash is a name character") << "a\\"
                                                       << "a\\";
    }

    void stripTrailingBackslash()
    {
        QFETCH(QString, path);
        QFETCH(QString, stripped);
        QCOMPARE(StripTrailingBackslash(path), stripped);
    }

    // The name is what follows the last separator, cut at its last dot. A dot in a folder's name
    // does not count, and ".profile", whose only dot comes first, leaves an empty name.
    void fileNameWithoutExt_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("base");
        QTest::newRow("path") << "/photos/Vacances.2023/mer.jpg"
                              << "mer";
        QTest::newRow("last dot only") << "archive.tar.gz"
                                       << "archive.tar";
        QTest::newRow("no extension") << "/photos/README"
                                      << "README";
        QTest::newRow("dot in the folder only") << "/photos.d/README"
                                                << "README";
        QTest::newRow("hidden file") << ".profile"
                                     << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void fileNameWithoutExt()
    {
        QFETCH(QString, name);
        QFETCH(QString, base);
        QCOMPARE(FileNameWithoutExt(name), base);
    }

    void isDirWritable()
    {
        const QString writable = folder("writable");
        QVERIFY(IsDirWritable(writable));
        QVERIFY(IsDirWritable(writable + "/"));
        // The check has to try a file in the folder; hidden entries are listed too, so that one
        // left behind would show.
        QVERIFY(QDir(writable).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());

        QVERIFY(!IsDirWritable(m_dir.filePath("missing")));
        writeFile(m_dir.filePath("plain-file"));
        // An existing path is not enough: a plain file is no writable folder.
        QVERIFY(!IsDirWritable(m_dir.filePath("plain-file")));
    }

    // A file that already carries the probe's name is somebody's data: it survives.
    void isDirWritableKeepsAnExistingProbeFile()
    {
        const QString dir = folder("has-probe");
        const QString probe = dir + "/~xxy45!j.tmp";
        writeFile(probe, "precious");
        QVERIFY(IsDirWritable(dir));
        QCOMPARE(contents(probe), QByteArray("precious"));
        // The exact list shows two things at once: the old file is still there, and no other probe
        // file remains beside it.
        QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{"~xxy45!j.tmp"});
    }

    void folderExistsChangesTheCurrentFolder()
    {
        const QString target = folder("current");
        QVERIFY(FolderExists(target));
        // The current folder is reported with its symbolic links resolved, and the temporary
        // folder may lie behind one, hence the canonical path.
        QCOMPARE(QDir::currentPath(), QDir(target).canonicalPath());

        QVERIFY(!FolderExists(m_dir.filePath("missing")));
        // A failed test of a folder leaves the process where the last successful one put it.
        QCOMPARE(QDir::currentPath(), QDir(target).canonicalPath());
        QVERIFY(!FolderExists(QString()));
        // Works only because stripping leaves "/" alone; an empty path, as the line above shows,
        // is no folder.
        QVERIFY(FolderExists(StripTrailingBackslash("/")));
    }

    // Starts from a file that everyone may read and nobody may write, as copied from a disc. Only
    // the owner gains the right to write; group and others keep reading only.
    void clearReadOnly()
    {
        const QString file = m_dir.filePath("from-cd.jpg");
        writeFile(file);
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        ClearReadOnly(file);
        // Qt also reports the rights of the user running the test, which vary with who that is, so
        // they are masked out. The mask keeps the write bits of group and others and the owner's
        // execute bit, to show that none of them was added.
        QCOMPARE(QFile::permissions(file)
                     & (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther
                        | QFile::WriteOther | QFile::ExeOwner),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);

        ClearReadOnly(m_dir.filePath("missing.jpg"));
        // A missing file is passed over without being created.
        QVERIFY(!QFile::exists(m_dir.filePath("missing.jpg")));
    }

    // The name is the prefix, the lowest free number from 1 and the extension in capitals without
    // its dots. With Vacances1.JPG present the next is Vacances2.JPG; with only Mer2.JPG present,
    // 1 is free and is taken. Mer1.jpg does not block Mer1.JPG, as the two names differ on a
    // case-sensitive file system, while a folder blocks a name just as a file does.
    void uniqueFileName_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("name");
        QTest::newRow("next free number") << QStringList{"Vacances1.JPG"} << "Vacances"
                                          << ".jpg"
                                          << "Vacances2.JPG";
        QTest::newRow("first") << QStringList{} << "Vacances"
                               << ".jpg"
                               << "Vacances1.JPG";
        QTest::newRow("two leading dots") << QStringList{} << "Mer"
                                          << "..png"
                                          << "Mer1.PNG";
        QTest::newRow("no dot") << QStringList{} << "Mer"
                                << "bmp"
                                << "Mer1.BMP";
        QTest::newRow("every dot removed") << QStringList{} << "Mer"
                                           << "j.p.g"
                                           << "Mer1.JPG";
        QTest::newRow("names differ by case") << QStringList{"Mer1.jpg"} << "Mer"
                                              << ".jpg"
                                              << "Mer1.JPG";
        QTest::newRow("a gap is reused") << QStringList{"Mer2.JPG"} << "Mer"
                                         << ".jpg"
                                         << "Mer1.JPG";
        QTest::newRow("a folder takes the name") << QStringList{"Mer1.JPG/"} << "Mer"
                                                 << ".jpg"
                                                 << "Mer2.JPG";
    }

    void uniqueFileName()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, prefix);
        QFETCH(QString, extension);
        QFETCH(QString, name);
        // A folder for each row, so that files made for one do not take numbers from the next.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (const QString &entry : existing) {
            // In the data a final "/" marks an entry to create as a folder.
            if (entry.endsWith('/'))
                QVERIFY(QDir(dir.path()).mkdir(entry.chopped(1)));
            else
                writeFile(dir.filePath(entry));
        }
        QCOMPARE(UniqueFileName(dir.path(), prefix, extension), name);
        // The same answer twice: the call only proposes a name and creates nothing, and the folder
        // may be given with or without a final separator.
        QCOMPARE(UniqueFileName(dir.path() + "/", prefix, extension), name);
    }

    void availableDrivesFromTheVolumeTable()
    {
        Platform::FakeVolumeTable table;
        const QString cd = folder("cdrom");
        // Given with a final separator on purpose: the list must still end this root with a single
        // one.
        const QString share = folder("share/");
        table.addVolume(cd, DriveType::CdRom, "DISC", "0000ABCD");
        table.addVolume(share, DriveType::Network, "share", "12345678");
        table.addVolume(folder("odd"), DriveType::Unknown, "", "00000000");
        // Declared after the table, so it is destroyed first and the table outlives its use.
        Platform::ScopedVolumeTable scope(&table);
        // "/" comes first although the table does not hold it, then the volumes in the order they
        // were added. The one of unknown type is left out.
        QCOMPARE(GetAvailableDrives(), "/;" + cd + "/;" + QDir::cleanPath(share) + "/;");

        // The removal shows in the next call, so the list is built anew and not remembered.
        table.removeVolume(cd);
        QStringList roots;
        KovexFiles::GetAvailableDrives().split(';', Qt::SkipEmptyParts).swap(roots);
        QCOMPARE(roots, (QStringList{"/", QDir::cleanPath(share) + "/"}));
    }

    void availableDrivesOfThisMachine()
    {
        const QString drives = GetAvailableDrives();
        // Searching for "/;" alone would prove nothing, since "/media/usb/;" contains it too. The
        // root is an entry of its own only at the start or right after a semicolon.
        QVERIFY2(drives.startsWith("/;") || drives.contains(";/;"), qPrintable(drives));
        QVERIFY(drives.endsWith(';'));
        for (const QString &root : drives.split(';', Qt::SkipEmptyParts)) {
            QVERIFY2(root.endsWith('/') && !root.endsWith("//"), qPrintable(root));
            QVERIFY2(QFileInfo(root).isDir(), qPrintable(root));
        }
    }

    // Answers are texts, even for the drive type: 1 no such path, 2 removable, 3 fixed, 4 network,
    // 5 CD-ROM, 6 RAM disk. An information name that is not known, or is written in another case,
    // gives an empty answer.
    void driveInfo_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("info");
        QTest::addColumn<QString>("answer");
        QTest::newRow("label") << "cd/photos"
                               << "VolumeName"
                               << "VACANCES 2003";
        QTest::newRow("serial keeps leading zeros") << "cd/photos"
                                                    << "DiskSerial"
                                                    << "0000ABCD";
        QTest::newRow("drive type") << "cd/photos"
                                    << "DriveType"
                                    << "5";
        QTest::newRow("info is compared exactly") << "cd/photos"
                                                  << "volumename"
                                                  << "";
        QTest::newRow("unknown info") << "cd/photos"
                                      << "Size"
                                      << "";
        QTest::newRow("the mount point itself") << "cd"
                                                << "DriveType"
                                                << "5";
        QTest::newRow("removable") << "usb"
                                   << "DriveType"
                                   << "2";
        QTest::newRow("network") << "net"
                                 << "DriveType"
                                 << "4";
        QTest::newRow("ram disk") << "ram"
                                  << "DriveType"
                                  << "6";
        QTest::newRow("fixed outside the volumes") << "plain"
                                                   << "DriveType"
                                                   << "3";
        // The label is "A|B" and "C" with a line break between them; both the bar and the break
        // become "_".
        QTest::newRow("separator in a label") << "usb"
                                              << "VolumeName"
                                              << "A_B_C";
        // The table holds forty letters, of which thirty come back.
        QTest::newRow("label cut at 30") << "net"
                                         << "VolumeName" << QString(30, 'n');
        QTest::newRow("missing path: type 1") << "cd/missing"
                                              << "DriveType"
                                              << "1";
        QTest::newRow("missing path: no label") << "cd/missing"
                                                << "VolumeName"
                                                << "";
        QTest::newRow("missing path: no serial") << "cd/missing"
                                                 << "DiskSerial"
                                                 << "";
        QTest::newRow("ejected disc: type 1") << "ejected/photos"
                                              << "DriveType"
                                              << "1";
        QTest::newRow("ejected disc: no serial") << "ejected/photos"
                                                 << "DiskSerial"
                                                 << "";
    }

    void driveInfo()
    {
        QFETCH(QString, path);
        QFETCH(QString, info);
        QFETCH(QString, answer);
        Platform::FakeVolumeTable table;
        folder("cd/photos");
        folder("plain");
        folder("ejected/photos");
        table.addVolume(folder("cd"), DriveType::CdRom, "VACANCES 2003", "0000ABCD");
        table.addVolume(folder("usb"), DriveType::Removable, "A|B\nC", "1A2B3C4D");
        table.addVolume(folder("net"), DriveType::Network, QString(40, 'n'), "89ABCDEF");
        table.addVolume(folder("ram"), DriveType::RamDisk, "", "00000006");
        table.addVolume(folder("ejected"), DriveType::CdRom, "OLD", "00000001");
        // The volume leaves the table but its folder stays on disk. The answer must then be that
        // of a missing path, type 1, and not the 3 given to "plain", which never was a volume.
        QVERIFY(table.removeVolume(m_dir.filePath("ejected")));
        Platform::ScopedVolumeTable scope(&table);
        QCOMPARE(GetDriveInfo(m_dir.filePath(path), info), answer);
    }

    void driveInfoOfThisMachine()
    {
        QCOMPARE(GetDriveInfo(m_dir.path(), "DiskSerial").size(), 8);
        // toInt gives 0 for a text that is not a number, so this also refuses an empty or odd
        // answer.
        QVERIFY(GetDriveInfo(m_dir.path(), "DriveType").toInt() >= 2);
        QCOMPARE(GetDriveInfo(m_dir.filePath("no/such/thing"), "DriveType"), QStringLiteral("1"));
    }

    // The desktop's handler is xdg-open; a stub first on PATH records what it was given.
    void shellOpen()
    {
        const QString record = m_dir.filePath("xdg-open.args");
        const QString bin = folder("bin");
        QFile stub(bin + "/xdg-open");
        QVERIFY(stub.open(QIODevice::WriteOnly));
        // The stub writes its argument to a temporary name and then renames it, so the wait below
        // never finds a half-written record. printf adds no line break, which lets the content be
        // compared with the path as it is.
        stub.write("#!/bin/sh\nprintf '%s' \"$1\" > \"" + QFile::encodeName(record) + ".tmp\"\nmv \""
                   + QFile::encodeName(record) + ".tmp\" \"" + QFile::encodeName(record) + "\"\n");
        // The script must be closed before it runs: its text has to reach the disk, and Linux
        // refuses to execute a file still open for writing.
        stub.close();
        QVERIFY(stub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin) + ":" + path);

        // A folder name of 200 letters, spaces and an accent: the path must reach the handler as
        // one argument, neither cut nor split.
        const QString photo = m_dir.filePath(QString("%1/a very long name ").arg(QString(200, 'd')) + "é.jpg");
        QVERIFY(QDir().mkpath(QFileInfo(photo).path()));
        writeFile(photo);
        QString error;
        QVERIFY2(ShellOpen(photo, &error), qPrintable(error));
        // The handler is a separate process, so its record may appear some time after ShellOpen
        // has returned.
        QTRY_VERIFY(QFile::exists(record));
        QCOMPARE(QString::fromUtf8(contents(record)), photo);

        // The first record is removed so that finding none at the end means the missing file was
        // not handed to the handler.
        QFile::remove(record);
        QVERIFY(!ShellOpen(m_dir.filePath("missing.jpg")));
        qputenv("PATH", path);
        QVERIFY(!QFile::exists(record));
    }
};

QTEST_GUILESS_MAIN(KovexFilesTest)
#include "tst_kovexfiles.moc"
