#pragma once

#include "search/searchmask.h"

#include <QCoreApplication>
#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTime>

/**
 * What a search looks for. SearchFormValues is what the search dialog shows
 * and keeps between uses; SearchCriteria is what a run tests, read from those
 * values; RecordMatcher tests one record line against the criteria without
 * building a record (the catalogue holds a million of them).
 */
namespace Search
{

/** The seventeen masks of every picture type the program reads; also the mask field's first value. */
QString fullTypeList();
/** The five colour choices of the dialog's two lists: "2", "16", "256", "65000", "True Color". */
QStringList colorChoices();

/** Where a search reads: the storage file shown before it, or the catalogued storages in the search paths. */
enum class SearchScope { CurrentFile = 0, Catalogue = 1 };

/** The values of the search dialog's controls, with the dialog's defaults. */
struct SearchFormValues {
    QString fileName;
    QString fileMask = fullTypeList();
    QString categories;
    QString keywords;
    QString description;
    bool useFileSize = false;
    double minSizeKo = 0;
    double maxSizeKo = 1000;
    bool useWidth = false;
    int minWidth = 0;
    int maxWidth = 800;
    bool useHeight = false;
    int minHeight = 0;
    int maxHeight = 800;
    bool useColorDepth = false;
    int minColorIndex = 0; // index into colorChoices()
    int maxColorIndex = 4;
    bool useDate = false;
    QDate minDate = QDate::currentDate();
    QDate maxDate = QDate::currentDate();
    bool useTime = false;
    QTime minTime = QTime(0, 0);
    QTime maxTime = QTime::currentTime();
    SearchScope scope = SearchScope::CurrentFile;
    QStringList searchPaths;
    bool includeRemovable = true;
    bool includeAlbums = false; // kept, never read: the search reads no album
    int activePage = 0;
};

/** The criteria of one run; an unset criterion is not applied. */
struct SearchCriteria {
    QString namePattern; // "*" + name + "*", empty: off
    bool useFileTypes = false;
    QStringList fileTypes;
    QStringList categories; // empty: off
    QStringList keywords; // empty: off
    QString descriptionPattern; // empty: off
    bool useFileSize = false;
    qint64 minSize = 0; // bytes, both ends included
    qint64 maxSize = 0;
    bool useWidth = false;
    qint64 minWidth = 0;
    qint64 maxWidth = 0;
    bool useHeight = false;
    qint64 minHeight = 0;
    qint64 maxHeight = 0;
    bool useColorDepth = false;
    int minColorClass = 0;
    int maxColorClass = 4;
    bool useDate = false;
    QDate minDate;
    QDate maxDate;
    bool useTime = false;
    QTime minTime;
    QTime maxTime;

    /** The criteria the dialog's values ask for. */
    static SearchCriteria fromForm(const SearchFormValues &values);
};

/**
 * The class of a record's colour field on the scale of the dialog's lists
 * (0 "2" .. 4 "True Color"): "32000" and "65000" both fall under "65000",
 * "16000000" and "Unknown" (pictures of more than 8 bits a channel) under
 * "True Color". -1 for anything else, which fails a colour criterion.
 */
int colorClassIndex(QStringView colorField);

/** Bytes of a size given in "Ko": value x 1024, to the nearest whole number, in 64 bits. */
qint64 kiloBytesToBytes(double kiloBytes);

/**
 * Field 2 in the one form records are written in, "dd/MM/yyyy HH:mm:ss";
 * false when it is not a valid date and time of that form.
 */
bool parseRecordDateTime(QStringView text, QDate *date, QTime *time);

/**
 * Tests record lines against criteria, in the order of the criteria table;
 * the first failure rejects. A field that is missing (a short record) or not
 * a number fails the criterion that needs it, for that record only. Each
 * thread uses its own matcher.
 */
class RecordMatcher
{
public:
    explicit RecordMatcher(const SearchCriteria &criteria, const QLocale &locale = QLocale());

    bool matches(QStringView line) const;

private:
    SearchCriteria m_criteria;
    QLocale m_locale;
    MaskPattern m_name;
    QList<MaskPattern> m_types;
    QList<MaskPattern> m_categories;
    QList<MaskPattern> m_keywords;
    MaskPattern m_description;
};

} // namespace Search
