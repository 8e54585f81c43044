/*
 * Moves the search dialog's values between a SearchFormValues and one group of a QSettings.
 * loadFormValues() reads each key through a small helper that writes its target only when the
 * stored value passes that helper's test, so the caller hands in a struct that already holds the
 * defaults. saveFormValues() writes the same keys without tests. The two key lists must stay in
 * step: a key renamed on one side alone makes the value fall back to its default at the next load.
 */
#include "search/searchsettings.h"

#include <QSettings>

#include <algorithm>
#include <type_traits>

namespace Search
{

namespace
{
const QString group = QStringLiteral("PictavoSearchForm");

// canConvert() judges the types, not the content, so a text such as "abc" passes for a QDate and
// converts to an invalid date. The second test stops that date or time from replacing a default.
template <typename T>
void read(QSettings &settings, const char *key, T *value)
{
    const QVariant stored = settings.value(QLatin1String(key));
    if (stored.isValid() && stored.canConvert<T>()) {
        const T converted = stored.value<T>();
        if constexpr (std::is_same_v<T, QDate> || std::is_same_v<T, QTime>) {
            if (!converted.isValid())
                return;
        }
        *value = converted;
    }
}

// Needs its own presence test, since toBool() on a missing value gives false and would overwrite a
// default of true.
void readBool(QSettings &settings, const char *key, bool *value)
{
    const QVariant stored = settings.value(QLatin1String(key));
    if (stored.isValid())
        *value = stored.toBool();
}

// A missing or non-numeric value leaves ok false and the default in place. A number outside the
// range is pulled to its nearest end: with 0 to 30000, a stored 40000 becomes 30000 and -5 becomes
// 0.
void readInt(QSettings &settings, const char *key, int *value, int minimum, int maximum)
{
    bool ok = false;
    const int stored = settings.value(QLatin1String(key)).toInt(&ok);
    if (ok)
        *value = std::clamp(stored, minimum, maximum);
}

// A negative size is dropped, not raised to 0, so the default stays. The comparison also fails for
// NaN.
void readKo(QSettings &settings, const char *key, double *value)
{
    bool ok = false;
    const double stored = settings.value(QLatin1String(key)).toDouble(&ok);
    if (ok && stored >= 0)
        *value = stored;
}

/** The colour lists are kept by their texts, as the dialog shows them. */
void readColor(QSettings &settings, const char *key, int *index)
{
    // indexOf() gives -1 for a text that is not among the choices, and the index then stays as it
    // was.
    const qsizetype found = colorChoices().indexOf(settings.value(QLatin1String(key)).toString());
    if (found >= 0)
        *index = int(found);
}

} // namespace

// Minimum and maximum are read one by one and not compared, so a stored pair can come back in
// reverse order.
void loadFormValues(QSettings &settings, SearchFormValues *v)
{
    settings.beginGroup(group);
    read(settings, "EditFileName", &v->fileName);
    read(settings, "EditFileMask", &v->fileMask);
    read(settings, "EditCategory", &v->categories);
    read(settings, "EditKeyWord", &v->keywords);
    read(settings, "EditDescription", &v->description);
    readBool(settings, "CheckBoxFileSize", &v->useFileSize);
    readKo(settings, "RxSpinEditMinSizeFile", &v->minSizeKo);
    readKo(settings, "RxSpinEditMaxSizeFile", &v->maxSizeKo);
    readBool(settings, "CheckBoxWidth", &v->useWidth);
    readInt(settings, "RxSpinEditMinWidth", &v->minWidth, 0, 30000);
    readInt(settings, "RxSpinEditMaxWidth", &v->maxWidth, 0, 30000);
    readBool(settings, "CheckBoxHeight", &v->useHeight);
    readInt(settings, "RxSpinEditMinHeight", &v->minHeight, 0, 30000);
    readInt(settings, "RxSpinEditMaxHeight", &v->maxHeight, 0, 30000);
    readBool(settings, "CheckBoxColorDepht", &v->useColorDepth);
    readColor(settings, "ComboBoxMinColorDepht", &v->minColorIndex);
    readColor(settings, "ComboBoxMaxColorDepht", &v->maxColorIndex);
    readBool(settings, "CheckBoxFileDate", &v->useDate);
    read(settings, "DateTimePickerMinDate", &v->minDate);
    read(settings, "DateTimePickerMaxDate", &v->maxDate);
    readBool(settings, "CheckBoxFileTime", &v->useTime);
    read(settings, "DateTimePickerMinTime", &v->minTime);
    read(settings, "DateTimePickerMaxTime", &v->maxTime);
    // readInt() needs an int to write to. It starts from the present scope, which survives a
    // missing key, and the clamp to 0 or 1 comes before the cast back.
    int scope = int(v->scope);
    readInt(settings, "RadioGroupSearchIn", &scope, 0, 1);
    v->scope = SearchScope(scope);
    read(settings, "ComboBoxWhereToSearch", &v->searchPaths);
    readBool(settings, "CheckBoxRemovableDisk", &v->includeRemovable);
    readBool(settings, "CheckBoxAlbums", &v->includeAlbums);
    readInt(settings, "PageControl", &v->activePage, 0, 2);
    settings.endGroup();
}

void saveFormValues(QSettings &settings, const SearchFormValues &v)
{
    settings.beginGroup(group);
    settings.setValue("EditFileName", v.fileName);
    settings.setValue("EditFileMask", v.fileMask);
    settings.setValue("EditCategory", v.categories);
    settings.setValue("EditKeyWord", v.keywords);
    settings.setValue("EditDescription", v.description);
    settings.setValue("CheckBoxFileSize", v.useFileSize);
    settings.setValue("RxSpinEditMinSizeFile", v.minSizeKo);
    settings.setValue("RxSpinEditMaxSizeFile", v.maxSizeKo);
    settings.setValue("CheckBoxWidth", v.useWidth);
    settings.setValue("RxSpinEditMinWidth", v.minWidth);
    settings.setValue("RxSpinEditMaxWidth", v.maxWidth);
    settings.setValue("CheckBoxHeight", v.useHeight);
    settings.setValue("RxSpinEditMinHeight", v.minHeight);
    settings.setValue("RxSpinEditMaxHeight", v.maxHeight);
    settings.setValue("CheckBoxColorDepht", v.useColorDepth);
    // value() gives an empty text for an index outside the list, such as the -1 of a combo box
    // without a choice, where at() would assert.
    settings.setValue("ComboBoxMinColorDepht", colorChoices().value(v.minColorIndex));
    settings.setValue("ComboBoxMaxColorDepht", colorChoices().value(v.maxColorIndex));
    settings.setValue("CheckBoxFileDate", v.useDate);
    settings.setValue("DateTimePickerMinDate", v.minDate);
    settings.setValue("DateTimePickerMaxDate", v.maxDate);
    settings.setValue("CheckBoxFileTime", v.useTime);
    settings.setValue("DateTimePickerMinTime", v.minTime);
    settings.setValue("DateTimePickerMaxTime", v.maxTime);
    settings.setValue("RadioGroupSearchIn", int(v.scope));
    settings.setValue("ComboBoxWhereToSearch", v.searchPaths);
    settings.setValue("CheckBoxRemovableDisk", v.includeRemovable);
    settings.setValue("CheckBoxAlbums", v.includeAlbums);
    settings.setValue("PageControl", v.activePage);
    settings.endGroup();
}

} // namespace Search
