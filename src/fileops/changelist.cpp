/*
 * Keeps a command's changes in the order they came, beside a set of their text lines, so a
 * repeated change is refused by one lookup instead of a scan.
 */
#include "fileops/changelist.h"

namespace FileOps
{

QString ChangeEntry::toLine() const
{
    return storageFile + u'|' + QString::number(index) + u'|' + QString::number(int(code)) + u'|' + target;
}

void ChangeList::clear()
{
    m_entries.clear();
    m_keys.clear();
}

bool ChangeList::add(const ChangeEntry &entry)
{
    const QString key = entry.toLine();
    if (m_keys.contains(key))
        return false;
    m_keys.insert(key);
    m_entries.append(entry);
    return true;
}

bool ChangeList::add(const QString &storageFile, int index, ChangeCode code, const QString &target)
{
    return add(ChangeEntry{storageFile, index, code, target});
}

QString withFinalSeparator(const QString &folder)
{
    if (folder.isEmpty())
        return folder;
    QString path = folder;
    // Stops at one character so that the root survives: "///" becomes "/", while "/a//" becomes
    // "/a" and gets one separator back.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path == QLatin1String("/") ? path : path + u'/';
}

} // namespace FileOps
