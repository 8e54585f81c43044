/*
 * Joins the printing commands of the menu to PrintCommands, supplying the active grid, its options
 * and the window's status bar and message boxes. A print runs from start to end inside one slot:
 * the operation is taken, PrintThumbs lays out the pages and calls back with the progress, and the
 * outcome becomes a message or silence. The set-up and the print take the options from the same
 * store, so what one writes the other reads.
 */
#include "printing/widgets/printingcontroller.h"

#include "printing/widgets/pageprintpreview.h"
#include "thumbs/stgthumbgrd.h"
#include "ui/longoperation.h"
#include "ui/windowcontext.h"

#include <cmath>

// The context is kept by reference and must outlive the controller.
PrintingController::PrintingController(WindowContext &context, const QString &settingsFile, QObject *parent)
    : QObject(parent), m_context(context), m_settingsFile(settingsFile)
{
}

void PrintingController::MenuItemPageSetUpClick()
{
    TStorageThumbGrid *grid = m_context.activeGrid();
    if (!grid)
        return;
    // A grid without an open storage is accepted here and passes an empty file name; printing, in
    // contrast, returns at once for such a grid.
    PrintCommands::PageSetUp(PrintOptions(grid), grid->Active() ? grid->Storage().path() : QString(), m_settingsFile,
                             m_context.dialogParent(), setUpHook);
}

void PrintingController::StorageThumbGrid1PageDrawed(int NumPageDrawed, int PageCountToDraw)
{
    // An unset gauge is skipped, as calling an empty std::function throws. The share is rounded
    // with ties to even in the default rounding mode: page 1 of 8 is 12.5 and shows 12. max()
    // keeps a count of 0 from dividing by zero.
    if (gauge)
        gauge(100, int(std::nearbyint(NumPageDrawed * 100.0 / std::max(1, PageCountToDraw))));
    m_context.setStatusText(1,
                            m_context.messageText(QStringLiteral("BuildingPrintPage")) + QStringLiteral(": ")
                                + QString::number(NumPageDrawed) + u' ' + m_context.messageText(QStringLiteral("Of"))
                                + u' ' + QString::number(PageCountToDraw));
    m_context.setStatusText(2, m_context.messageText(QStringLiteral("PleaseWait")) + QStringLiteral("..."));
    // The last page clears both texts here; the end of the print command clears the gauge only.
    if (NumPageDrawed >= PageCountToDraw) {
        if (gauge)
            gauge(0, 0);
        m_context.setStatusText(1, QString());
        m_context.setStatusText(2, QString());
    }
}

void PrintingController::MenuItemPrintThumbClick(bool preview)
{
    TStorageThumbGrid *grid = m_context.activeGrid();
    if (!grid || !grid->Active())
        return;
    // The grid is read while the pages are laid out and while they are shown
    // or printed: the window keeps its hands off it till the end.
    LongOperation operation(m_context.operations(), LongOperations::Working, grid);
    if (!operation.started())
        return;
    QString error;
    // The window's message handler is set first, so previewConfigure can still replace it.
    const auto configure = [this](TPagePrintPreviewForm &form) {
        form.messageHandler = [this](const QString &text) { m_context.showMessage(QMessageBox::Information, text); };
        if (previewConfigure)
            previewConfigure(form);
    };
    const PrintCommands::Outcome outcome = PrintCommands::PrintThumbs(
        *grid, PrintOptions(grid), m_settingsFile, preview, m_context.dialogParent(),
        [this](int page, int count) { StorageThumbGrid1PageDrawed(page, count); }, &error, configure, previewHook);
    switch (outcome) {
    case PrintCommands::Outcome::NothingToPrint:
        m_context.showMessage(QMessageBox::Information,
                              m_context.messageText(QStringLiteral("NothingToPrint")) + QStringLiteral(" !"));
        break;
    case PrintCommands::Outcome::CellTooLarge:
    case PrintCommands::Outcome::Failed:
        m_context.showMessage(QMessageBox::Warning, error);
        break;
    case PrintCommands::Outcome::NoStorage:
    case PrintCommands::Outcome::Previewed:
    case PrintCommands::Outcome::Printed:
    case PrintCommands::Outcome::Cancelled: // a cancelled direct print says nothing
        break;
    }
    // A page count that the layout never reached (nothing to print) leaves no gauge behind.
    if (gauge)
        gauge(0, 0);
}
