/*
 * Orders record lines by turning each into one text key and sorting indices, so the lines
 * themselves are not moved. SortKey() picks the field for the order, writes numbers and dates as
 * padded hex and appends the file name. SortOrder() passes these keys through TextOrder for
 * collation and sorts the resulting collator keys.
 */
#include "thumbs/thumbsort.h"

#include "thumbs/thumbrecord.h"
#include "util/kovexstrutil.h"
#include "util/pathparts.h"

#include <algorithm>
#include <vector>

namespace ThumbSort
{

namespace
{
// "Unknown" colour classes sort just above true colour.
constexpr qint64 UnknownColorClass = 16000001;

QString field(const QString &line, int index)
{
    return KovexStrUtil::ExtractField(line, ThumbRecord::Separator, index);
}

QString hexKey(qint64 value, int digits)
{
    // 255 with 9 digits becomes "0000000FF". Padding does not shorten a longer number, so text
    // order matches number order only while values fit in the given digits; negative values count
    // as 0.
    return QString::number(std::max<qint64>(0, value), 16).toUpper().rightJustified(digits, u'0');
}

qint64 numberOrZero(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? value : 0;
}
} // namespace

TextOrder::TextOrder()
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
}

int TextOrder::compare(const QString &a, const QString &b) const
{
    return m_collator.compare(a.toCaseFolded(), b.toCaseFolded());
}

QCollatorSortKey TextOrder::sortKey(const QString &text) const
{
    // Folds case just as compare() does, so that both ways of comparing agree.
    return m_collator.sortKey(text.toCaseFolded());
}

quint32 DosDateTime(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return 0;
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    if (date.year() < 1980 || date.year() > 2099)
        return 0;
    // 15/03/2024 10:30:42 gives the date 44, 3, 15 as 0x586F and the time 10, 30, 21 as 0x53D5,
    // together 0x586F53D5. Halving the seconds makes times within the same two seconds equal.
    const quint32 dosDate = quint32(date.year() - 1980) << 9 | quint32(date.month()) << 5 | quint32(date.day());
    const quint32 dosTime = quint32(time.hour()) << 11 | quint32(time.minute()) << 5 | quint32(time.second() / 2);
    return dosDate << 16 | dosTime;
}

QString SortKey(const QString &line, TListOrder order)
{
    using enum TListOrder;
    const QString name = PathParts::fileNamePart(field(line, ThumbRecord::ImagePath));
    QString key;
    switch (order) {
    case loNone:
    case loName:
        return name;
    case loDateTime:
        key = hexKey(DosDateTime(ThumbRecord::parseDateTime(field(line, ThumbRecord::FileDateTime))), 10);
        break;
    case loFileSize:
        // Sizes count in whole thousands of bytes: 2000 and 2999 both give 2, and such files then
        // sort by name.
        key = hexKey(numberOrZero(field(line, ThumbRecord::FileSize)) / 1000, 9);
        break;
    case loFileType:
        key = field(line, ThumbRecord::FileExtension);
        break;
    case loColorDepth: {
        const QString colorClass = field(line, ThumbRecord::ColorClass);
        key = hexKey(colorClass == QLatin1String("Unknown") ? UnknownColorClass : numberOrZero(colorClass), 9);
        break;
    }
    case loImageSize:
        key = hexKey(numberOrZero(field(line, ThumbRecord::ImagePixels)), 9);
        break;
    case loWidth:
        key = hexKey(numberOrZero(field(line, ThumbRecord::ImageWidth)), 9);
        break;
    case loHeight:
        key = hexKey(numberOrZero(field(line, ThumbRecord::ImageHeight)), 9);
        break;
    case loCategory:
        key = field(line, ThumbRecord::Categories);
        break;
    case loKeyWord1:
        key = field(line, ThumbRecord::Keywords);
        break;
    case loKeyWord2:
        key = field(line, ThumbRecord::Description);
        break;
    }
    // A width of 1920 for a.jpg gives "000000780|a.jpg".
    return key + u'|' + name;
}

QList<int> SortOrder(const QStringList &lines, TListOrder order, bool ascending)
{
    return SortOrder(
        int(lines.size()), [&lines](int i) { return lines.at(i); }, order, ascending);
}

QList<int> SortOrder(int count, const std::function<QString(int)> &line, TListOrder order, bool ascending)
{
    const TextOrder textOrder;
    // Each line is read and collated once here, rather than at every comparison. Keys are appended
    // because a QCollatorSortKey has no default constructor.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(std::size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        keys.push_back(textOrder.sortKey(SortKey(line(i), order)));

    QList<int> indices(std::max(count, 0));
    for (qsizetype i = 0; i < indices.size(); ++i)
        indices[i] = int(i);
    // Descending order flips the test instead of reversing the result, which would also reverse
    // equal records: keys B, A, B give 0, 2, 1, where a reversed ascending list would give 2, 0,
    // 1.
    std::stable_sort(indices.begin(), indices.end(), [&](int a, int b) {
        const int c = keys[std::size_t(a)].compare(keys[std::size_t(b)]);
        return ascending ? c < 0 : c > 0;
    });
    return indices;
}

} // namespace ThumbSort
