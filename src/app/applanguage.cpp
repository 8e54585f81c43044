#include "app/applanguage.h"

#include <QCoreApplication>
#include <QTranslator>

namespace
{

// One translator for the whole process: windows of every folder share it.
QTranslator *englishTranslator()
{
    static QTranslator translator;
    return &translator;
}

AppLanguage::Language currentLanguage = AppLanguage::Language::French;

} // namespace

namespace AppLanguage
{

Language defaultFor(const QLocale &locale)
{
    return locale.language() == QLocale::French ? Language::French : Language::English;
}

bool setLanguage(Language language, QString *errorString)
{
    if (language == currentLanguage)
        return true;
    QTranslator *translator = englishTranslator();
    if (language == Language::English) {
        if (translator->isEmpty() && !translator->load(QStringLiteral(":/i18n/vistello_en.qm"))) {
            if (errorString)
                *errorString = QStringLiteral("The English translation is missing from the program's resources");
            return false;
        }
        QCoreApplication::installTranslator(translator);
    } else {
        QCoreApplication::removeTranslator(translator);
    }
    currentLanguage = language;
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
