// Batch conversion and quick retouch in the main window: the two slots,
// which hand the work to BatchCommands.

#include "app/mainbrowser.h"
#include "app/mainbrowserui.h"

#include "batch/widgets/batchcommands.h"

#include <QLabel>

// Builds the batch controller and lends it three callbacks into this window; the two menu slots
// then only forward to it, so it has to exist before either runs.
void TMainBrowserForm::createBatch()
{
    m_batch = new BatchCommands(*this, ui->StatusGauge, this);
    m_batch->imageFileOfThumb = [this](TStorageThumbGrid *grid, int index, bool report, bool check) {
        return GetImageFileOfThumb(grid, index, report, check);
    };
    m_batch->reopenFolder = [this](const QString &folder) {
        // The flag goes first because OpenFolder has no parameter for it; -1 means no catalogue
        // entry is named.
        setForceReopen(true);
        OpenFolder(folder, -1);
    };
    m_batch->showInImagePane = [this](const QImage &picture) {
        // A hidden pane keeps its old picture.
        if (!ui->SplitterPanelPgImage->isVisible())
            return;
        ui->PGImage1->setPixmap(
            QPixmap::fromImage(picture).scaled(ui->PGImage1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    };
}

void TMainBrowserForm::MenuItemBatchClick()
{
    m_batch->MenuItemBatchClick();
}

void TMainBrowserForm::MenuItemQuickRetouchClick()
{
    m_batch->MenuItemQuickRetouchClick();
}
