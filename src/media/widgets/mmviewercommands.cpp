/*
 * Brings the open multimedia viewer to the front, or makes one whose messages and texts come from
 * the main window.
 */
#include "media/widgets/mmviewercommands.h"

#include "media/widgets/mmviewermain.h"
#include "ui/windowcontext.h"

namespace MMViewerCommands
{

TMMViewerMainForm *ShowViewer(TMMViewerMainForm *open, WindowContext &window, const QString &folder)
{
    if (open) {
        // Clears the minimised bit alone, so a maximised viewer comes back maximised.
        open->setWindowState((open->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        open->show();
        open->raise();
        open->activateWindow();
        return open;
    }
    TMMViewerServices services;
    // Both functions keep a reference to window, which must therefore outlive the viewer.
    services.messageBox = [&window](QMessageBox::Icon icon, const QString &text) { window.showMessage(icon, text); };
    services.messageText = [&window](const QString &key) { return window.messageText(key); };
    auto *viewer = new TMMViewerMainForm(std::move(services));
    viewer->setWindowTitle(QStringLiteral("Vistello, Multimedia viewer"));
    if (!folder.isEmpty())
        viewer->setFolder(folder);
    viewer->show();
    return viewer;
}

} // namespace MMViewerCommands
