/*
 * Caches a mount table's entries and what was learnt about each mount. Each lookup first
 * refreshes: the watch yields the table's text only when it changed, and the cache then parses it
 * and forgets its descriptions. A null array means unchanged, while an empty one means a table
 * without mounts.
 */
#include "platform/linux/volumecache.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <linux/magic.h>
#include <poll.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace Platform::LinuxVolumes
{

MountTableWatch::MountTableWatch(const QString &fileName) : m_fileName(fileName)
{
    m_fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_CLOEXEC);
    struct statfs fs {
    };
    m_pollable = m_fd >= 0 && ::fstatfs(m_fd, &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC;
}

MountTableWatch::~MountTableWatch()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QByteArray MountTableWatch::readAll()
{
    QByteArray text;
    // The descriptor stays open between reads, so each one starts by going back to the beginning.
    if (m_fd < 0 || ::lseek(m_fd, 0, SEEK_SET) != 0)
        return text;
    // A proc file reports no size: read until the end.
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        text.append(buffer, qsizetype(got));
    }
    return text;
}

QByteArray MountTableWatch::readIfChanged()
{
    if (m_fd < 0) {
        // A table that cannot be opened has no mounts; it is tried again each time.
        m_fd = ::open(QFile::encodeName(m_fileName).constData(), O_RDONLY | O_CLOEXEC);
        if (m_fd < 0) {
            // The first failing call reports an empty table, the next ones report no change.
            const bool changed = !m_read || !m_last.isEmpty();
            m_read = true;
            m_last.clear();
            return changed ? QByteArray("") : QByteArray();
        }
        // Makes the text of a table only now opened count as new, even when it is empty.
        m_read = false;
    }
    if (m_pollable && m_read) {
        pollfd watched{m_fd, POLLPRI, 0};
        int rc;
        do {
            rc = ::poll(&watched, 1, 0);
        } while (rc < 0 && errno == EINTR);
        // The kernel raises POLLERR and POLLPRI once per change of the table.
        if (rc == 0 || (rc > 0 && !(watched.revents & (POLLPRI | POLLERR))))
            return {};
    }
    // Read after the poll: a change arriving in between is in this text or flagged at the next
    // poll. A failed poll also ends here, where comparing decides.
    QByteArray text = readAll();
    if (m_read && text == m_last)
        return {};
    m_read = true;
    m_last = text;
    if (text.isNull())
        text = QByteArray("");
    return text;
}

MountVolumeCache::MountVolumeCache(const QString &mountInfoFile, Describe describe)
    : m_watch(mountInfoFile), m_describe(std::move(describe))
{
}

void MountVolumeCache::refresh()
{
    const QByteArray text = m_watch.readIfChanged();
    if (text.isNull())
        return;
    m_mounts = parseMountInfo(text);
    m_described.clear();
}

QList<MountEntry> MountVolumeCache::mounts()
{
    std::lock_guard lock(m_mutex);
    refresh();
    return m_mounts;
}

VolumeInfo MountVolumeCache::describe(const MountEntry &mount)
{
    // Source and mount point go in through one arg() call, so a "%5" inside the source is not
    // taken for a placeholder.
    const QString key = QStringLiteral("%1 %2:%3 %4\n%5")
                            .arg(mount.mountId)
                            .arg(mount.major)
                            .arg(mount.minor)
                            .arg(mount.source, mount.mountPoint);
    std::unique_lock lock(m_mutex);
    refresh();
    if (const auto found = m_described.constFind(key); found != m_described.constEnd())
        return *found;
    lock.unlock();
    // Asked without the lock: a slow device must not hold up lookups of the others.
    const VolumeInfo info = m_describe(mount);
    lock.lock();
    // Threads that miss the same key together each ask; the last insert stays.
    m_described.insert(key, info);
    return info;
}

} // namespace Platform::LinuxVolumes
