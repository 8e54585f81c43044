/*
 * Runs the page set-up and the contact sheet as blocking calls, each with a dialog that lives on
 * the stack for one use. A hook, when given, takes the place of exec(), so the same path runs
 * without a modal loop. PrintThumbs keeps a fixed order: storage open, settings restored, pages
 * laid out and counted, then preview or print.
 */
#include "printing/widgets/printcommands.h"

#include "printing/contactsheet.h"
#include "printing/pagesetup.h"
#include "printing/widgets/gridprintsource.h"
#include "printing/widgets/pageprintpreview.h"
#include "printing/widgets/printsetuppage.h"
#include "thumbs/stgthumbgrd.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>

#include <cmath>

namespace PrintCommands
{

// Without a screen, or with a resolution that rounds to zero or less, the answer is 96, so the
// result is positive in each case.
int ScreenPpi()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int ppi = screen ? int(std::lround(screen->logicalDotsPerInchX())) : 96;
    return ppi > 0 ? ppi : 96;
}

void PageSetUp(TPrintOptions &options, const QString &storageFileName, const QString &settingsFile, QWidget *parent,
               const SetUpHook &hook)
{
    // Before :: the name PageSetUp is looked up as a namespace or class, not as this function.
    // values changes only on acceptance, and the returned flag tells Run how the dialog ended.
    PageSetUp::Run(settingsFile, options, storageFileName, [&](PageSetUpValues &values) {
        TPrintSetUpPageForm form(parent);
        form.setValues(values);
        const bool accepted = hook ? hook(form) : form.exec() == QDialog::Accepted;
        if (accepted)
            values = form.values();
        return accepted;
    });
}

Outcome PrintThumbs(TStorageThumbGrid &grid, TPrintOptions &options, const QString &settingsFile, bool preview,
                    QWidget *parent, const std::function<void(int page, int count)> &onPageDrawed, QString *error,
                    const PreviewHook &configure, const PreviewHook &showPreview)
{
    if (!grid.Active())
        return Outcome::NoStorage;
    TPagePrintPreviewForm form(parent);
    if (!settingsFile.isEmpty()) {
        QSettings settings(settingsFile, QSettings::IniFormat);
        form.Prn().RestoreSettings(settings);
    }
    form.Prn().Refresh();
    // The pages read the grid while they are shown or printed.
    const GridPrintSource source(grid);
    // error may be null, so the reason goes into a local first.
    QString reason;
    if (!BuildPrintPages(source, options, form.Prn(), ScreenPpi(), onPageDrawed, &reason)) {
        if (error)
            *error = reason;
        return Outcome::CellTooLarge;
    }
    form.setWindowTitle(TPagePrintPreviewForm::tr("Prévisualisation impression"));
    form.pagesChanged();
    // Tested before configure and showPreview, so neither is given a form without pages.
    if (form.Prn().PageCount() == 0)
        return Outcome::NothingToPrint;
    if (configure)
        configure(form);
    if (preview) {
        if (showPreview)
            showPreview(form);
        else
            form.exec();
        return Outcome::Previewed;
    }
    switch (form.PrintAll()) {
    case PagePrinter::PrintResult::Printed:
        return Outcome::Printed;
    case PagePrinter::PrintResult::Cancelled:
        return Outcome::Cancelled;
    case PagePrinter::PrintResult::Failed:
        // Leaves the switch for the shared end below, where the form still exists and its error
        // text can be read.
        break;
    }
    if (error)
        *error = form.Prn().errorString();
    return Outcome::Failed;
}

} // namespace PrintCommands
