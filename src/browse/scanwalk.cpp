#include "browse/scanwalk.h"

#include "browse/catalogue.h"
#include "platform/volumes.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace Browse
{

namespace
{

bool isPseudoFileSystem(const QString &folder)
{
    static const QStringList pseudo{QStringLiteral("/proc/"), QStringLiteral("/sys/"), QStringLiteral("/dev/"),
                                    QStringLiteral("/run/")};
    return pseudo.contains(folder);
}

} // namespace

ScanWalk::ScanWalk(const QStringList &startFolders)
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    for (const QString &start : startFolders) {
        if (start.isEmpty())
            continue;
        const QString folder = withFinalSlash(QDir::cleanPath(start));
        if (!m_starts.contains(folder))
            m_starts.append(folder);
    }
    // The walk stays on the volume of each start folder, as a drive walk
    // never enters another drive: a volume mounted below a start folder (a
    // second disk, a network share, a memory file system) is catalogued when
    // it is chosen itself.
    for (const Platform::VolumeInfo &volume : Platform::volumeTable().volumes())
        m_mountPoints.insert(withFinalSlash(volume.mountPoint));
    std::stable_sort(m_starts.begin(), m_starts.end(),
                     [this](const QString &a, const QString &b) { return m_collator.compare(a, b) < 0; });
}

void ScanWalk::pushChildren(const QString &folder)
{
    // Hidden folders are walked too; links are not, whatever they point at.
    const QDir dir(folder);
    QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
    std::sort(names.begin(), names.end(),
              [this](const QString &a, const QString &b) { return m_collator.compare(a, b) < 0; });
    for (auto name = names.crbegin(); name != names.crend(); ++name) {
        const QString child = folder + *name + QLatin1Char('/');
        if (!isPseudoFileSystem(child) && !m_mountPoints.contains(child)
            && !QFileInfo(QDir::cleanPath(child)).isSymLink())
            m_pending.append(child);
    }
}

bool ScanWalk::walkOn(QString *folder)
{
    if (m_pending.isEmpty()) {
        if (m_nextStart >= m_starts.size())
            return false;
        m_pending.append(m_starts.at(m_nextStart++));
    }
    *folder = m_pending.takeLast();
    pushChildren(*folder);
    return true;
}

bool ScanWalk::lookAhead(QString *folder)
{
    QString found;
    if (!walkOn(&found))
        return false;
    m_ahead.append(found);
    if (folder)
        *folder = found;
    return true;
}

bool ScanWalk::next(QString *folder)
{
    m_skipRequested = false;
    if (m_stopRequested)
        return false;
    if (m_aheadFirst < m_ahead.size()) {
        m_current = m_ahead.at(m_aheadFirst++);
        // Taken folders are let go of now and then, not one by one.
        if (m_aheadFirst == m_ahead.size() || m_aheadFirst >= 1024) {
            m_ahead.remove(0, m_aheadFirst);
            m_aheadFirst = 0;
        }
    } else if (!walkOn(&m_current)) {
        return false;
    }
    ++m_foldersScanned;
    if (folder)
        *folder = m_current;
    return true;
}

bool ScanWalk::takeAbortRequest()
{
    const bool requested = m_stopRequested || m_skipRequested;
    m_skipRequested = false;
    return requested;
}

void ScanWalk::addRecords(const QString &folder, int records)
{
    if (records <= 0)
        return;
    m_filesFound += records;
    m_lastFolderWithImages = withFinalSlash(folder);
}

} // namespace Browse
