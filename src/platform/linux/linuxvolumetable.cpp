#include "platform/linux/blockdevice.h"
#include "platform/linux/mountinfo.h"
#include "platform/linux/volumecache.h"
#include "platform/volumes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Platform
{

namespace
{

using namespace LinuxVolumes;

/**
 * The volumes of this system: the mounts of /proc/self/mountinfo, their
 * devices as sysfs describes them and their labels and UUIDs through
 * libblkid. What a mount is learnt once and kept until the mount table
 * changes: a disc swapped in the same drive can come back with the same
 * mount id, device and device number, but it is unmounted and mounted again
 * on the way, which the table reports.
 */
class LinuxVolumeTable : public VolumeTable
{
public:
    LinuxVolumeTable() : m_cache(QStringLiteral("/proc/self/mountinfo"), &LinuxVolumeTable::describe) { }

    QList<VolumeInfo> volumes() const override
    {
        QList<VolumeInfo> result;
        const QList<MountEntry> mounts = m_cache.mounts();
        for (qsizetype i = 0; i < mounts.size(); ++i) {
            const MountEntry &mount = mounts[i];
            if (!isListedMount(mount) || isHidden(mounts, i) || !QFileInfo(mount.mountPoint).isDir())
                continue;
            result.append(m_cache.describe(mount));
        }
        return result;
    }

    VolumeInfo volumeFor(const QString &path) const override
    {
        const QString canonical = path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
        if (canonical.isEmpty()) {
            VolumeInfo absent;
            absent.driveType = DriveType::NoRootFolder;
            return absent;
        }
        const QList<MountEntry> mounts = m_cache.mounts();
        const MountEntry *mount = mountFor(mounts, canonical);
        if (!mount)
            return {};
        return m_cache.describe(*mount);
    }

private:
    // A later mount on the same point covers this one.
    static bool isHidden(const QList<MountEntry> &mounts, qsizetype index)
    {
        for (qsizetype j = index + 1; j < mounts.size(); ++j) {
            if (mounts[j].mountPoint == mounts[index].mountPoint)
                return true;
        }
        return false;
    }

    static VolumeInfo describe(const MountEntry &mount)
    {
        VolumeInfo info;
        info.mountPoint = mount.mountPoint;
        info.device = mount.source;
        info.fileSystemType = mount.fileSystemType;

        const DeviceFacts facts = readDeviceFacts(mount.source, mount.major, mount.minor);
        QString uuid;
        if (facts.isBlockDevice || facts.isImageFile) {
            const FileSystemProbe probe = probeFileSystem(mount.source);
            info.label = probe.label;
            uuid = probe.uuid;
        }
        info.serial = volumeSerial(uuid, mount.source, info.label);
        info.driveType = driveTypeFor(mount.fileSystemType, facts);
        return info;
    }

    mutable MountVolumeCache m_cache;
};

} // namespace

VolumeTable &systemVolumeTable()
{
    static LinuxVolumeTable table;
    return table;
}

} // namespace Platform
