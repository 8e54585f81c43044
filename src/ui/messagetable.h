#pragma once

#include <QString>
#include <QStringList>

/**
 * The main window's message table: every user message of the main window and
 * of the commands it runs is named by a key. The French text is the source
 * text (context "MultiStrings", the key as disambiguation); the English text
 * comes from the installed translator, so the texts follow the run-time
 * language switch without any code of their own.
 */
namespace MessageTable
{

/// The text of Key in the current language; the French text when the current
/// language has none; an empty string for a key that does not exist.
QString text(const QString &key);

/// The French text of Key, whatever the current language; empty for an unknown key.
QString frenchText(const QString &key);

/// Every key of the table, in table order.
QStringList keys();

} // namespace MessageTable
