#pragma once

#include <QString>

/**
 * The editor window's message table: every message of the editor is named
 * by a key. The French text is the source text (context
 * "CalbrunMultiStrings", the key as disambiguation) and the installed
 * translator gives the English one, so the texts follow the language switch.
 */
namespace CalbrunMessages
{

/** The text of key in the current language; empty for a key that does not exist. */
QString text(const QString &key);
/** The English text of key, as the translation catalogue is to hold it. */
QString englishText(const QString &key);

} // namespace CalbrunMessages
