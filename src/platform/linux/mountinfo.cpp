/*
 * Turns the text of a mount table into entries and answers questions about them. parseMountInfo
 * splits and decodes the lines, and mountFor picks the entry that holds a path, relying on the
 * table's order. isListedMount filters out system mounts, while driveTypeFor and volumeSerial
 * combine an entry's data with facts supplied by the caller. The functions keep no state beyond
 * constant lookup tables and do no file access themselves.
 */
#include "platform/linux/mountinfo.h"

#include <QSet>

#include <array>

namespace Platform::LinuxVolumes
{

namespace
{

bool isOctalDigit(char c)
{
    return c >= '0' && c <= '7';
}

bool parseUnsigned(QByteArrayView text, unsigned *value)
{
    bool ok = false;
    *value = QByteArray(text.data(), text.size()).toUInt(&ok);
    return ok;
}

// A prefix must end at a path separator: /mnt/a holds /mnt/a/x but not /mnt/ab. Equality is tested
// first, so at() stays within the longer path. The root is handled apart because it already ends
// in a slash.
bool isPathPrefix(const QString &mountPoint, const QString &path)
{
    if (mountPoint == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    return path == mountPoint || (path.startsWith(mountPoint) && path.at(mountPoint.size()) == QLatin1Char('/'));
}

} // namespace

// Undoes the octal escapes of the mount table: \040 gives 4 * 8 = 32, a space. Bytes are collected
// first and decoded as UTF-8 at the end, since one character may span several of them. A backslash
// without three octal digits after it is kept as it is.
QString decodeField(QByteArrayView field)
{
    QByteArray bytes;
    bytes.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c == '\\' && i + 3 < field.size() && isOctalDigit(field[i + 1]) && isOctalDigit(field[i + 2])
            && isOctalDigit(field[i + 3])) {
            bytes.append(char(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0')));
            i += 3;
        } else {
            bytes.append(c);
        }
    }
    return QString::fromUtf8(bytes);
}

QList<MountEntry> parseMountInfo(QByteArrayView text)
{
    QList<MountEntry> mounts;
    for (const QByteArrayView line : QByteArray(text.data(), text.size()).split('\n')) {
        const QList<QByteArray> fields = QByteArray(line.data(), line.size()).split(' ');
        // id parent major:minor root mount-point options [optional...] - type source super-options
        const qsizetype dash = fields.indexOf(QByteArray("-"), 6);
        // The search for the dash starts after the six fixed fields, as the number of optional
        // fields varies. Without any, the dash is field 6 and the type field 7; with one, they are
        // 7 and 8. Ten fields are the minimum: six, the dash and three more. A malformed line is
        // skipped without giving up the rest.
        if (fields.size() < 10 || dash < 0 || dash + 2 >= fields.size())
            continue;
        MountEntry entry;
        bool idOk = false;
        bool parentOk = false;
        entry.mountId = fields[0].toInt(&idOk);
        entry.parentId = fields[1].toInt(&parentOk);
        const QList<QByteArray> device = fields[2].split(':');
        if (!idOk || !parentOk || device.size() != 2 || !parseUnsigned(device[0], &entry.major)
            || !parseUnsigned(device[1], &entry.minor))
            continue;
        entry.root = decodeField(fields[3]);
        entry.mountPoint = decodeField(fields[4]);
        entry.fileSystemType = decodeField(fields[dash + 1]);
        entry.source = decodeField(fields[dash + 2]);
        // Path matching relies on absolute mount points.
        if (!entry.mountPoint.startsWith(QLatin1Char('/')))
            continue;
        mounts.append(entry);
    }
    return mounts;
}

// The longest matching mount point wins: /mnt/usb beats / for /mnt/usb/a.jpg. The result points
// into the caller's list and is valid only while that list is unchanged; it is null when nothing
// matches, as for a relative path.
const MountEntry *mountFor(const QList<MountEntry> &mounts, const QString &path)
{
    const MountEntry *best = nullptr;
    for (const MountEntry &mount : mounts) {
        // With >= the later of two mounts on the same point is chosen, the one that covers the
        // other.
        if (isPathPrefix(mount.mountPoint, path) && (!best || mount.mountPoint.size() >= best->mountPoint.size()))
            best = &mount;
    }
    return best;
}

bool isPseudoFileSystem(const QString &type)
{
    static const QSet<QString> pseudo{
        QStringLiteral("proc"),        QStringLiteral("sysfs"),           QStringLiteral("devtmpfs"),
        QStringLiteral("devpts"),      QStringLiteral("cgroup"),          QStringLiteral("cgroup2"),
        QStringLiteral("securityfs"),  QStringLiteral("debugfs"),         QStringLiteral("tracefs"),
        QStringLiteral("configfs"),    QStringLiteral("pstore"),          QStringLiteral("bpf"),
        QStringLiteral("mqueue"),      QStringLiteral("hugetlbfs"),       QStringLiteral("fusectl"),
        QStringLiteral("binfmt_misc"), QStringLiteral("autofs"),          QStringLiteral("efivarfs"),
        QStringLiteral("selinuxfs"),   QStringLiteral("rpc_pipefs"),      QStringLiteral("nsfs"),
        QStringLiteral("nfsd"),        QStringLiteral("devfs"),           QStringLiteral("usbfs"),
        QStringLiteral("fuse.portal"), QStringLiteral("fuse.gvfsd-fuse"), QStringLiteral("fuse.lxcfs"),
    };
    return pseudo.contains(type);
}

bool isListedMount(const MountEntry &mount)
{
    if (isPseudoFileSystem(mount.fileSystemType))
        return false;
    // The place counts as well as the type: a tmpfs on /dev/shm is dropped here although tmpfs is
    // not a pseudo file system, while /device would be kept.
    for (const char *system : {"/proc", "/sys", "/dev"}) {
        if (isPathPrefix(QLatin1String(system), mount.mountPoint))
            return false;
    }
    return true;
}

// The order of the tests decides. An ISO image is reported as CdRom because its file system is
// tested before isImageFile, and btrfs on a USB disk is Removable because the block device is
// tested before the local types.
DriveType driveTypeFor(const QString &fileSystemType, const DeviceFacts &facts)
{
    static const QSet<QString> optical{QStringLiteral("iso9660"), QStringLiteral("udf"),
                                       QStringLiteral("fuse.fuseiso")};
    static const QSet<QString> network{
        QStringLiteral("nfs"),
        QStringLiteral("nfs4"),
        QStringLiteral("cifs"),
        QStringLiteral("smb3"),
        QStringLiteral("smbfs"),
        QStringLiteral("ncpfs"),
        QStringLiteral("afs"),
        QStringLiteral("ceph"),
        QStringLiteral("glusterfs"),
        QStringLiteral("9p"),
        QStringLiteral("virtiofs"),
        QStringLiteral("davfs"),
        QStringLiteral("sshfs"),
        QStringLiteral("fuse.sshfs"),
        QStringLiteral("fuse.davfs2"),
        QStringLiteral("fuse.rclone"),
        QStringLiteral("fuse.s3fs"),
        QStringLiteral("fuse.curlftpfs"),
        QStringLiteral("fuse.glusterfs"),
        QStringLiteral("fuse.gcsfuse"),
        QStringLiteral("lustre"),
    };
    static const QSet<QString> ram{QStringLiteral("tmpfs"), QStringLiteral("ramfs")};
    // Local file systems that may sit on no block device that sysfs knows (a container's
    // overlay root, a ZFS dataset, a btrfs subvolume with an anonymous device number).
    static const QSet<QString> local{
        QStringLiteral("overlay"),  QStringLiteral("aufs"),  QStringLiteral("zfs"),      QStringLiteral("btrfs"),
        QStringLiteral("ext2"),     QStringLiteral("ext3"),  QStringLiteral("ext4"),     QStringLiteral("xfs"),
        QStringLiteral("f2fs"),     QStringLiteral("jfs"),   QStringLiteral("reiserfs"), QStringLiteral("bcachefs"),
        QStringLiteral("squashfs"), QStringLiteral("erofs"), QStringLiteral("vfat"),     QStringLiteral("exfat"),
        QStringLiteral("ntfs"),     QStringLiteral("ntfs3"), QStringLiteral("hfsplus"),
    };

    const QString &kernel = facts.kernelName;
    // Needs the prefix followed by digits alone: sr0 matches sr, but sr and sram0 do not.
    auto kernelIs = [&kernel](QLatin1String prefix) {
        if (!kernel.startsWith(prefix) || kernel.size() == prefix.size())
            return false;
        for (qsizetype i = prefix.size(); i < kernel.size(); ++i) {
            if (!kernel.at(i).isDigit())
                return false;
        }
        return true;
    };

    if (optical.contains(fileSystemType) || (facts.isBlockDevice && kernelIs(QLatin1String("sr"))))
        return DriveType::CdRom;
    if (network.contains(fileSystemType))
        return DriveType::Network;
    if (ram.contains(fileSystemType)
        || (facts.isBlockDevice && (kernelIs(QLatin1String("zram")) || kernelIs(QLatin1String("ram")))))
        return DriveType::RamDisk;
    if (facts.isBlockDevice)
        return facts.removable || facts.usbOrMmc ? DriveType::Removable : DriveType::Fixed;
    if (facts.isImageFile || local.contains(fileSystemType))
        return DriveType::Fixed;
    return DriveType::Unknown;
}

// Gives eight uppercase hex digits. A UUID of 1234-abcd becomes 1234ABCD; a longer one keeps its
// last eight digits, and a short ab is padded to 000000AB. Without any hex digit the checksum of
// device and label stands in, so it changes when either does.
QString volumeSerial(const QString &uuid, const QString &device, const QString &label)
{
    QString hex;
    for (const QChar c : uuid) {
        const char16_t u = c.unicode();
        if ((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F'))
            hex.append(c.toUpper());
    }
    if (!hex.isEmpty())
        return hex.right(8).rightJustified(8, QLatin1Char('0'));
    const quint32 crc = crc32((device + label).toUtf8());
    return QStringLiteral("%1").arg(crc, 8, 16, QLatin1Char('0')).toUpper();
}

// The common reflected CRC-32, as used by zlib: 123456789 gives CBF43926 and empty input gives 0.
quint32 crc32(QByteArrayView data)
{
    // Each entry is the effect of eight single-bit steps on one byte value, so the loop below can
    // take a whole byte at a time.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data)
        crc = table[(crc ^ quint8(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

} // namespace Platform::LinuxVolumes
