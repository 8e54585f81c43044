// The disk scan of the main window: every folder below the chosen ones
// opened in turn, the catalogue tree rebuilt once at the end.

#include "app/mainbrowser.h"
#include "app/mainbrowser_p.h"
#include "app/mainbrowserui.h"

#include "browse/widgets/dlgdir.h"
#include "browse/catalogue.h"
#include "browse/scanfolders.h"
#include "browse/scanwalk.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QTreeView>

#include <exception>
#include <memory>
#include <utility>

// ---- Disk scan ---------------------------------------------------------------------

bool TMainBrowserForm::chooseScanFolders(QStringList *chosen)
{
    if (scanChooser)
        return scanChooser(m_lastScanDir, chosen);
    TFormDlgDir chooser(this);
    chooser.setWindowTitle(MessageText(QStringLiteral("ChooseDiskToScan")));
    if (!m_lastScanDir.isEmpty())
        chooser.setStartFolder(m_lastScanDir);
    if (chooser.exec() != QDialog::Accepted)
        return false;
    const QStringList selected = chooser.selectedPaths();
    *chosen = selected.isEmpty() ? QStringList{chooser.currentFolder()} : selected;
    return true;
}

void TMainBrowserForm::Scannerundisque1Click()
{
    // One long operation at a time.
    if (m_operations.running())
        return;
    m_foldersScanned = 0;
    QStringList chosen;
    if (!chooseScanFolders(&chosen))
        return;
    QStringList startFolders;
    for (const QString &folder : std::as_const(chosen)) {
        if (folder.isEmpty())
            continue;
        startFolders.append(folder);
        m_lastScanDir = folder;
    }
    if (startFolders.isEmpty()) {
        showMessage(QMessageBox::Warning,
                    MessageText(QStringLiteral("Error")) + QStringLiteral(" ! \r\n")
                        + MessageText(QStringLiteral("NoDirSelected")));
        return;
    }

    Browse::ScanWalk walk(startFolders);
    m_lastFolderWithImages.clear();
    m_filesFound = 0;
    auto scan = std::make_unique<LongOperation>(m_operations, LongOperations::BatchUpdate, m_activeGrid);
    if (!scan->started())
        return;
    showPanelInfo(MessageText(QStringLiteral("EscapeToCancel")) + u' ' + MessageText(QStringLiteral("MinusToSkip")));
    const bool folderPaneShown = !ui->SplitterPanelDirectory->isHidden();
    ui->SplitterPanelDirectory->hide();
    try {
        m_scanWalk = &walk;
        QString folder;
        while (walk.next(&folder))
            DirEnumerator1ChangeDirectory(folder);
        m_scanWalk = nullptr;
        const QString crlf = QStringLiteral("\r\n");
        if (!m_operations.closePending())
            showMessage(QMessageBox::Information,
                        MessageText(QStringLiteral("EndSearch")) + crlf + QString::number(m_foldersScanned) + u' '
                            + MessageText(QStringLiteral("FoldersScanned")) + crlf + QString::number(m_filesFound)
                            + u' ' + MessageText(QStringLiteral("Founded")));
    } catch (const std::exception &e) {
        qCWarning(lcMainBrowser) << "disk scan:" << e.what();
    }
    m_scanWalk = nullptr;
    hidePanelInfo();
    const bool closing = m_operations.closePending();
    scan.reset(); // closes the window now when it was closed during the scan
    SaveListFiles();
    m_unsavedCatalogueChanges = 0;
    BuildHistoryTree();
    ui->SplitterPanelDirectory->setVisible(folderPaneShown);
    UpdateControlsEnabled();
    if (closing)
        return;

    // The last folder with images is shown once the flags are clear, so
    // that the trees accept it.
    if (!m_lastFolderWithImages.isEmpty()) {
        const QModelIndex index = ui->ShellModel->index(Browse::withFinalSlash(m_lastFolderWithImages).chopped(1));
        if (index.isValid()) {
            const QSignalBlocker blocker(ui->PTShellTree1->selectionModel());
            ui->PTShellTree1->setCurrentIndex(index);
            ui->PTShellTree1->scrollTo(index);
        }
        m_forceReopen = true;
        OpenFolder(m_lastFolderWithImages, -1);
    }
}

void TMainBrowserForm::DirEnumerator1ChangeDirectory(const QString &Dir)
{
    setStatusText(1, Dir);
    ++m_foldersScanned;
    if (scanFolderHook)
        scanFolderHook(Dir);
    QCoreApplication::processEvents();
    if (m_operations.takeKeyRequest()) {
        if (!m_operations.skipFolder() && m_scanWalk)
            m_scanWalk->requestStop();
    }
    // After Escape nothing more is opened, not even the folder just given.
    if (m_scanWalk && m_scanWalk->stopRequested())
        return;
    // Most folders of a disk hold no pictures: those are passed over without
    // asking their disk, as the command-line scan does.
    if (!Browse::folderMayHoldThumbnails(Browse::withFinalSlash(Dir)))
        return;
    try {
        m_forceReopen = true; // a folder met twice (nested start folders) is opened each time
        OpenFolder(Browse::withFinalSlash(Dir), -1);
    } catch (const std::exception &e) {
        qCWarning(lcMainBrowser) << "disk scan:" << Dir << e.what();
    }
    // Only what this folder's opening left in the grid counts.
    const bool opened = m_currentPath == Browse::withFinalSlash(Dir) && m_activeGrid->Active();
    const int records = opened ? m_activeGrid->Limit() : 0;
    m_filesFound += records;
    if (records > 0)
        m_lastFolderWithImages = Dir;
}
