#pragma once

#include "printing/pageprinter.h"
#include "printing/printoptions.h"

#include <QFont>
#include <QLocale>
#include <QString>

#include <functional>

/**
 * What the page set-up dialog shows and edits: the title with its font,
 * the four margins as the user types them, the unit, the orientation, the
 * paper and the two choices of the contact sheet. The dialog is a form over these
 * values; the rules of filling and writing them back live here.
 */
struct PageSetUpValues {
    QString title;
    QFont titleFont;
    QString marginLeft;
    QString marginTop;
    QString marginRight;
    QString marginBottom;
    TMeasureUnit unit = TMeasureUnit::muInches;
    TPrinterOrientation orientation = TPrinterOrientation::poPortrait;
    /** The paper, chosen in the printer set-up dialog the page set-up opens. */
    QPageSize paper = PagePrinter::DefaultPageSize();
    bool printIndex = false;
    bool maxColumns = true;
};

namespace PageSetUp
{
/**
 * The dialog's values: the grid's page title or, when it has none, the
 * storage file's full path; the page printer's title font, margins (in the
 * locale's notation), unit and orientation; the grid's index and columns
 * choices.
 */
PageSetUpValues Read(const PagePrinter &printer, const TPrintOptions &options, const QString &storageFileName,
                     const QLocale &locale = QLocale());

/**
 * Writes accepted values back in the dialog's order: title, title font,
 * the margins left, top, right, bottom, then unit, orientation, index and
 * columns (the paper with the orientation), and refreshes the page printer. The margins are set before the
 * unit, so typed numbers count in the unit the dialog opened with and the
 * unit change then converts them. A margin that is not a number stops the
 * writing there, silently: what was written before it stays, the rest is
 * left as it was, and the page printer is not refreshed. Returns whether
 * every value was written.
 */
bool Write(const PageSetUpValues &values, PagePrinter &printer, TPrintOptions &options,
           const QLocale &locale = QLocale());

/**
 * One use of the page set-up command: restores the page printer's
 * settings from the settings file, lets dialog edit the values (true for
 * OK), writes them back on OK, and saves the settings in either case.
 * With no settings file (a read-only program folder) nothing is kept.
 */
void Run(const QString &settingsFile, TPrintOptions &options, const QString &storageFileName,
         const std::function<bool(PageSetUpValues &values)> &dialog);
} // namespace PageSetUp
