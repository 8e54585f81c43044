#pragma once

#include <QLocale>
#include <QString>

/**
 * The run-time language of every window. Window texts are French in the code;
 * English is an installed translator (compiled from the English .ts into the
 * resource under ":/i18n"). Installing or removing it makes Qt send
 * QEvent::LanguageChange to every widget, which each form answers by setting
 * its texts again.
 */
namespace AppLanguage
{

enum class Language { French, English };

/// French on a French system locale, English otherwise.
Language defaultFor(const QLocale &locale);

/// Switches the translator; false (with the reason) when the English
/// translation cannot be loaded, the language then stays as it was.
[[nodiscard]] bool setLanguage(Language language, QString *errorString = nullptr);

Language current();

/// The name of a language as its menu item shows it ("Français", "English").
QString displayName(Language language);

} // namespace AppLanguage
