/*
 * Runs two commands on the active thumbnail grid through function members that the window
 * supplies. The batch command turns the selection into a list of paths, hands it to the batch
 * window and afterwards shows the folder again. The retouch command lets the filter assistant edit
 * the focused picture and saves the result over the same file. Both do nothing without a grid or
 * without imageFileOfThumb, which has to be set before they are called.
 */
#include "batch/widgets/batchcommands.h"

#include "batch/widgets/batchform.h"
#include "fileops/widgets/gridchangetarget.h"
#include "imaging/kovexgraphic.h"
#include "picturetools/widgets/filterassistant.h"
#include "thumbs/stgthumbgrd.h"
#include "ui/windowcontext.h"

#include <QDir>

BatchCommands::BatchCommands(WindowContext &window, QProgressBar *gauge, QObject *parent)
    : QObject(parent), m_window(window), m_gauge(gauge)
{
    runBatchForm = [](TBatchForm &form) { form.exec(); };
    runAssistant = [](PictureTools::TFilterAssistantForm &form) { return form.exec() == QDialog::Accepted; };
}

void BatchCommands::MenuItemBatchClick()
{
    TStorageThumbGrid *grid = m_window.activeGrid();
    if (!grid || !imageFileOfThumb)
        return;
    QStringList files;
    const int records = grid->ThumbCount();
    for (int i = 0; i < records; ++i) {
        if (!grid->Selected(i))
            continue;
        const QString file = imageFileOfThumb(grid, i, false, true);
        // Thumbnails without a path are passed over silently; the message below appears only when
        // no path at all is left.
        if (!file.isEmpty())
            files.append(file);
    }
    if (files.isEmpty()) {
        m_window.showMessage(QMessageBox::Critical,
                             m_window.messageText(QStringLiteral("SelectedFilesNotPresent")) + u'!');
        return;
    }
    const QString folder = grid->SearchDirectory();
    // Set before the form is made, because its file page lists the current folder while it is
    // being built.
    if (!folder.isEmpty())
        QDir::setCurrent(folder);
    {
        // The inner scope destroys the form before the folder is shown again. The folder is
        // reopened whether or not anything was converted.
        TBatchForm form(m_window.dialogParent());
        form.setFilesFromGrid(files);
        runBatchForm(form);
    }
    if (reopenFolder && !folder.isEmpty())
        reopenFolder(folder);
}

void BatchCommands::MenuItemQuickRetouchClick()
{
    TStorageThumbGrid *grid = m_window.activeGrid();
    if (!grid || !imageFileOfThumb)
        return;
    const int index = grid->Focus();
    const QString file = imageFileOfThumb(grid, index, true, true);
    if (file.isEmpty())
        return;
    PictureTools::TFilterAssistantForm assistant(m_window.dialogParent());
    assistant.setStartFileName(file);
    // Leaving the assistant without accepting changes neither the file nor the thumbnail.
    if (!runAssistant(assistant))
        return;
    QString error;
    if (!KovexGraphic::SaveGraphicToFile(assistant.picture().toPicture(), file, &error))
        m_window.showMessage(QMessageBox::Critical,
                             m_window.messageText(QStringLiteral("CannotWriteFile")) + QStringLiteral("!\r\n")
                                 + m_window.messageText(QStringLiteral("VerifyDiskOrFileReadOnly")));
    else if (showInImagePane)
        showInImagePane(assistant.picture().image);
    // The thumbnail is made again from the file, written or not.
    FileOps::remakeRewrittenThumbnail(m_window, m_gauge, *grid, index, file);
}
