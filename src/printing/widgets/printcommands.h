#pragma once

#include "printing/printoptions.h"

#include <QString>

#include <functional>

class QWidget;
class TPagePrintPreviewForm;
class TPrintSetUpPageForm;
class TStorageThumbGrid;

/**
 * The window's two printing commands over a storage grid, without the
 * window: the page set-up, and the preview or direct print of the grid's
 * contact sheet. The window holds its busy state around them and shows
 * the messages of the outcome; the page printer's settings come from, and
 * for the set-up go back to, the window's settings file.
 */
namespace PrintCommands
{
/** Stands for the modal showing of a dialog (tests); true for OK. */
using SetUpHook = std::function<bool(TPrintSetUpPageForm &form)>;
/** Stands for the modal showing of the preview, or configures it before it is shown (tests). */
using PreviewHook = std::function<void(TPagePrintPreviewForm &form)>;

/**
 * Restores the page printer from the settings file, shows the set-up with
 * the grid's options (the title defaulting to the storage file), writes the
 * values back on OK and saves the page printer's settings in either case.
 */
void PageSetUp(TPrintOptions &options, const QString &storageFileName, const QString &settingsFile, QWidget *parent,
               const SetUpHook &hook = {});

enum class Outcome {
    NoStorage, // the grid has no storage file open: nothing was done
    NothingToPrint, // no page came out
    CellTooLarge, // a thumbnail cell does not fit the page; the reason in *error
    Previewed,
    Printed,
    Cancelled, // the print dialog or the progress was cancelled
    Failed, // the printer refused; the reason in *error
};

/**
 * Builds the contact sheet of grid into a preview window's page printer
 * (restored from the settings file, never saved back) and either shows the
 * preview modally or prints every page at once. onPageDrawed is told of
 * each page as it is laid out. configure, when given, is called with the
 * window before it is shown or printed; showPreview stands for the modal
 * showing.
 */
Outcome PrintThumbs(TStorageThumbGrid &grid, TPrintOptions &options, const QString &settingsFile, bool preview,
                    QWidget *parent, const std::function<void(int page, int count)> &onPageDrawed, QString *error,
                    const PreviewHook &configure = {}, const PreviewHook &showPreview = {});

/** The screen's pixels per inch that screen lengths are converted from. */
int ScreenPpi();
} // namespace PrintCommands
