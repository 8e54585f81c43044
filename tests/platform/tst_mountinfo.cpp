/*
 * Checks the rules that turn Linux mount data into volumes, one rule at a time. Mount text is
 * parsed into entries, from which the mount of a path is found and the mounts worth listing are
 * chosen. Device facts, read from a small imitation of the sysfs tree, decide the drive type
 * together with the file system's name. The serial comes from the UUID or, without one, from the
 * device and label. Most cases use fixed text or temporary folders, so they do not depend on the
 * disks of the machine; the last one makes a real file-system image and is skipped without the
 * tool for it.
 */
#include "platform/linux/blockdevice.h"
#include "platform/linux/mountinfo.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Platform;
using namespace Platform::LinuxVolumes;

// Lets the data tables below hold these types in their columns and QFETCH take them out again.
Q_DECLARE_METATYPE(Platform::DriveType)
Q_DECLARE_METATYPE(Platform::LinuxVolumes::DeviceFacts)

namespace
{

// Fills only what the rules for finding and listing mounts are tested on; the parent, the device
// numbers and the source keep their defaults.
MountEntry mount(int id, const QString &mountPoint, const QString &type = QStringLiteral("ext4"))
{
    MountEntry entry;
    entry.mountId = id;
    entry.mountPoint = mountPoint;
    entry.fileSystemType = type;
    return entry;
}

// Facts for a device that needs no sysfs tree behind it. With both flags left false it stands for
// an internal disk, unless its name says otherwise.
DeviceFacts blockDevice(const QString &name, bool removable = false, bool usbOrMmc = false)
{
    DeviceFacts facts;
    facts.kernelName = name;
    facts.isBlockDevice = true;
    facts.removable = removable;
    facts.usbOrMmc = usbOrMmc;
    return facts;
}

} // namespace

/** The pure rules of the Linux volume table, on fixture text and fixture sysfs trees. */
class MountInfoTest : public QObject
{
    Q_OBJECT

private slots:
    void parsesFields()
    {
        // The second line reads as mount 28 under parent 1 on device 254:0, with root and mount
        // point both "/". The doubled backslashes are C++ escapes: the parser sees \040, which is
        // octal for 32, a space.
        const QByteArray text = "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
                                "28 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda rw,discard\n"
                                "61 28 8:17 / /media/user/Mes\\040photos rw shared:7 master:2 - vfat /dev/sdb1 rw\n"
                                "62 28 0:50 /exports/pics /mnt/bind\\011tab\\134x rw - nfs4 srv:/pics rw\n"
                                "70 28 0:55 / /mnt/iso rw,nosuid - fuse.fuseiso fuseiso rw,user_id=0\n"
                                "71 28 0:56 / /home/user/remote rw - fuse.sshfs user@host:/home/user rw\n"
                                "72 28 0:57 / /media/caf\\303\\251 rw - ext4 /dev/sdc1 rw\n";
        const QList<MountEntry> mounts = parseMountInfo(text);
        QCOMPARE(mounts.size(), 7);

        QCOMPARE(mounts[1].mountId, 28);
        QCOMPARE(mounts[1].parentId, 1);
        QCOMPARE(mounts[1].major, 254u);
        QCOMPARE(mounts[1].minor, 0u);
        QCOMPARE(mounts[1].root, QStringLiteral("/"));
        QCOMPARE(mounts[1].mountPoint, QStringLiteral("/"));
        QCOMPARE(mounts[1].fileSystemType, QStringLiteral("ext4"));
        QCOMPARE(mounts[1].source, QStringLiteral("/dev/vda"));

        // Optional fields before the dash are skipped; escapes are decoded.
        QCOMPARE(mounts[2].mountPoint, QStringLiteral("/media/user/Mes photos"));
        QCOMPARE(mounts[2].fileSystemType, QStringLiteral("vfat"));
        QCOMPARE(mounts[2].source, QStringLiteral("/dev/sdb1"));
        QCOMPARE(mounts[3].root, QStringLiteral("/exports/pics"));
        QCOMPARE(mounts[3].mountPoint, QStringLiteral("/mnt/bind\ttab\\x"));
        QCOMPARE(mounts[3].source, QStringLiteral("srv:/pics"));
        QCOMPARE(mounts[4].fileSystemType, QStringLiteral("fuse.fuseiso"));
        QCOMPARE(mounts[5].fileSystemType, QStringLiteral("fuse.sshfs"));
        QCOMPARE(mounts[5].source, QStringLiteral("user@host:/home/user"));
        // The two escapes are the bytes C3 and A9, which make one letter in UTF-8. The bytes have
        // to be put together before the text is converted.
        QCOMPARE(mounts[6].mountPoint, QStringLiteral("/media/caf\u00e9"));
    }

    void skipsMalformedLines()
    {
        // Each line but the last breaks one thing: it is empty, has no fields, lacks the dash, has
        // an id that is no number, a mount point that is not absolute, or a device without its
        // colon. A bad line must not stop the ones after it, and the last one has to count
        // although no newline ends it.
        const QByteArray text = "\n"
                                "garbage\n"
                                "30 28 0:22 / /no-dash rw shared:1 ext4 /dev/x rw\n"
                                "x 28 0:22 / /bad-id rw - ext4 /dev/x rw\n"
                                "31 28 0:22 / relative rw - ext4 /dev/x rw\n"
                                "32 28 022 / /bad-device rw - ext4 /dev/x rw\n"
                                "33 28 0:22 / /good rw - ext4 /dev/x rw";
        const QList<MountEntry> mounts = parseMountInfo(text);
        QCOMPARE(mounts.size(), 1);
        QCOMPARE(mounts[0].mountPoint, QStringLiteral("/good"));
    }

    void decodesFields_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QString>("decoded");
        QTest::newRow("plain") << QByteArray("/media/usb") << QStringLiteral("/media/usb");
        QTest::newRow("space") << QByteArray("a\\040b") << QStringLiteral("a b");
        QTest::newRow("newline") << QByteArray("a\\012b") << QStringLiteral("a\nb");
        QTest::newRow("backslash") << QByteArray("a\\134b") << QStringLiteral("a\\b");
        QTest::newRow("utf-8 bytes") << QByteArray("\\303\\251t\\303\\251") << QStringLiteral("\u00e9t\u00e9");
        // An escape needs three octal digits. With only two left before the end, the text is kept
        // as written.
        QTest::newRow("cut at the end") << QByteArray("a\\04") << QStringLiteral("a\\04");
        // 8 and 9 are not octal digits, so this is no escape and the backslash stays.
        QTest::newRow("not octal") << QByteArray("a\\089") << QStringLiteral("a\\089");
    }

    void decodesFields()
    {
        QFETCH(QByteArray, field);
        QFETCH(QString, decoded);
        QCOMPARE(decodeField(field), decoded);
    }

    void findsTheMountOfAPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("mountId");
        QTest::newRow("root") << "/" << 1;
        QTest::newRow("file on root") << "/etc/passwd" << 1;
        QTest::newRow("mount point itself") << "/home" << 2;
        QTest::newRow("inside") << "/home/user/a.jpg" << 2;
        // "/home" is a prefix of this path as text but ends in the middle of a name, so the file
        // belongs to the root mount.
        QTest::newRow("name prefix only") << "/homer/x" << 1;
        // Mounts 1, 2 and 3 all contain this path; the one with the longest mount point wins.
        QTest::newRow("deeper mount") << "/home/user/media/cd/x" << 3;
        QTest::newRow("later mount on the same point") << "/media/cd/photo.jpg" << 5;
    }

    void findsTheMountOfAPath()
    {
        QFETCH(QString, path);
        QFETCH(int, mountId);
        // Mounts 4 and 5 share a mount point. The later one covers the earlier, as when something
        // is mounted over a folder already in use, so 5 is expected.
        const QList<MountEntry> mounts{mount(1, "/"), mount(2, "/home"), mount(3, "/home/user/media"),
                                       mount(4, "/media/cd", "iso9660"), mount(5, "/media/cd", "udf")};
        const MountEntry *found = mountFor(mounts, path);
        QVERIFY(found);
        QCOMPARE(found->mountId, mountId);
        // Without a root entry a path may lie on no listed mount, and the result is then null.
        // Callers have to test for it.
        QVERIFY(!mountFor({mount(2, "/home")}, "/etc"));
    }

    void listsOnlyRealVolumes_data()
    {
        QTest::addColumn<QString>("mountPoint");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("listed");
        QTest::newRow("root") << "/"
                              << "ext4" << true;
        QTest::newRow("tmpfs /tmp") << "/tmp"
                                    << "tmpfs" << true;
        QTest::newRow("usb stick") << "/media/user/STICK"
                                   << "vfat" << true;
        QTest::newRow("nfs") << "/mnt/nas"
                             << "nfs4" << true;
        QTest::newRow("proc") << "/proc"
                              << "proc" << false;
        QTest::newRow("sysfs") << "/sys"
                               << "sysfs" << false;
        QTest::newRow("cgroup2") << "/sys/fs/cgroup/unified"
                                 << "cgroup2" << false;
        // The same type is listed at /tmp, so here it is the place under /sys that rules the mount
        // out.
        QTest::newRow("tmpfs under /sys") << "/sys/fs/cgroup"
                                          << "tmpfs" << false;
        QTest::newRow("shm under /dev") << "/dev/shm"
                                        << "tmpfs" << false;
        QTest::newRow("devpts") << "/dev/pts"
                                << "devpts" << false;
        QTest::newRow("binfmt_misc") << "/proc/sys/fs/binfmt_misc"
                                     << "binfmt_misc" << false;
        QTest::newRow("gvfs") << "/run/user/1000/gvfs"
                              << "fuse.gvfsd-fuse" << false;
        // This one lies outside the system folders and is left out for its type alone.
        QTest::newRow("autofs elsewhere") << "/net"
                                          << "autofs" << false;
        // The match on /dev has to stop at a whole folder name, or this ordinary disk would be
        // hidden.
        QTest::newRow("name starting like /dev") << "/devices"
                                                 << "ext4" << true;
    }

    void listsOnlyRealVolumes()
    {
        QFETCH(QString, mountPoint);
        QFETCH(QString, type);
        QFETCH(bool, listed);
        QCOMPARE(isListedMount(mount(1, mountPoint, type)), listed);
    }

    void mapsDriveTypes_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<DeviceFacts>("facts");
        QTest::addColumn<DriveType>("driveType");
        DeviceFacts image;
        image.isImageFile = true;
        // The file system alone is enough for a disc here, although the device is a loop device
        // and not a drive.
        QTest::newRow("iso9660") << "iso9660" << blockDevice("loop0") << DriveType::CdRom;
        QTest::newRow("udf on sr0") << "udf" << blockDevice("sr0", true) << DriveType::CdRom;
        // The reverse case: the device name decides, whatever the file system. The removable flag
        // is set as well, so the test for a disc has to come before the one for removable media.
        QTest::newRow("any fs on sr1") << "ext4" << blockDevice("sr1", true) << DriveType::CdRom;
        QTest::newRow("fuseiso") << "fuse.fuseiso" << DeviceFacts{} << DriveType::CdRom;
        QTest::newRow("removable flag") << "vfat" << blockDevice("sdb1", true) << DriveType::Removable;
        QTest::newRow("usb disk") << "ext4" << blockDevice("sdc1", false, true) << DriveType::Removable;
        QTest::newRow("ntfs-3g on usb") << "fuseblk" << blockDevice("sdd1", false, true) << DriveType::Removable;
        QTest::newRow("internal disk") << "ext4" << blockDevice("nvme0n1p2") << DriveType::Fixed;
        // Beginning with "sr" is not enough to be a disc drive; the accepted names above have a
        // number after it.
        QTest::newRow("kernel name like sr") << "ext4" << blockDevice("srx") << DriveType::Fixed;
        QTest::newRow("nfs") << "nfs" << DeviceFacts{} << DriveType::Network;
        QTest::newRow("nfs4") << "nfs4" << DeviceFacts{} << DriveType::Network;
        QTest::newRow("cifs") << "cifs" << DeviceFacts{} << DriveType::Network;
        QTest::newRow("smb3") << "smb3" << DeviceFacts{} << DriveType::Network;
        QTest::newRow("sshfs") << "fuse.sshfs" << DeviceFacts{} << DriveType::Network;
        QTest::newRow("tmpfs") << "tmpfs" << DeviceFacts{} << DriveType::RamDisk;
        QTest::newRow("ramfs") << "ramfs" << DeviceFacts{} << DriveType::RamDisk;
        QTest::newRow("ext4 on zram") << "ext4" << blockDevice("zram0") << DriveType::RamDisk;
        // The image file behind the mount makes it fixed. A FUSE type that is not recognised and
        // has no such facts stays unknown, as the row further down expects.
        QTest::newRow("fuse2fs image") << "fuse.fuse2fs" << image << DriveType::Fixed;
        QTest::newRow("container overlay") << "overlay" << DeviceFacts{} << DriveType::Fixed;
        QTest::newRow("unknown fuse") << "fuse.whatever" << DeviceFacts{} << DriveType::Unknown;
        QTest::newRow("proc") << "proc" << DeviceFacts{} << DriveType::Unknown;
    }

    void mapsDriveTypes()
    {
        QFETCH(QString, type);
        QFETCH(DeviceFacts, facts);
        QFETCH(DriveType, driveType);
        QCOMPARE(driveTypeFor(type, facts), driveType);
    }

    void derivesSerials_data()
    {
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("serial");
        // The dash is dropped and the eight digits are used whole.
        QTest::newRow("fat") << "1A2B-3C4D"
                             << "/dev/sdb1"
                             << "STICK"
                             << "1A2B3C4D";
        QTest::newRow("fat lower case") << "0a0b-0c0d"
                                        << "/dev/sdb1"
                                        << ""
                                        << "0A0B0C0D";
        // Of sixteen digits the last eight are kept.
        QTest::newRow("ntfs low 32 bits") << "0123456789ABCDEF"
                                          << "/dev/sdc1"
                                          << ""
                                          << "89ABCDEF";
        // The last eight digits of the UUID, 456789ab, in upper case.
        QTest::newRow("ext4 uuid") << "6f1e2d3c-0000-4a4b-8c8d-0123456789ab"
                                   << "/dev/sda2"
                                   << ""
                                   << "456789AB";
        // A UUID with fewer digits is filled up with zeros on the left, so a serial has eight
        // digits here too.
        QTest::newRow("short uuid keeps 8 digits") << "12ab"
                                                   << "/dev/x"
                                                   << ""
                                                   << "000012AB";
        // CRC-32 check value of "123456789".
        QTest::newRow("no uuid: crc of device and label") << ""
                                                          << "12345"
                                                          << "6789"
                                                          << "CBF43926";
        // The CRC-32 of no bytes is 0, which has to be written out as eight digits.
        QTest::newRow("leading zeros kept") << ""
                                            << ""
                                            << ""
                                            << "00000000";
    }

    void derivesSerials()
    {
        QFETCH(QString, uuid);
        QFETCH(QString, device);
        QFETCH(QString, label);
        QFETCH(QString, serial);
        QCOMPARE(volumeSerial(uuid, device, label), serial);
    }

    // A fixture sysfs tree with the shapes of a real one: devices under their
    // bus, /sys/class/block and /sys/dev/block as links into it.
    void readsDeviceFactsFromSysfs()
    {
        QTemporaryDir sys;
        QVERIFY(sys.isValid());
        QDir root(sys.path());
        // The flag ends in a newline, so the reader has to cope with more than the bare digit.
        auto makeDisk = [&](const QString &folder, const QString &removable) {
            QVERIFY(root.mkpath(folder));
            QFile flag(root.filePath(folder + "/removable"));
            QVERIFY(flag.open(QIODevice::WriteOnly));
            flag.write(removable.toLatin1() + "\n");
        };
        // A partition gets no removable file of its own, so that fact has to be looked up on the
        // disk folder above it.
        auto makePartition = [&](const QString &folder) {
            QVERIFY(root.mkpath(folder));
            QFile partition(root.filePath(folder + "/partition"));
            QVERIFY(partition.open(QIODevice::WriteOnly));
            partition.write("1\n");
        };
        auto link = [&](const QString &target, const QString &name) {
            // A link cannot be made in a folder that does not exist, so its parent folder comes
            // first.
            QVERIFY(root.mkpath(QFileInfo(root.filePath(name)).path()));
            QVERIFY(QFile::link(root.filePath(target), root.filePath(name)));
        };
        const QString usbDisk = "devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.0/host6/target6:0:0/6:0:0:0/block/sdb";
        const QString ataDisk = "devices/pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/block/sda";
        const QString cdrom = "devices/pci0000:00/0000:00:17.0/ata2/host1/target1:0:0/1:0:0:0/block/sr0";
        const QString mapper = "devices/virtual/block/dm-0";
        // The USB disk says it is not removable, as many external disks do. Its drive type can
        // then only come from the bus in its path.
        makeDisk(usbDisk, "0");
        makePartition(usbDisk + "/sdb1");
        makeDisk(ataDisk, "0");
        makePartition(ataDisk + "/sda2");
        makeDisk(cdrom, "1");
        makeDisk(mapper, "0");
        link(usbDisk + "/sdb1", "class/block/sdb1");
        link(ataDisk + "/sda2", "class/block/sda2");
        link(cdrom, "class/block/sr0");
        link(mapper, "class/block/dm-0");
        // The mapper device lies under devices/virtual with no bus in its path. This link to the
        // partition below it is the one way to the USB disk.
        link(usbDisk + "/sdb1", mapper + "/slaves/sdb1");
        // The only link by device number in the tree. The other devices can be found by name
        // alone.
        link(ataDisk + "/sda2", "dev/block/8:2");

        // There is no link for 8:17, so this lookup works through the name sdb1 in class/block.
        const DeviceFacts usb = readDeviceFacts("/dev/sdb1", 8, 17, sys.path());
        QVERIFY(usb.isBlockDevice);
        QCOMPARE(usb.kernelName, QStringLiteral("sdb1"));
        QVERIFY(usb.usbOrMmc);
        QCOMPARE(driveTypeFor("vfat", usb), DriveType::Removable);

        const DeviceFacts ata = readDeviceFacts("/dev/sda2", 8, 2, sys.path());
        QCOMPARE(ata.kernelName, QStringLiteral("sda2"));
        QVERIFY(!ata.removable);
        QVERIFY(!ata.usbOrMmc);
        QCOMPARE(driveTypeFor("ext4", ata), DriveType::Fixed);

        // The partition's own folder has no removable flag: the disk's counts.
        const DeviceFacts cd = readDeviceFacts("/dev/sr0", 11, 0, sys.path());
        QVERIFY(cd.removable);
        QCOMPARE(driveTypeFor("iso9660", cd), DriveType::CdRom);

        // An encrypted USB disk: the mapper device inherits what lies under it.
        const DeviceFacts crypt = readDeviceFacts("/dev/dm-0", 254, 0, sys.path());
        QCOMPARE(crypt.kernelName, QStringLiteral("dm-0"));
        QVERIFY(crypt.usbOrMmc);

        // A source that is no /dev path is found by its device number.
        const DeviceFacts byNumber = readDeviceFacts("rootfs", 8, 2, sys.path());
        QCOMPARE(byNumber.kernelName, QStringLiteral("sda2"));

        // The source is no path and the tree has no device 0:55, so both facts stay false instead
        // of the lookup failing.
        const DeviceFacts network = readDeviceFacts("server:/export", 0, 55, sys.path());
        QVERIFY(!network.isBlockDevice);
        QVERIFY(!network.isImageFile);

        // An empty file will do: the facts depend on the source being an ordinary file and not on
        // what it holds.
        QFile imageFile(root.filePath("disk.img"));
        QVERIFY(imageFile.open(QIODevice::WriteOnly));
        imageFile.close();
        QVERIFY(readDeviceFacts(imageFile.fileName(), 0, 60, sys.path()).isImageFile);
    }

    // libblkid reads the label and UUID of a real file-system image.
    void probesAFileSystemImage()
    {
        // Only these folders are searched. The sbin ones are named because they are often not in
        // an ordinary user's PATH.
        const QString mkfs = QStandardPaths::findExecutable("mkfs.ext4", {"/usr/sbin", "/sbin", "/usr/bin"});
        if (mkfs.isEmpty())
            QSKIP("mkfs.ext4 is not installed");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString image = dir.filePath("volume.img");
        QFile file(image);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The command below gives no size, so mkfs takes it from the file, which therefore has to
        // be 4 MiB long beforehand.
        QVERIFY(file.resize(4 * 1024 * 1024));
        file.close();
        QProcess process;
        // Label and UUID are fixed here so that the probe's answers are known in advance. -F keeps
        // mkfs from stopping because the target is not a block device.
        process.start(mkfs, {"-q", "-F", "-L", "Vacances 23", "-U", "6f1e2d3c-0000-4a4b-8c8d-0123456789ab", image});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);

        const FileSystemProbe probe = probeFileSystem(image);
        QCOMPARE(probe.type, QStringLiteral("ext4"));
        QCOMPARE(probe.label, QStringLiteral("Vacances 23"));
        QCOMPARE(probe.uuid, QStringLiteral("6f1e2d3c-0000-4a4b-8c8d-0123456789ab"));
        // The probed UUID leads to the same serial as in the table above. The image's path, which
        // changes from run to run, has no influence while there is a UUID.
        QCOMPARE(volumeSerial(probe.uuid, image, probe.label), QStringLiteral("456789AB"));

        // A file that cannot be opened gives an empty probe, so a caller sees the same as for a
        // volume without label or UUID.
        const FileSystemProbe nothing = probeFileSystem(dir.filePath("missing.img"));
        QVERIFY(nothing.type.isEmpty() && nothing.label.isEmpty() && nothing.uuid.isEmpty());
    }
};

QTEST_GUILESS_MAIN(MountInfoTest)
#include "tst_mountinfo.moc"
