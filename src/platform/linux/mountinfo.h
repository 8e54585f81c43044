#pragma once

#include "platform/volumes.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

/**
 * The pure part of the Linux volume table: reading /proc/self/mountinfo,
 * choosing the mount that holds a path, and the rules that turn what the
 * system says about a mount into a drive type and a serial. Nothing here
 * touches the file system, so every rule is tested on fixture text.
 */
namespace Platform::LinuxVolumes
{

struct MountEntry {
    int mountId = 0;
    int parentId = 0;
    unsigned major = 0;
    unsigned minor = 0;
    QString root; // the folder of the file system that is mounted (not "/" for bind mounts)
    QString mountPoint;
    QString fileSystemType;
    QString source;
};

/** What sysfs and the file system say about a mount's source. */
struct DeviceFacts {
    QString kernelName; // "sda1", "sr0", "dm-0"; empty when the source is no block device
    bool isBlockDevice = false;
    bool removable = false; // the sysfs removable flag of the disk (or of a disk under it)
    bool usbOrMmc = false; // the disk sits on a USB or MMC bus
    bool isImageFile = false; // the source is a regular file (a FUSE or loop image mount)
};

/** Decodes the octal escapes (\040 space, \011 tab, \012 newline, \134 backslash) of one field. */
QString decodeField(QByteArrayView field);

/** Parses the text of a mountinfo file; malformed lines are skipped. */
QList<MountEntry> parseMountInfo(QByteArrayView text);

/**
 * The mount whose mount point is the longest folder prefix of path (absolute
 * and clean); of two mounts on the same point the later one, which hides the
 * other. nullptr when no mount holds the path.
 */
const MountEntry *mountFor(const QList<MountEntry> &mounts, const QString &path);

/** Kernel and desktop pseudo file systems (proc, sysfs, cgroup, ...), never listed as volumes. */
bool isPseudoFileSystem(const QString &type);

/** True for a mount that may be listed as a volume: no pseudo file system, nothing under /proc, /sys or /dev. */
bool isListedMount(const MountEntry &mount);

DriveType driveTypeFor(const QString &fileSystemType, const DeviceFacts &facts);

/**
 * The 8 upper-case hex digits that identify a volume: the last 8 hex digits
 * of the file-system UUID (for FAT, exFAT and NTFS that is the volume serial,
 * or its low 32 bits), otherwise a CRC-32 of the device name and the label.
 */
QString volumeSerial(const QString &uuid, const QString &device, const QString &label);

/** CRC-32 as in zip and PNG (reflected polynomial 0xEDB88320). */
quint32 crc32(QByteArrayView data);

} // namespace Platform::LinuxVolumes
