/*
 * Asks the system's volume table for its list and for the volume of single paths, and compares the
 * answers with each other and with outside sources. Mounts differ from machine to machine, so the
 * checks are on what holds for all of them, and the comparison with blkid is skipped where it
 * cannot be made. The last test puts a table of its own in the place of the process-wide one and
 * checks that the system's table is back afterwards.
 */
#include "platform/volumes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Platform;

/**
 * The system's volume table on this machine's real mounts. Qt's QStorageInfo
 * and the blkid tool serve as independent witnesses where they can.
 */
class SystemVolumeTableTest : public QObject
{
    Q_OBJECT

private slots:
    void listsRealVolumesOnly()
    {
        const QList<VolumeInfo> volumes = systemVolumeTable().volumes();
        bool rootListed = false;
        // Eight hexadecimal digits in capitals without a dash: "0A1B2C3D" passes, "0a1b2c3d" and
        // "0A1B-2C3D" do not.
        const QRegularExpression serial("^[0-9A-F]{8}$");
        for (const VolumeInfo &volume : volumes) {
            rootListed |= volume.mountPoint == QLatin1String("/");
            QVERIFY2(serial.match(volume.serial).hasMatch(), qPrintable(volume.mountPoint + " " + volume.serial));
            QVERIFY(volume.driveType != DriveType::NoRootFolder);
            QVERIFY2(volume.fileSystemType != QLatin1String("proc") && volume.fileSystemType != QLatin1String("sysfs")
                         && !volume.fileSystemType.startsWith(QLatin1String("cgroup")),
                     qPrintable(volume.mountPoint));
            // The slash at the end keeps a folder such as "/process" from being mistaken for
            // something below /proc.
            QVERIFY2(volume.mountPoint != QLatin1String("/proc") && !volume.mountPoint.startsWith("/proc/")
                         && !volume.mountPoint.startsWith("/sys/") && !volume.mountPoint.startsWith("/dev/"),
                     qPrintable(volume.mountPoint));
        }
        QVERIFY(rootListed);
    }

    // A folder and a file in it must both lead to the mount they lie on. The file stays empty, as
    // only its existence counts.
    void answersForTheMountThatHoldsAPath()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile file(dir.filePath("photo.jpg"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        const QStorageInfo witness(dir.path());
        for (const QString &path : {dir.path(), file.fileName()}) {
            const VolumeInfo volume = systemVolumeTable().volumeFor(path);
            QVERIFY(volume.isValid());
            QCOMPARE(volume.mountPoint, witness.rootPath());
            QCOMPARE(volume.device, QString::fromUtf8(witness.device()));
            QCOMPARE(volume.fileSystemType, QString::fromUtf8(witness.fileSystemType()));
            QVERIFY(volume.driveType != DriveType::NoRootFolder);
            // QStorageInfo knows no serial, so only the length is checked here.
            QCOMPARE(volume.serial.size(), 8);
        }

        // The table answers for the volumes it lists the way it answers for paths.
        const VolumeInfo root = systemVolumeTable().volumeFor("/");
        const QList<VolumeInfo> volumes = systemVolumeTable().volumes();
        const auto listed = std::find_if(volumes.begin(), volumes.end(),
                                         [](const VolumeInfo &v) { return v.mountPoint == QLatin1String("/"); });
        // Must come before the comparison, which would otherwise read past the end of the list.
        QVERIFY(listed != volumes.end());
        QCOMPARE(*listed, root);
    }

    // The first path lies below a folder that exists on a real mount, yet that mount is not the
    // answer: the path itself has to exist. The last one is a null string, which counts as missing
    // as well.
    void aMissingPathHasNoRootFolder()
    {
        QTemporaryDir dir;
        for (const QString &path : {dir.filePath("not/here"), QStringLiteral("/no-such-folder-here/x"), QString()}) {
            const VolumeInfo volume = systemVolumeTable().volumeFor(path);
            QVERIFY(!volume.isValid());
            QCOMPARE(volume.driveType, DriveType::NoRootFolder);
            QVERIFY(volume.serial.isEmpty());
            QVERIFY(volume.label.isEmpty());
        }
    }

    // The list leaves proc out, but a path on it still gets an answer. Its drive type is Unknown,
    // which keeps it apart from a missing path with NoRootFolder.
    void pseudoFileSystemsAreUndetermined()
    {
        const VolumeInfo proc = systemVolumeTable().volumeFor("/proc/self");
        QCOMPARE(proc.fileSystemType, QStringLiteral("proc"));
        QCOMPARE(proc.driveType, DriveType::Unknown);
    }

    // The serial of the root volume is the end of its UUID, as blkid reports it.
    void rootSerialMatchesBlkid()
    {
        const VolumeInfo root = systemVolumeTable().volumeFor("/");
        const QString blkid = QStandardPaths::findExecutable("blkid", {"/usr/sbin", "/sbin", "/usr/bin"});
        if (blkid.isEmpty() || !root.device.startsWith(QLatin1String("/dev/")))
            QSKIP("no blkid or the root volume is no block device");
        QProcess process;
        // With -p blkid probes the device itself and does not answer from its cache, which could
        // be out of date.
        process.start(blkid, {"-p", "-o", "value", "-s", "UUID", root.device});
        QVERIFY(process.waitForFinished(30000));
        const QString uuid = QString::fromUtf8(process.readAllStandardOutput()).trimmed().remove('-');
        // Probing a device often needs rights that the test lacks, and fewer than eight digits
        // could not fill a serial.
        if (process.exitCode() != 0 || uuid.size() < 8)
            QSKIP("blkid cannot read the root device here");
        // A UUID ending in "-0a1b2c3d4e5f" gives "2C3D4E5F". A short one such as "1A2B-3C4D" is
        // used whole once its dash is gone.
        QCOMPARE(root.serial, uuid.right(8).toUpper());
    }

    void theProcessTableCanBeReplaced()
    {
        // Answers "/x" for whatever path it is asked, which the system's table would not say of
        // "/".
        struct OneVolume : VolumeTable {
            QList<VolumeInfo> volumes() const override { return {}; }
            VolumeInfo volumeFor(const QString &) const override
            {
                VolumeInfo v;
                v.mountPoint = "/x";
                return v;
            }
        } replacement;
        QCOMPARE(&volumeTable(), &systemVolumeTable());
        {
            // The table is replaced for as long as this object lives, so the inner block ends
            // before the last check. The replacement is declared outside the block and therefore
            // outlives it.
            ScopedVolumeTable scope(&replacement);
            QCOMPARE(&volumeTable(), static_cast<VolumeTable *>(&replacement));
            QCOMPARE(volumeTable().volumeFor("/").mountPoint, QStringLiteral("/x"));
        }
        QCOMPARE(&volumeTable(), &systemVolumeTable());
    }
};

QTEST_GUILESS_MAIN(SystemVolumeTableTest)
#include "tst_systemvolumetable.moc"
