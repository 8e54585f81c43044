/*
 * Answers which declared volume a path lies on, from a list of volumes and a set of folders whose
 * volume was taken away. Both hold normalised paths, and a folder is in one or the other, not
 * both: declaring clears the removal, removing records it. volumeFor() picks the longest folder
 * that contains the path. One mutex guards both collections.
 */
#include "platform/fake/fakevolumetable.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

namespace Platform
{

namespace
{

QString normalised(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The character after the prefix must be a slash: "/media/cd" holds "/media/cd/a" but not
// "/media/cdrom". Both paths must be normalised, and the root is handled first because its own
// slash ends the prefix.
bool holds(const QString &mountPoint, const QString &path)
{
    if (mountPoint == QLatin1String("/"))
        return true;
    return path == mountPoint || (path.startsWith(mountPoint) && path.at(mountPoint.size()) == QLatin1Char('/'));
}

VolumeInfo absent()
{
    VolumeInfo info;
    info.driveType = DriveType::NoRootFolder;
    return info;
}

} // namespace

FakeVolumeTable::FakeVolumeTable()
{
    addVolume(QStringLiteral("/"), DriveType::Fixed, QStringLiteral("System"), QStringLiteral("0000F1ED"));
}

void FakeVolumeTable::addVolume(const VolumeInfo &volume)
{
    VolumeInfo declared = volume;
    declared.mountPoint = normalised(volume.mountPoint);
    QMutexLocker lock(&m_mutex);
    m_removed.remove(declared.mountPoint);
    for (VolumeInfo &existing : m_volumes) {
        if (existing.mountPoint == declared.mountPoint) {
            // Replacing in place keeps the volume's position in volumes().
            existing = declared;
            return;
        }
    }
    m_volumes.append(declared);
}

void FakeVolumeTable::addVolume(const QString &folder, DriveType type, const QString &label, const QString &serial)
{
    VolumeInfo volume;
    volume.mountPoint = folder;
    volume.device = QStringLiteral("/dev/fake%1").arg(serial);
    switch (type) {
    case DriveType::CdRom:
        volume.fileSystemType = QStringLiteral("iso9660");
        break;
    case DriveType::Network:
        volume.fileSystemType = QStringLiteral("nfs4");
        volume.device = QStringLiteral("server:/%1").arg(label);
        break;
    case DriveType::RamDisk:
        volume.fileSystemType = QStringLiteral("tmpfs");
        break;
    case DriveType::Removable:
        volume.fileSystemType = QStringLiteral("vfat");
        break;
    default:
        volume.fileSystemType = QStringLiteral("ext4");
        break;
    }
    volume.label = label;
    volume.serial = serial;
    volume.driveType = type;
    // The mutex is not recursive, so this overload leaves the locking to the one it calls.
    addVolume(volume);
}

bool FakeVolumeTable::removeVolume(const QString &folder)
{
    const QString mountPoint = normalised(folder);
    QMutexLocker lock(&m_mutex);
    for (qsizetype i = 0; i < m_volumes.size(); ++i) {
        if (m_volumes[i].mountPoint == mountPoint) {
            m_volumes.removeAt(i);
            m_removed.insert(mountPoint);
            return true;
        }
    }
    return false;
}

QList<VolumeInfo> FakeVolumeTable::volumes() const
{
    QMutexLocker lock(&m_mutex);
    return m_volumes;
}

VolumeInfo FakeVolumeTable::volumeFor(const QString &path) const
{
    if (path.isEmpty())
        return absent();
    const QString target = normalised(path);
    const QFileInfo info(target);
    // exists() follows links, so a dangling link needs the second test to count as present.
    if (!info.exists() && !info.isSymLink())
        return absent();

    QMutexLocker lock(&m_mutex);
    // The nearest folder that carries or carried a volume decides.
    qsizetype bestLength = -1;
    // Points into m_volumes, so it is valid only under the lock; the result is copied before the
    // lock is released.
    const VolumeInfo *best = nullptr;
    for (const VolumeInfo &volume : m_volumes) {
        if (holds(volume.mountPoint, target) && volume.mountPoint.size() > bestLength) {
            bestLength = volume.mountPoint.size();
            best = &volume;
        }
    }
    // With a volume on "/" and "/mnt/cd" removed, "/mnt/cd/a" is absent because 7 characters beat
    // 1. A volume declared deeper, on "/mnt/cd/sub", still wins for paths below it.
    for (const QString &removed : m_removed) {
        if (holds(removed, target) && removed.size() > bestLength)
            return absent();
    }
    return best ? *best : absent();
}

} // namespace Platform
