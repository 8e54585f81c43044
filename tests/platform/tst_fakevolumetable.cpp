/*
 * Checks the in-memory volume table that lets other tests pretend a folder is a disc, a stick or a
 * network share. Volumes are declared on real temporary folders, then paths in and beside them are
 * looked up and the answers compared. Each test builds its own table, so declarations do not carry
 * over, while the folders on disk are shared and stay until the end.
 */
#include "platform/fake/fakevolumetable.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Platform;

/** The test double that declares volumes on ordinary folders. */
class FakeVolumeTableTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Creates the folder as well as naming it, because the table reports a path that does not
    // exist as absent. Calling it again for the same name does no harm.
    QString folder(const QString &name)
    {
        const QString path = m_dir.filePath(name);
        QDir().mkpath(path);
        return path;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void everyExistingPathStartsOnAFixedRoot()
    {
        FakeVolumeTable table;
        const VolumeInfo root = table.volumeFor(folder("plain"));
        QCOMPARE(root.mountPoint, QStringLiteral("/"));
        QCOMPARE(root.driveType, DriveType::Fixed);
        QCOMPARE(root.serial.size(), 8);
        QCOMPARE(table.volumes().size(), 1);
    }

    void declaredVolumesAnswerForTheirFolders()
    {
        FakeVolumeTable table;
        const QString cd = folder("cd");
        const QString photos = folder("cd/photos");
        table.addVolume(cd, DriveType::CdRom, "VACANCES", "00C0FFEE");

        // The third path steps out of the folder and back in, and ends in a dot. It cleans to the
        // photos folder, so the table has to normalise a path before matching it.
        for (const QString &path : {cd, photos, cd + "/../cd/photos/."}) {
            const VolumeInfo volume = table.volumeFor(path);
            QCOMPARE(volume.mountPoint, QDir::cleanPath(cd));
            QCOMPARE(volume.driveType, DriveType::CdRom);
            QCOMPARE(volume.label, QStringLiteral("VACANCES"));
            QCOMPARE(volume.serial, QStringLiteral("00C0FFEE"));
        }
        // A sibling whose name merely begins the same is not on the disc.
        QCOMPARE(table.volumeFor(folder("cdx")).driveType, DriveType::Fixed);
        // The root and the disc. Looking up paths adds no volumes.
        QCOMPARE(table.volumes().size(), 2);
    }

    void theNearestVolumeWins()
    {
        FakeVolumeTable table;
        table.addVolume(folder("net"), DriveType::Network, "share", "11111111");
        table.addVolume(folder("net/usb"), DriveType::Removable, "STICK", "22222222");
        QCOMPARE(table.volumeFor(folder("net/usb/dcim")).driveType, DriveType::Removable);
        QCOMPARE(table.volumeFor(folder("net/docs")).driveType, DriveType::Network);

        // Declaring on the same folder replaces the volume.
        table.addVolume(folder("net"), DriveType::Network, "other", "33333333");
        QCOMPARE(table.volumeFor(folder("net/docs")).serial, QStringLiteral("33333333"));
        // The root, net and net/usb: the second declaration on net took the place of the first and
        // added no fourth volume.
        QCOMPARE(table.volumes().size(), 3);
    }

    void aRemovedVolumeLeavesItsPathsAbsent()
    {
        FakeVolumeTable table;
        const QString cd = folder("eject");
        const QString photos = folder("eject/photos");
        table.addVolume(cd, DriveType::CdRom, "DISC", "0000ABCD");
        QVERIFY(table.removeVolume(cd));
        // The second removal finds nothing left to remove and says so.
        QVERIFY(!table.removeVolume(cd));

        for (const QString &path : {cd, photos}) {
            const VolumeInfo volume = table.volumeFor(path);
            QVERIFY(!volume.isValid());
            QCOMPARE(volume.driveType, DriveType::NoRootFolder);
            QVERIFY(volume.serial.isEmpty());
        }
        // Only the root is still listed, yet the two folders, which still exist on disk, must not
        // fall back to it.
        QCOMPARE(table.volumes().size(), 1);

        // Another disc in the drive.
        table.addVolume(cd, DriveType::CdRom, "OTHER", "0000DCBA");
        QCOMPARE(table.volumeFor(photos).serial, QStringLiteral("0000DCBA"));
    }

    void aMissingPathIsAbsentEvenOnAVolume()
    {
        FakeVolumeTable table;
        table.addVolume(folder("usb"), DriveType::Removable, "STICK", "12345678");
        QCOMPARE(table.volumeFor(m_dir.filePath("usb/missing")).driveType, DriveType::NoRootFolder);
        QCOMPARE(table.volumeFor(QString()).driveType, DriveType::NoRootFolder);
    }

    void installsAsTheProcessTable()
    {
        FakeVolumeTable table;
        table.addVolume(folder("scoped"), DriveType::RamDisk, "RAM", "00000006");
        {
            ScopedVolumeTable scope(&table);
            QCOMPARE(volumeTable().volumeFor(folder("scoped")).driveType, DriveType::RamDisk);
        }
        // The scope has ended at the brace above, which puts the system's table back. The
        // addresses are compared, so it must be the very same object.
        QCOMPARE(&volumeTable(), &systemVolumeTable());
    }
};

QTEST_GUILESS_MAIN(FakeVolumeTableTest)
#include "tst_fakevolumetable.moc"
