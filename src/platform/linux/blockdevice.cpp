/*
 * Gathers what is known of a mounted source: from sysfs, whether it is an image file, a block
 * device, removable or on a USB or MMC bus; from libblkid, its file system type, label and UUID.
 * readDeviceFacts() finds the device's sysfs folder and walks down through the devices it is built
 * on. probeFileSystem() reads the device itself first, then falls back to cached tags and udev's
 * links. The two are independent and keep no state between calls.
 */
#include "platform/linux/blockdevice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <blkid/blkid.h>

namespace Platform::LinuxVolumes
{

namespace
{

// An unreadable or missing file gives an empty string, so a missing attribute simply fails the
// caller's comparison.
QString readFirstLine(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readLine().trimmed());
}

// folder is the canonical sysfs folder of a block device (disk or partition).
void addFactsOf(const QString &folder, DeviceFacts *facts, int depth)
{
    // The "removable" attribute belongs to the whole disk. For a partition such as
    // .../block/sdb/sdb1 it is therefore read from the parent, .../block/sdb.
    QString disk = folder;
    if (QFileInfo::exists(folder + QLatin1String("/partition")))
        disk = QFileInfo(folder).path();
    // Facts are only ever set to true, so one removable or USB device anywhere in a stack marks
    // the whole stack.
    if (readFirstLine(disk + QLatin1String("/removable")) == QLatin1String("1"))
        facts->removable = true;
    // The canonical path spells out the chain of buses, so a disk behind a USB port has a segment
    // such as "usb1".
    const QStringList segments = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &segment : segments) {
        if (segment.startsWith(QLatin1String("usb")) || segment.startsWith(QLatin1String("mmc")))
            facts->usbOrMmc = true;
    }
    // Bounds the recursion: the device itself is depth 0, and devices down to depth 4 are
    // examined.
    if (depth >= 4)
        return;
    // Stacked devices, such as encrypted or RAID volumes, list the devices beneath them here as
    // links. Each is resolved first, because the bus shows only in the canonical path.
    const QDir slaves(folder + QLatin1String("/slaves"));
    const QStringList names = slaves.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    for (const QString &name : names) {
        const QString slave = QFileInfo(slaves.filePath(name)).canonicalFilePath();
        if (!slave.isEmpty())
            addFactsOf(slave, facts, depth + 1);
    }
}

// Turns "My\x20Disk" into "My Disk". Bytes are collected first and decoded together at the end,
// because one character may span several escapes, as \xc3\xa9 does.
QString decodeUdevName(const QString &name)
{
    // udev writes the bytes it does not keep as \xHH; labels are UTF-8.
    QByteArray bytes;
    for (qsizetype i = 0; i < name.size(); ++i) {
        bool ok = false;
        // An escape needs four characters, so a shorter tail is copied as it stands. After a match
        // i moves by 3 and the loop adds the fourth.
        if (name.at(i) == QLatin1Char('\\') && i + 3 < name.size() && name.at(i + 1) == QLatin1Char('x')) {
            const int value = name.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                bytes.append(char(value));
                i += 3;
                continue;
            }
        }
        bytes.append(QString(name.at(i)).toUtf8());
    }
    return QString::fromUtf8(bytes);
}

// The link's name is the label or UUID, and its target is the device, so the folder is searched
// for the link that resolves to canonicalDevice. Empty when none does.
QString udevLinkNameFor(const QString &folder, const QString &canonicalDevice)
{
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        if (QFileInfo(dir.filePath(name)).canonicalFilePath() == canonicalDevice)
            return decodeUdevName(name);
    }
    return {};
}

/**
 * The tags libblkid's cache file holds for device, looked up without probing
 * or verifying anything: the cache is only read, so it is never written back
 * (a lookup that verifies rewrites the whole file, for every device, as root).
 */
void readCachedTags(const QByteArray &device, FileSystemProbe *result)
{
    blkid_cache cache = nullptr;
    if (blkid_get_cache(&cache, nullptr) != 0 || !cache)
        return;
    if (blkid_dev dev = blkid_get_dev(cache, device.constData(), BLKID_DEV_FIND)) {
        blkid_tag_iterate tags = blkid_tag_iterate_begin(dev);
        const char *name = nullptr;
        const char *value = nullptr;
        while (tags && blkid_tag_next(tags, &name, &value) == 0) {
            const QString text = QString::fromUtf8(value);
            if (qstrcmp(name, "TYPE") == 0)
                result->type = text;
            else if (qstrcmp(name, "LABEL") == 0)
                result->label = text;
            else if (qstrcmp(name, "UUID") == 0)
                result->uuid = text;
        }
        blkid_tag_iterate_end(tags);
    }
    // Nothing was probed, so nothing changed: freeing the cache writes no file.
    blkid_put_cache(cache);
}

} // namespace

// The first match decides: a regular file is an image and gets no other facts; then the device's
// name is looked up in sysfs, then its numbers. sysRoot stands in for "/sys" in both lookups.
DeviceFacts readDeviceFacts(const QString &source, unsigned major, unsigned minor, const QString &sysRoot)
{
    DeviceFacts facts;
    QFileInfo sourceInfo(source);
    if (source.startsWith(QLatin1Char('/')) && sourceInfo.isFile()) {
        facts.isImageFile = true;
        return facts;
    }

    QString folder;
    if (source.startsWith(QLatin1String("/dev/"))) {
        const QString canonical = sourceInfo.canonicalFilePath();
        // Resolving links gives the name the kernel uses: a /dev/mapper entry that links to
        // /dev/dm-0 is looked up as "dm-0".
        const QString name = QFileInfo(canonical.isEmpty() ? source : canonical).fileName();
        folder = QFileInfo(sysRoot + QLatin1String("/class/block/") + name).canonicalFilePath();
    }
    // Major 0 marks file systems without a device of their own, which have no entry under
    // dev/block.
    if (folder.isEmpty() && major != 0) {
        folder = QFileInfo(sysRoot + QStringLiteral("/dev/block/%1:%2").arg(major).arg(minor)).canonicalFilePath();
    }
    if (folder.isEmpty()) {
        // A device node that sysfs does not show (a container without /sys/class/block).
        facts.isBlockDevice = source.startsWith(QLatin1String("/dev/"));
        return facts;
    }

    facts.isBlockDevice = true;
    facts.kernelName = QFileInfo(folder).fileName();
    addFactsOf(folder, &facts, 0);
    return facts;
}

FileSystemProbe probeFileSystem(const QString &deviceOrImage)
{
    FileSystemProbe result;
    const QByteArray path = QFile::encodeName(deviceOrImage);

    if (blkid_probe probe = blkid_new_probe_from_filename(path.constData())) {
        blkid_probe_enable_superblocks(probe, 1);
        blkid_probe_set_superblocks_flags(probe, BLKID_SUBLKS_LABEL | BLKID_SUBLKS_UUID | BLKID_SUBLKS_TYPE);
        // A safe probe returns 0 only for an unambiguous result; with none or conflicting
        // signatures the fields stay empty.
        if (blkid_do_safeprobe(probe) == 0) {
            // The value belongs to the probe, so it is copied into a QString before the probe is
            // freed.
            auto lookup = [probe](const char *name) {
                const char *value = nullptr;
                size_t length = 0;
                if (blkid_probe_lookup_value(probe, name, &value, &length) != 0 || !value)
                    return QString();
                return QString::fromUtf8(value);
            };
            result.type = lookup("TYPE");
            result.label = lookup("LABEL");
            result.uuid = lookup("UUID");
        }
        blkid_free_probe(probe);
        // A type is enough to accept the probe's answer: a missing label then means the file
        // system has none, and the fallbacks are not asked.
        if (!result.type.isEmpty())
            return result;
    }

    if (!deviceOrImage.startsWith(QLatin1String("/dev/")))
        return result;

    // Not readable by this user: what libblkid's cache file holds, then udev's links.
    readCachedTags(path, &result);
    const QString canonical = QFileInfo(deviceOrImage).canonicalFilePath();
    if (!canonical.isEmpty()) {
        // The cache's answer has priority; a link fills in only what is still empty. The type has
        // no such link and may stay empty.
        if (result.label.isEmpty())
            result.label = udevLinkNameFor(QStringLiteral("/dev/disk/by-label"), canonical);
        if (result.uuid.isEmpty())
            result.uuid = udevLinkNameFor(QStringLiteral("/dev/disk/by-uuid"), canonical);
    }
    return result;
}

} // namespace Platform::LinuxVolumes
