/*
 * Turns the contents of a search form into criteria and tests record lines against them.
 * fromForm() prepares the input once: wildcards around texts, lists split, sizes in bytes.
 * RecordMatcher builds the patterns once as well, and matches() then cuts a line into views and
 * applies the tests in turn, leaving at the first one that fails. A criterion that is empty or
 * switched off is skipped, so with none in use every line matches.
 */
#include "search/searchcriteria.h"

#include "imaging/picturefiles.h"
#include "thumbs/thumbrecord.h"
#include "util/kovexfiles.h"
#include "util/kovexstrutil.h"
#include "util/pathparts.h"

#include <array>
#include <cmath>

namespace Search
{

namespace
{

/** The fields of a record line, without copying; missing fields are empty views. */
struct LineFields {
    // The views point into the caller's text and must not outlive it.
    std::array<QStringView, ThumbRecord::FieldCount> field;

    // Two separators in a row give an empty field and keep the later ones at their positions.
    // Without a further separator the rest of the line is the current field; text after the last
    // known field's separator is ignored.
    explicit LineFields(QStringView line)
    {
        qsizetype start = 0;
        for (int i = 0; i < ThumbRecord::FieldCount; ++i) {
            if (start > line.size())
                break;
            const qsizetype bar = line.indexOf(ThumbRecord::Separator, start);
            if (bar < 0) {
                field[size_t(i)] = line.mid(start);
                break;
            }
            field[size_t(i)] = line.mid(start, bar - start);
            start = bar + 1;
        }
    }
    QStringView operator[](int index) const { return field[size_t(index)]; }
};

/** A decimal field read as a number; false when it is empty or not a whole number. */
bool numberIn(QStringView field, qint64 minimum, qint64 maximum)
{
    // Both limits are included: with 1024 and 2048, "2048" passes and "2049" fails. Blanks around
    // the number are allowed, a unit after it is not.
    bool ok = false;
    const qint64 value = field.trimmed().toLongLong(&ok, 10);
    return ok && value >= minimum && value <= maximum;
}

QStringList splitList(const QString &text)
{
    QStringList list;
    KovexStrUtil::SplitToStrings(text, u';', list);
    return list;
}

int digits(QStringView text, qsizetype from, qsizetype count)
{
    // Takes ASCII digits only and gives -1 at the first other character; "07" gives 0, then 0 * 10
    // + 7 = 7. The caller must have checked that the range lies within the text.
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + int(c - u'0');
    }
    return value;
}

QList<MaskPattern> wrapped(const QStringList &patterns, const QLocale &locale)
{
    // A pattern that already has wildcards simply gets more: "*.jpg" becomes "**.jpg*".
    QList<MaskPattern> list;
    list.reserve(patterns.size());
    for (const QString &pattern : patterns)
        list.append(MaskPattern(u'*' + pattern + u'*', locale));
    return list;
}

} // namespace

QString fullTypeList()
{
    // The types of old in their order, then every newer picture type the readers take (WebP, HEIF, AVIF, JPEG XL,
    // camera raw files), from the picture layer's one table of masks.
    QString list = QStringLiteral("*.bmp;*.dib;*.gif;*.jif;*.jpeg;*.jpg;*.pbm;*.pcx;*.pgm;*.png;*.ppm;*.tif;*.tga;"
                                  "*.wmf;*.emf;*.ico;*.pcd");
    // Masks already in the list are not added again, and the three in older are left out even when
    // the table has them. The text and its order matter, as fromForm() compares the whole string.
    const QStringList known = list.split(u';');
    const QStringList older{QStringLiteral("*.jfif"), QStringLiteral("*.jpe"), QStringLiteral("*.tiff")};
    for (const QString &mask : Imaging::pictureFileMasks()) {
        if (!known.contains(mask) && !older.contains(mask))
            list += u';' + mask;
    }
    return list;
}

QStringList colorChoices()
{
    // The positions 0 to 4 line up with the numbers of colorClassIndex(): "256" is 2 in both. A
    // change of order here has to be made there too.
    return {QStringLiteral("2"), QStringLiteral("16"), QStringLiteral("256"), QStringLiteral("65000"),
            QStringLiteral("True Color")};
}

qint64 kiloBytesToBytes(double kiloBytes)
{
    // Written as a negation so that NaN, for which every comparison is false, gives 0 like zero
    // and negative sizes. 1.5 gives 1536.
    if (!(kiloBytes > 0))
        return 0;
    return std::llround(kiloBytes * 1024.0);
}

int colorClassIndex(QStringView colorField)
{
    // Several stored texts share a class: "32000" counts with "65000" as 3, and "Unknown" with
    // "16000000" as 4. The comparison is exact, and other texts give -1, which matches() rejects.
    static const std::array<std::pair<const char16_t *, int>, 7> classes{{
        {u"2", 0},
        {u"16", 1},
        {u"256", 2},
        {u"32000", 3},
        {u"65000", 3},
        {u"16000000", 4},
        {u"Unknown", 4},
    }};
    for (const auto &[text, index] : classes)
        if (colorField == QStringView(text))
            return index;
    return -1;
}

// The length is tested first, as the fixed positions are read without further checks. date and
// time are written only on success.
bool parseRecordDateTime(QStringView text, QDate *date, QTime *time)
{
    // "dd/MM/yyyy HH:mm:ss"
    if (text.size() != 19 || text[2] != u'/' || text[5] != u'/' || text[10] != u' ' || text[13] != u':'
        || text[16] != u':')
        return false;
    const int day = digits(text, 0, 2);
    const int month = digits(text, 3, 2);
    const int year = digits(text, 6, 4);
    const int hour = digits(text, 11, 2);
    const int minute = digits(text, 14, 2);
    const int second = digits(text, 17, 2);
    if (!QDate::isValid(year, month, day) || !QTime::isValid(hour, minute, second))
        return false;
    *date = QDate(year, month, day);
    *time = QTime(hour, minute, second);
    return true;
}

SearchCriteria SearchCriteria::fromForm(const SearchFormValues &values)
{
    SearchCriteria criteria;
    // A folder typed with the name is cut off. With no name left the pattern stays empty and
    // matches() skips the test.
    const QString name = PathParts::fileNamePart(values.fileName);
    if (!name.isEmpty())
        criteria.namePattern = u'*' + KovexFiles::FileNameWithoutExt(name) + u'*';
    // The unchanged full list means no restriction on types; an edited one, even if only
    // reordered, switches the test on.
    if (values.fileMask != fullTypeList()) {
        criteria.useFileTypes = true;
        criteria.fileTypes = splitList(values.fileMask);
    }
    criteria.categories = splitList(values.categories);
    criteria.keywords = splitList(values.keywords);
    if (!values.description.isEmpty())
        criteria.descriptionPattern = u'*' + values.description + u'*';
    // The limits are copied even when their flag is off; matches() looks at the flag first.
    criteria.useFileSize = values.useFileSize;
    criteria.minSize = kiloBytesToBytes(values.minSizeKo);
    criteria.maxSize = kiloBytesToBytes(values.maxSizeKo);
    criteria.useWidth = values.useWidth;
    criteria.minWidth = values.minWidth;
    criteria.maxWidth = values.maxWidth;
    criteria.useHeight = values.useHeight;
    criteria.minHeight = values.minHeight;
    criteria.maxHeight = values.maxHeight;
    criteria.useColorDepth = values.useColorDepth;
    criteria.minColorClass = values.minColorIndex;
    criteria.maxColorClass = values.maxColorIndex;
    criteria.useDate = values.useDate;
    criteria.minDate = values.minDate;
    criteria.maxDate = values.maxDate;
    criteria.useTime = values.useTime;
    criteria.minTime = values.minTime;
    criteria.maxTime = values.maxTime;
    return criteria;
}

// Building the patterns here spares doing it for each line. The same locale serves to build them
// and to match.
RecordMatcher::RecordMatcher(const SearchCriteria &criteria, const QLocale &locale)
    : m_criteria(criteria)
    , m_locale(locale)
    , m_name(criteria.namePattern, locale)
    , m_types(wrapped(criteria.useFileTypes ? criteria.fileTypes : QStringList(), locale))
    , m_categories(wrapped(criteria.categories, locale))
    , m_keywords(wrapped(criteria.keywords, locale))
    , m_description(criteria.descriptionPattern, locale)
{
}

bool RecordMatcher::matches(QStringView line) const
{
    const SearchCriteria &c = m_criteria;
    const LineFields fields(line);
    if (!c.namePattern.isEmpty()) {
        const QStringView path = fields[ThumbRecord::ImagePath];
        // Without a slash the index is -1 and mid(0) takes the whole path; in "photos/a.jpg" it is
        // 6 and the name starts at 7.
        const qsizetype slash = path.lastIndexOf(u'/');
        if (!m_name.matchesField(path.mid(slash + 1), m_locale))
            return false;
    }
    // A type list left empty by its split (";*.jpg") matches nothing, as no pattern is tried.
    if (c.useFileTypes && !matchesAny(m_types, fields[ThumbRecord::FileExtension], m_locale))
        return false;
    if (!c.categories.isEmpty() && !matchesAny(m_categories, fields[ThumbRecord::Categories], m_locale))
        return false;
    if (c.useFileSize && !numberIn(fields[ThumbRecord::FileSize], c.minSize, c.maxSize))
        return false;
    if (c.useWidth && !numberIn(fields[ThumbRecord::ImageWidth], c.minWidth, c.maxWidth))
        return false;
    if (c.useHeight && !numberIn(fields[ThumbRecord::ImageHeight], c.minHeight, c.maxHeight))
        return false;
    if (c.useColorDepth) {
        // Limits of 2 and 3 accept "256", "32000" and "65000" but not "16".
        const int index = colorClassIndex(fields[ThumbRecord::ColorClass]);
        if (index < 0 || index < c.minColorClass || index > c.maxColorClass)
            return false;
    }
    // Date and time are separate ranges, not one span: 08:00 to 10:00 with a range of three days
    // means those hours on each of the days. A field that cannot be parsed fails even if only one
    // of the two is in use.
    if (c.useDate || c.useTime) {
        QDate date;
        QTime time;
        if (!parseRecordDateTime(fields[ThumbRecord::FileDateTime], &date, &time))
            return false;
        if (c.useDate && (date < c.minDate || date > c.maxDate))
            return false;
        if (c.useTime && (time < c.minTime || time > c.maxTime))
            return false;
    }
    if (!c.keywords.isEmpty() && !matchesAny(m_keywords, fields[ThumbRecord::Keywords], m_locale))
        return false;
    if (!c.descriptionPattern.isEmpty() && !m_description.matchesField(fields[ThumbRecord::Description], m_locale))
        return false;
    return true;
}

} // namespace Search
