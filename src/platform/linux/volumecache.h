#pragma once

#include "platform/linux/mountinfo.h"
#include "platform/volumes.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <mutex>

/** The Linux volume table's memory of what it learnt about each mount. */
namespace Platform::LinuxVolumes
{

/**
 * Tells whether a mount table file changed since it was last read. For the
 * kernel's /proc/self/mountinfo that is a poll() of the open file, which the
 * kernel wakes with POLLPRI whenever a mount appears, goes or changes: no
 * reading while nothing changed. Any other file (a test's fixture) is read
 * again and compared.
 */
class MountTableWatch
{
public:
    explicit MountTableWatch(const QString &fileName);
    ~MountTableWatch();
    MountTableWatch(const MountTableWatch &) = delete;
    MountTableWatch &operator=(const MountTableWatch &) = delete;

    /** The table's text when it changed since the last call (always at the first), else a null array. */
    QByteArray readIfChanged();

private:
    QByteArray readAll();

    QString m_fileName;
    int m_fd = -1;
    bool m_pollable = false; // a proc file, which reports changes itself
    bool m_read = false;
    QByteArray m_last;
};

/**
 * The mounts of a mount table and the description of each (label, serial,
 * drive type), learnt once per mount: a scan or a folder visit asks sysfs
 * and libblkid once per volume rather than for every folder. Everything is
 * forgotten when the table changes, so a disc swapped in a drive (unmounted
 * and mounted again) is asked anew. Thread-safe.
 */
class MountVolumeCache
{
public:
    using Describe = std::function<VolumeInfo(const MountEntry &)>;

    MountVolumeCache(const QString &mountInfoFile, Describe describe);

    /** The table's mounts, read again when it changed. */
    QList<MountEntry> mounts();
    /** The description of mount (one of mounts()), asked of describe once per mount. */
    VolumeInfo describe(const MountEntry &mount);

private:
    void refresh(); // with m_mutex held

    std::mutex m_mutex;
    MountTableWatch m_watch;
    Describe m_describe;
    QList<MountEntry> m_mounts;
    QHash<QString, VolumeInfo> m_described; // by mount id, device number, source and mount point
};

} // namespace Platform::LinuxVolumes
