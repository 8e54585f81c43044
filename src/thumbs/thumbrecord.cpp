/*
 * Converts a thumbnail record between its stored line and a list of strings, which stay text until
 * a caller asks for a number or a date. fromLine() splits a line, the field accessors read and
 * change the list, and toLine() joins it again. Nothing is escaped on the way, so the storable
 * checks have to pass before a line is written.
 */
#include "thumbs/thumbrecord.h"

#include "util/kovexstrutil.h"

QString ThumbRecord::dateTimeText(const QDateTime &dateTime)
{
    return dateTime.toLocalTime().toString(dateTimeFormat());
}

QDateTime ThumbRecord::parseDateTime(const QString &text)
{
    QDateTime dateTime = QDateTime::fromString(text, dateTimeFormat());
    // Labels the parsed clock reading as local time without shifting it; an invalid date-time
    // stays invalid.
    dateTime.setTimeSpec(Qt::LocalTime);
    return dateTime;
}

ThumbRecord::ThumbRecord()
{
    // Gives the list its full length at once, because fromLine() and isStorable() index it without
    // checking the size.
    clear();
}

ThumbRecord ThumbRecord::fromLine(const QString &line)
{
    ThumbRecord record;
    for (int i = 0; i < FieldCount; ++i)
        record.m_fields[i] = KovexStrUtil::ExtractField(line, Separator, i);
    return record;
}

QString ThumbRecord::toLine() const
{
    return m_fields.join(Separator);
}

QString ThumbRecord::field(int index) const
{
    if (index < 0 || index >= FieldCount)
        return QString();
    return m_fields.at(index);
}

void ThumbRecord::setField(int index, const QString &value)
{
    if (index >= 0 && index < FieldCount)
        m_fields[index] = value;
}

void ThumbRecord::setField(int index, qint64 value)
{
    setField(index, QString::number(value));
}

void ThumbRecord::clear()
{
    m_fields = QStringList(FieldCount, QString());
}

bool ThumbRecord::hasStream(const QString &streamName)
{
    return !streamName.isEmpty() && streamName != invalidFileName();
}

int ThumbRecord::streamNumber(const QString &streamName)
{
    // "12.bmp" is cut at the dot and gives 12, and "12" is read whole; ".bmp" leaves nothing to
    // convert and gives -1, as does a negative number.
    const qsizetype dot = streamName.indexOf(u'.');
    bool ok = false;
    const int number = QStringView(streamName).left(dot < 0 ? streamName.size() : dot).toInt(&ok);
    return ok && number >= 0 ? number : -1;
}

qint64 ThumbRecord::numberField(int index, bool *ok) const
{
    bool converted = false;
    const qint64 value = field(index).toLongLong(&converted);
    if (ok)
        *ok = converted;
    return converted ? value : 0;
}

bool ThumbRecord::isStorableText(const QString &text)
{
    for (const QChar c : text) {
        if (c == Separator || c == u'\r' || c == u'\n')
            return false;
    }
    return true;
}

bool ThumbRecord::isStorable(QString *error) const
{
    for (int i = 0; i < FieldCount; ++i) {
        if (!isStorableText(m_fields.at(i))) {
            if (error)
                *error = tr("le champ %1 de l'enregistrement contient \"|\", CR ou LF : \"%2\"")
                             .arg(i)
                             .arg(m_fields.at(i));
            return false;
        }
    }
    return true;
}

bool ThumbRecord::isStorableLine(const QString &line, QString *error)
{
    if (line.contains(u'\r') || line.contains(u'\n')) {
        if (error)
            *error = tr("une ligne d'enregistrement ne peut pas contenir CR ou LF");
        return false;
    }
    // Fields outnumber separators by one: 15 separators make the 16 fields allowed, a sixteenth
    // would start a field that fromLine() does not read.
    if (line.count(Separator) >= FieldCount) {
        if (error)
            *error = tr("une ligne d'enregistrement contient plus de %1 champs : \"%2\"").arg(FieldCount).arg(line);
        return false;
    }
    return true;
}
