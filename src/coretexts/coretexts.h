#pragma once

class QLocale;
class QString;

/**
 * The language of the texts that the libraries below the windows return
 * (error messages of the compound file, the storage and the picture layer,
 * reports of the command-line tool). They are French in the code; English
 * comes from a translator that this module installs.
 */
namespace CoreTexts
{

/** Installs (english) or removes the English translation of the libraries' texts. */
[[nodiscard]] bool setEnglish(bool english, QString *errorString = nullptr);

/** French for a French locale, English for every other one. */
[[nodiscard]] bool installForLocale(const QLocale &locale, QString *errorString = nullptr);

} // namespace CoreTexts
