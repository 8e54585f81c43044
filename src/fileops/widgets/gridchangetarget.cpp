/*
 * Connects the change-list code to a thumbnail grid and to the main window. GridChangeTarget
 * passes record edits on to the grid, while WindowChangeHost shows the progress in the cursor,
 * gauge, status texts and panel. Both keep state from their opening call (the earlier layout lock,
 * the cursor flag) that the closing call reads back, so beginChanges() and changesStarted() must
 * come before endChanges() and changesFinished(). The last function joins the two for a single
 * picture.
 */
#include "fileops/widgets/gridchangetarget.h"

#include "fileops/changelist.h"
#include "thumbs/stgthumbgrd.h"
#include "ui/windowcontext.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QProgressBar>

#include <stdexcept>

Q_LOGGING_CATEGORY(lcGridChanges, "vistello.fileops.grid")

namespace FileOps
{

ThumbStorage &GridChangeTarget::storage()
{
    return m_grid.Storage();
}

QString GridChangeTarget::browserFileName()
{
    return m_grid.BrowserFileName();
}

bool GridChangeTarget::isSelected(int index) const
{
    // The bound is the number of grid cells, so 4 columns by 3 rows admit 0 to 11. An exception
    // from the grid counts as "not selected", so one odd index does not stop a run of changes.
    try {
        return index >= 0 && index < m_grid.ColCount() * m_grid.RowCount() && m_grid.Selected(index);
    } catch (const std::exception &e) {
        qCDebug(lcGridChanges) << "selection of" << index << e.what();
        return false;
    }
}

void GridChangeTarget::setSelected(int index, bool selected)
{
    try {
        if (index >= 0 && index < m_grid.ColCount() * m_grid.RowCount())
            m_grid.SetSelected(index, selected);
    } catch (const std::exception &e) {
        qCDebug(lcGridChanges) << "selecting" << index << e.what();
    }
}

bool GridChangeTarget::deleteThumbnail(int index)
{
    return m_grid.DeleteThumbnail(index);
}

bool GridChangeTarget::deleteThumbnails(const QList<int> &indices, QList<int> *kept, QStringList *reasons)
{
    return m_grid.DeleteThumbnails(indices, kept, reasons);
}

bool GridChangeTarget::addFileThumbnail(const QString &path, const QStringList &userFields)
{
    // The fields are rebuilt empty for each file, so nothing from the previous record carries
    // over. User fields go in from Categories onwards; missing ones stay empty and those past
    // UserFieldCount are dropped.
    m_grid.RecordFields = QStringList(ThumbRecord::FieldCount, QString());
    for (int i = 0; i < userFields.size() && i < ThumbMaker::UserFieldCount; ++i)
        m_grid.RecordFields[ThumbRecord::Categories + i] = userFields.at(i);
    return m_grid.AddFileThumbnail(path);
}

void GridChangeTarget::beginChanges()
{
    // The earlier state is kept, not assumed unlocked, so a caller that had already locked the
    // layout gets its lock back. A second begin before the end would overwrite it.
    m_wasLocked = m_grid.LayoutLocked();
    m_grid.SetLayoutLocked(true);
}

void GridChangeTarget::endChanges()
{
    m_grid.SetLayoutLocked(m_wasLocked);
    m_grid.SetModified(true);
    m_grid.SetLimit(m_grid.Storage().recordCount());
    m_grid.UpdateLayout();
    m_grid.viewport()->update();
}

void WindowChangeHost::changesStarted(int entries)
{
    Q_UNUSED(entries)
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_cursor = true;
}

void WindowChangeHost::showLongUpdateBanner()
{
    m_window.showPanelInfo(m_window.messageText(QStringLiteral("UpdtStgFile1")) + u' '
                           + m_window.messageText(QStringLiteral("PleaseWait")) + QStringLiteral("..."));
    // The work runs in this thread, so the banner is painted only if events are processed here.
    // User input stays queued, which keeps a click or key from starting another command halfway
    // through the changes.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void WindowChangeHost::replayStarted(int lines)
{
    Q_UNUSED(lines)
    if (m_gauge) {
        m_gauge->setFixedWidth(80);
        m_gauge->setValue(0);
        m_gauge->show();
    }
}

void WindowChangeHost::replayProgress(int percent, const QString &storage)
{
    if (m_gauge)
        m_gauge->setValue(percent);
    m_window.setStatusText(1, m_window.messageText(QStringLiteral("UpdateOf")) + u' ' + storage);
    m_window.setStatusText(2, m_window.messageText(QStringLiteral("PleaseWait")) + QStringLiteral("..."));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void WindowChangeHost::changesFinished()
{
    if (m_gauge)
        m_gauge->hide();
    m_window.setStatusText(1, QString());
    m_window.setStatusText(2, QString());
    m_window.hidePanelInfo();
    // Qt stacks override cursors, so one is popped only if this object pushed it; otherwise
    // another caller's cursor would go.
    if (m_cursor)
        QGuiApplication::restoreOverrideCursor();
    m_cursor = false;
}

void WindowChangeHost::beep()
{
    QApplication::beep();
}

void remakeRewrittenThumbnail(WindowContext &window, QProgressBar *gauge, TStorageThumbGrid &grid, int index,
                              const QString &file)
{
    GridChangeTarget target(grid);
    ChangeList changes;
    // A list of one entry takes the same path as a long run of changes.
    changes.add(grid.BrowserFileName(), index, ChangeCode::Rewritten, file);
    ThumbMakingOptions making;
    making.thumbSizeCreation = grid.ThumbSizeCreation();
    making.thumbStoreExt = grid.ThumbStoreExt().toLower();
    making.thumb256Colors = grid.Thumb256Colors();
    making.jobs = 1;
    StorageSourceOpener opener(making);
    WindowChangeHost host(window, gauge);
    ApplyChangeList(target, changes, &opener, &host);
}

} // namespace FileOps
