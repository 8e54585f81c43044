#pragma once

#include "platform/linux/mountinfo.h"

#include <QString>

/** What sysfs and the file-system metadata say about the device under a mount. */
namespace Platform::LinuxVolumes
{

/**
 * Reads sysfs (under sysRoot, "/sys" on a running system) about a mount's
 * source: its kernel name, the removable flag of its disk, whether the disk
 * sits on USB or MMC. A device-mapper or md device takes these from the
 * disks under it.
 */
DeviceFacts readDeviceFacts(const QString &source, unsigned major, unsigned minor,
                            const QString &sysRoot = QStringLiteral("/sys"));

struct FileSystemProbe {
    QString type;
    QString label;
    QString uuid;
};

/**
 * The file-system type, label and UUID of a block device or an image file,
 * read through libblkid from the superblock; when the device cannot be read
 * (an ordinary user and a raw disk), from libblkid's cache and from udev's
 * /dev/disk/by-label and /dev/disk/by-uuid links. Fields stay empty when
 * nothing answers.
 */
FileSystemProbe probeFileSystem(const QString &deviceOrImage);

} // namespace Platform::LinuxVolumes
