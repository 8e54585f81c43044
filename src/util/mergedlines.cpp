/*
 * Updates a list file shared by several programs by comparing how often each line occurs, not
 * where it stands. save() takes the lock, reads the file's current lines, passes them to merge()
 * and replaces the file before the lock is released on return. The caller should use *merged as
 * its next base: with an older base, a line it added earlier would still count as new and come
 * back after another program removed it.
 */
#include "util/mergedlines.h"

#include "util/textlines.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QSaveFile>

namespace MergedLines
{

namespace
{

QHash<QString, int> counts(const QStringList &lines)
{
    QHash<QString, int> result;
    for (const QString &line : lines)
        ++result[line];
    return result;
}

bool fail(QString *errorString, const QString &fileName, const QString &reason)
{
    if (errorString)
        *errorString = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(fileName), reason);
    return false;
}

} // namespace

QStringList merge(const QStringList &base, const QStringList &mine, const QStringList &theirs)
{
    const QHash<QString, int> baseCounts = counts(base);
    const QHash<QString, int> mineCounts = counts(mine);
    const QHash<QString, int> theirCounts = counts(theirs);
    // How many copies of each line to drop from theirs (mine removed them)
    // and to add (mine added more than theirs did).
    QHash<QString, int> drop;
    QHash<QString, int> add;
    // Decides once per distinct line. With 1 copy in base, 3 in mine and 2 in theirs, mine added 2
    // and theirs already added 1, so 1 more is added and the result holds 3.
    const auto weigh = [&](const QString &line) {
        if (drop.contains(line) || add.contains(line))
            return;
        const int b = baseCounts.value(line), m = mineCounts.value(line), t = theirCounts.value(line);
        drop[line] = m < b ? b - m : 0;
        add[line] = m > b ? qMax(0, (m - b) - qMax(0, t - b)) : 0;
    };
    for (const QString &line : base)
        weigh(line);
    for (const QString &line : mine)
        weigh(line);
    QStringList result;
    for (const QString &line : theirs) {
        // A line found only in theirs was never weighed; the lookup then creates a count of 0, so
        // the line is kept.
        int &left = drop[line];
        if (left > 0)
            --left;
        else
            result.append(line);
    }
    // Walking mine again gives the added lines in mine's order.
    for (const QString &line : mine) {
        int &left = add[line];
        if (left > 0) {
            --left;
            result.append(line);
        }
    }
    return result;
}

bool save(const QString &fileName, const QStringList &base, const QStringList &mine, QStringList *merged,
          QString *errorString)
{
    // Must be held before the file is read, or another program could write between the read and
    // the replacement and lose its lines. The destructor releases it on each return path.
    QLockFile lock(fileName + QStringLiteral(".lock"));
    if (!lock.tryLock(10000))
        return fail(errorString, fileName,
                    QCoreApplication::translate("MergedLines", "locked by another program (%1.lock)")
                        .arg(QFileInfo(fileName).fileName()));
    QStringList theirs;
    QFile current(fileName);
    if (current.exists()) {
        if (!current.open(QIODevice::ReadOnly))
            return fail(errorString, fileName, current.errorString());
        theirs = TextLines::splitLines(current.read(current.size()));
        current.close();
    }
    const QStringList result = merge(base, mine, theirs);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(TextLines::joinLines(result)) < 0 || !file.commit())
        return fail(errorString, fileName, file.errorString());
    if (merged)
        *merged = result;
    return true;
}

} // namespace MergedLines
