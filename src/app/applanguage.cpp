/*
 * Switches the process between French and English by exchanging two shared translators and telling
 * CoreTexts to follow. Whatever can fail is done before the installed translators change, so a
 * refused switch leaves the language as it was.
 */
#include "app/applanguage.h"

#include "coretexts/coretexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace
{

// One translator for the whole process: windows of every folder share it.
QTranslator *englishTranslator()
{
    // Installing a translator does not hand it over to the application, so it is static to stay
    // alive while installed.
    static QTranslator translator;
    return &translator;
}

// Qt's own texts (standard buttons of message boxes, dialogs) in French,
// when the desktop has Qt's translations installed; English is Qt's own.
QTranslator *qtFrenchTranslator()
{
    static QTranslator translator;
    return &translator;
}

AppLanguage::Language currentLanguage = AppLanguage::Language::French;
// Needed because currentLanguage already starts as French: without it a first call for French
// would return early and never load Qt's French texts.
bool languageApplied = false;

} // namespace

namespace AppLanguage
{

Language defaultFor(const QLocale &locale)
{
    return locale.language() == QLocale::French ? Language::French : Language::English;
}

bool setLanguage(Language language, QString *errorString)
{
    if (languageApplied && language == currentLanguage)
        return true;
    QTranslator *english = englishTranslator();
    QTranslator *qtFrench = qtFrenchTranslator();
    if (language == Language::English) {
        // A filled translator is kept, so switching back to English does not load the file again.
        if (english->isEmpty() && !english->load(QStringLiteral(":/i18n/vistello_en.qm"))) {
            if (errorString)
                *errorString = QStringLiteral("The English translation is missing from the program's resources");
            return false;
        }
        if (!CoreTexts::setEnglish(true, errorString))
            return false;
        QCoreApplication::removeTranslator(qtFrench);
        QCoreApplication::installTranslator(english);
    } else {
        QCoreApplication::removeTranslator(english);
        (void)CoreTexts::setEnglish(false);
        // A failed load is no error: Qt's own texts then stay English, and the next switch to
        // French tries again.
        if (qtFrench->isEmpty())
            (void)qtFrench->load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        if (!qtFrench->isEmpty())
            QCoreApplication::installTranslator(qtFrench);
    }
    currentLanguage = language;
    languageApplied = true;
    return true;
}

Language current()
{
    return currentLanguage;
}

QString displayName(Language language)
{
    return language == Language::French ? QStringLiteral("Français") : QStringLiteral("English");
}

} // namespace AppLanguage
