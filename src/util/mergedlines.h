#pragma once

#include <QString>
#include <QStringList>

/**
 * List files kept by more than one program at once: the window, vistello-cli,
 * two users' windows sharing one data folder. Each program writes what it
 * changed, never its whole memory over the others' work: the file is locked
 * while it is read, merged and written, and merged three ways against the
 * lines this program last read or wrote (its base).
 */
namespace MergedLines
{

/**
 * The lines of theirs (the file as it is now) with what mine changed since
 * base: a line mine added is added (once, even when theirs added it too), a
 * line mine removed is removed, and whatever theirs added or removed stays
 * so. Lines are counted, so equal lines are merged by their number. The
 * result is in theirs' order with mine's new lines at the end.
 */
QStringList merge(const QStringList &base, const QStringList &mine, const QStringList &theirs);

/**
 * Locks fileName (through fileName + ".lock", waiting at most 10 s for
 * another program), reads it, merges mine into it against base, and replaces
 * it atomically with the result, given in *merged. A missing file reads as
 * empty. False with the reason when the lock is not had or the file cannot
 * be read or written; the file is then unchanged.
 */
[[nodiscard]] bool save(const QString &fileName, const QStringList &base, const QStringList &mine, QStringList *merged,
                        QString *errorString = nullptr);

} // namespace MergedLines
