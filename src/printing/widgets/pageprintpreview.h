#pragma once

#include "printing/pageprinter.h"
#include "printing/printpreview.h"

#include <QDialog>

#include <functional>

class PreviewView;
class QActionGroup;
class QMenu;
class QPrinter;
class QStatusBar;
class QToolBar;
class QToolButton;

/**
 * The print preview window: owns the page printer (Prn()) that the print
 * commands fill, shows its pages one at a time (PreviewView) with a zoom
 * menu, the hand and zoom tools, the previous and next page buttons and
 * the status text "page / pages - Zoom: n%", and prints every page through
 * the desktop's print dialog with a progress dialog that can cancel.
 */
class TPagePrintPreviewForm : public QDialog
{
    Q_OBJECT
public:
    explicit TPagePrintPreviewForm(QWidget *parent = nullptr);
    ~TPagePrintPreviewForm() override;

    PagePrinter &Prn() { return m_printer; }
    PrintPreviewState &State() { return m_state; }

    /** After the page printer's document changed: shows the first page and sets the buttons. */
    void pagesChanged();
    /** Refreshes the status bar's text. */
    void UpdateStatus();

    /**
     * Prints every page: asks for the printer with the desktop's print dialog
     * (printerChooser), then prints with a progress dialog. Cancelled when
     * the user leaves either dialog with Cancel.
     */
    PagePrinter::PrintResult PrintAll();
    /** Asks for the printer; a print dialog unless replaced (tests choose a PDF file without one). */
    std::function<bool(QPrinter &printer)> printerChooser;
    /** Shows an information message; a message box unless replaced. */
    std::function<void(const QString &text)> messageHandler;

    QToolBar *ToolBar;
    QToolButton *ToolbarButton971;
    QToolButton *ToolbarButton974;
    QMenu *pmnScale;
    QToolButton *ToolbarButtonPrevPage;
    QToolButton *ToolbarButtonNextPage;
    QToolButton *HandCursorBut;
    QToolButton *ZoomCursorBut;
    QStatusBar *StatusBar1;
    PreviewView *PrnView;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private slots:
    void ToolbarButton971Click();
    void ToolbarButtonPrevPageClick();
    void ToolbarButtonNextPageClick();
    void ZoomCursorButClick();
    void mni200Click(QAction *action);
    void viewChanged();

private:
    void retranslate();
    void updateButtons();
    void showMessage(const QString &text);

    PagePrinter m_printer;
    PrintPreviewState m_state;
    QActionGroup *m_zoomGroup;
};
