#pragma once

#include "platform/volumes.h"

#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>

namespace Platform
{

/**
 * A volume table for tests: volumes are declared on any folder (a CD-ROM, a
 * removable disk or a network share with its label and serial) and taken
 * away again, as when a disc is ejected. Paths are compared after making
 * them absolute and clean, without resolving links.
 *
 * It starts with one fixed volume on "/" so that every existing path has an
 * answer; declaring a volume on "/" replaces it. A path that does not exist
 * on the real file system answers as absent, as the system table does.
 */
class FakeVolumeTable : public VolumeTable
{
public:
    FakeVolumeTable();

    /** Declares volume on volume.mountPoint; a volume declared on the same folder is replaced. */
    void addVolume(const VolumeInfo &volume);
    /** Declares a volume on folder; device and file-system type get made-up names. */
    void addVolume(const QString &folder, DriveType type, const QString &label, const QString &serial);

    /**
     * Takes the volume on folder away: the folder and every path under it
     * answer as absent (NoRootFolder) until a volume is declared there again.
     * False when no volume was declared on folder.
     */
    bool removeVolume(const QString &folder);

    QList<VolumeInfo> volumes() const override;
    VolumeInfo volumeFor(const QString &path) const override;

private:
    mutable QMutex m_mutex;
    QList<VolumeInfo> m_volumes;
    QSet<QString> m_removed;
};

} // namespace Platform
