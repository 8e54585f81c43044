// Printing in the main window: the slots of the page set-up and print
// commands, which hand the work to PrintingController.

#include "app/mainbrowser.h"

#include "printing/widgets/printingcontroller.h"

#include <QAction>

void TMainBrowserForm::createPrinting()
{
    // A read-only program folder keeps no settings: the page set-up then
    // lasts as long as the dialog.
    m_printing = new PrintingController(
        *this, m_environment.paths.writable ? m_environment.paths.settingsFile : QString(), this);
    m_printing->gauge = [this](int width, int percent) {
        setGaugeWidth(width);
        setGaugePosition(percent);
    };
}

void TMainBrowserForm::MenuItemPageSetUpClick()
{
    m_printing->MenuItemPageSetUpClick();
}

void TMainBrowserForm::MenuItemPrintThumbClick()
{
    m_printing->MenuItemPrintThumbClick(sender() == command("MenuItemPrintPreviewThumb"));
}
