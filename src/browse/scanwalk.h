#pragma once

#include <QCollator>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace Browse
{

/**
 * The walk of a disk scan: every folder of the start folders, each start
 * folder first and then every folder below it at any depth, whether it
 * holds images or not. Folder links are not followed (a link loop would
 * never end), the system's pseudo file systems (/proc, /sys, /dev, /run)
 * are left out, and the walk does not cross into another volume mounted
 * below a start folder. The caller does the work of each folder between two calls
 * of next(), and keeps the counts the end box shows.
 *
 * The stop and skip requests model the scan's keys: Escape ends the walk
 * before the next folder is opened, keypad minus ends only the work of the
 * current folder. takeAbortRequest() is what the thumbnail making asks.
 */
class ScanWalk
{
public:
    /** Start folders are sorted (case-insensitive) and taken once; empty ones are skipped. */
    explicit ScanWalk(const QStringList &startFolders);

    const QStringList &startFolders() const { return m_starts; }

    /**
     * The next folder, with one final "/", in *folder; false when the walk is
     * over or a stop was requested. Counts the folder as scanned.
     */
    bool next(QString *folder);
    /**
     * Walks on by one folder beyond those next() gave and those looked at
     * ahead already: the folder next() will give after them, in *folder;
     * false at the end of the walk. Folders looked at ahead are counted only
     * when next() gives them.
     */
    bool lookAhead(QString *folder);
    /** The folder next() gave last. */
    const QString &currentFolder() const { return m_current; }

    /** Ends the walk: next() gives no further folder, and the current folder's work should stop. */
    void requestStop() { m_stopRequested = true; }
    /** Ends the work of the current folder only; the walk goes on. */
    void requestSkip() { m_skipRequested = true; }
    bool stopRequested() const { return m_stopRequested; }
    /** True while a stop is in force, and once after each skip request (the skip is cleared by the asking). */
    bool takeAbortRequest();

    /** Records the records now held by the storage of folder: counted as found, and remembered when positive. */
    void addRecords(const QString &folder, int records);

    int foldersScanned() const { return m_foldersScanned; }
    int filesFound() const { return m_filesFound; }
    const QString &lastFolderWithImages() const { return m_lastFolderWithImages; }

private:
    void pushChildren(const QString &folder);
    bool walkOn(QString *folder); // the next folder of the walk itself

    QCollator m_collator;
    QStringList m_starts;
    int m_nextStart = 0;
    QSet<QString> m_mountPoints; // with one final "/": where another volume begins
    QStringList m_pending; // a stack: the next folder is at the back
    QStringList m_ahead; // walked ahead, not yet given: a queue, the next folder at the front
    qsizetype m_aheadFirst = 0; // index of the front of m_ahead
    QString m_current;
    bool m_stopRequested = false;
    bool m_skipRequested = false;
    int m_foldersScanned = 0;
    int m_filesFound = 0;
    QString m_lastFolderWithImages;
};

} // namespace Browse
