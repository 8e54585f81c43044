/*
 * Installs or removes one process-wide translator, loading its file at the first switch to
 * English; the installed flag lets a repeated choice succeed without touching the application
 * again.
 */
#include "coretexts/coretexts.h"

#include <QCoreApplication>
#include <QLocale>
#include <QString>
#include <QTranslator>

namespace
{

// One translator for the whole process, installed at most once.
QTranslator *englishTranslator()
{
    static QTranslator translator;
    return &translator;
}

bool installed = false;

} // namespace

namespace CoreTexts
{

bool setEnglish(bool english, QString *errorString)
{
    QTranslator *translator = englishTranslator();
    if (!english) {
        if (installed)
            QCoreApplication::removeTranslator(translator);
        installed = false;
        return true;
    }
    if (installed)
        return true;
    // Removing the translator does not unload it, so a later return to English skips the load;
    // after a failed load the next call tries again.
    if (translator->isEmpty() && !translator->load(QStringLiteral(":/i18n/vistello_core_en.qm"))) {
        if (errorString)
            *errorString = QStringLiteral("The English translation of the libraries' texts is missing");
        return false;
    }
    installed = QCoreApplication::installTranslator(translator);
    return installed;
}

bool installForLocale(const QLocale &locale, QString *errorString)
{
    return setEnglish(locale.language() != QLocale::French, errorString);
}

} // namespace CoreTexts
