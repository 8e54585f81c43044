#pragma once

#include "thumbs/stgthumbtypes.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

/**
 * The sort keys of the storage thumbnail grid, without a window, so that the
 * grid, the command-line tool and the tests order records alike.
 *
 * A key is text compared without regard to case: numbers are written as
 * fixed-width upper-case hex (so that text order is number order), dates
 * as their MS-DOS encoding, and every key but the name's is followed by "|"
 * and the file name so that equal keys fall back to name order.
 */
namespace ThumbSort
{

/**
 * The locale's order of user texts without regard to case. Texts are case
 * folded before they are collated, so that case is ignored also where the
 * collator cannot do it itself (the "C" locale).
 */
class TextOrder
{
public:
    TextOrder();
    int compare(const QString &a, const QString &b) const;
    QCollatorSortKey sortKey(const QString &text) const;
    bool operator()(const QString &a, const QString &b) const { return compare(a, b) < 0; }

private:
    QCollator m_collator;
};

/**
 * The MS-DOS file date and time of a local date-time: the date in the upper
 * 16 bits (years from 1980, month, day), the time in the lower 16 (hours,
 * minutes, seconds / 2); 0 outside the years 1980 to 2099 or for an invalid
 * date-time.
 */
quint32 DosDateTime(const QDateTime &dateTime);

/**
 * The key of one record line for an order. A number field that does not
 * hold a number, and a date that does not parse, count as 0, so that a
 * record without a picture (empty colour class) sorts first rather than
 * stopping the sort.
 */
QString SortKey(const QString &line, TListOrder order);

/**
 * The record indices in key order: ascending when ascending is true,
 * descending otherwise. The comparison is the locale's, without regard to
 * case; records with equal keys keep their relative order.
 */
QList<int> SortOrder(const QStringList &lines, TListOrder order, bool ascending);
/** The same over count lines read one at a time, as from a storage's recordLine(). */
QList<int> SortOrder(int count, const std::function<QString(int)> &line, TListOrder order, bool ascending);

} // namespace ThumbSort
