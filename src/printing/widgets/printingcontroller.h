#pragma once

#include "printing/widgets/gridprintsource.h"
#include "printing/widgets/printcommands.h"

#include <QObject>
#include <QString>

#include <functional>

class WindowContext;
class TStorageThumbGrid;

/**
 * The main window's printing commands: Mise en page, Prévisualisation de
 * l'impression and Imprimer vignettes on the grid that last had the focus.
 * Holds the print options of every grid (the grids' PrintOptions), runs
 * each print as a Working operation of the window, shows the progress of
 * the pages being laid out in the status bar and the gauge, and reports
 * the outcome in the window's message boxes. The page printer's settings
 * live in the window's settings file.
 */
class PrintingController : public QObject
{
    Q_OBJECT
public:
    PrintingController(WindowContext &context, const QString &settingsFile, QObject *parent = nullptr);

    /** The print options of grid, made on first use. */
    TPrintOptions &PrintOptions(TStorageThumbGrid *grid) { return m_options.PrintOptions(grid); }

    /** Sets the status bar's gauge: its panel's width and its position in percent. */
    std::function<void(int width, int percent)> gauge;
    /** Stand in for the modal dialogs (tests). */
    PrintCommands::SetUpHook setUpHook;
    PrintCommands::PreviewHook previewConfigure;
    PrintCommands::PreviewHook previewHook;

public slots:
    void MenuItemPageSetUpClick();
    /** preview: the preview window; otherwise straight to the printer. */
    void MenuItemPrintThumbClick(bool preview);

private:
    void StorageThumbGrid1PageDrawed(int NumPageDrawed, int PageCountToDraw);

    WindowContext &m_context;
    QString m_settingsFile;
    GridPrintOptions m_options;
};
