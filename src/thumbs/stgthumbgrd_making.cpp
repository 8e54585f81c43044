#include "thumbs/stgthumbgrd.h"

#include "thumbs/storageopener.h"
#include "util/waitcursor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QScopedValueRollback>

#include <exception>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcStgGrid)

// Making thumbnails from image files: the grid's side of a ThumbMaker, which
// holds the algorithms. The grid lays out, paints, selects the new thumbnail
// and serves its window between thumbnails.

/**
 * Shows a ThumbMaker's work in the grid.
 *
 * Every new thumbnail is selected (the grid follows the work), but the window
 * is served, and the view scrolled to the newest thumbnail, at most once a
 * frame (MakingFrameInterval()): painting the grid and sending it to the
 * display after each thumbnail made a folder many times slower than making
 * its thumbnails. Only the cells that changed are repainted.
 *
 * A scroll or a click of the user while thumbnails are made is honoured: the
 * grid stops following the work, until the user selects the newest thumbnail
 * or scrolls back to it after it had left the view.
 */
class GridThumbMakerHost : public ThumbMakerHost
{
public:
    explicit GridThumbMakerHost(TStorageThumbGrid &grid) : m_grid(grid) { }

    void setLimit(int limit) override { m_grid.SetLimit(limit); }
    void setLayoutLocked(bool locked) override { m_grid.m_layoutLocked = locked; }
    bool layoutLocked() const override { return m_grid.m_layoutLocked; }
    void updateLayout() override { m_grid.UpdateLayout(); }
    void repaint(bool immediate) override
    {
        if (immediate)
            m_grid.viewport()->repaint();
        else
            m_grid.viewport()->update();
    }
    void thumbAdded(int index, const QString &fileName, const QString &dateText, bool valid) override
    {
        Q_UNUSED(index)
        emit m_grid.OnThumbAdded(fileName, dateText, valid);
    }
    bool deleteThumbnail(ThumbStorage &storage, int index) override
    {
        Q_UNUSED(storage)
        return m_grid.DeleteThumbnail(index);
    }
    void deleteThumbnails(ThumbStorage &storage, const QList<int> &indices) override
    {
        Q_UNUSED(storage)
        static_cast<void>(m_grid.DeleteThumbnails(indices));
    }
    // A stream written under a name a picture was cached for must be decoded again.
    void streamWritten(const QString &streamName) override { m_grid.pictureCache().removeStream(streamName); }
    void selectThumb(int index) override
    {
        if (m_newest < 0) {
            // Where the view and the current cell stand as the first thumbnail comes.
            m_ownFocus = m_grid.Focus();
            m_ownTop = m_grid.FirstVisibleRow();
        }
        noticeUser();
        m_newest = index;
        if (!m_following)
            return;
        try {
            m_grid.selectMade(index);
        } catch (const std::exception &e) {
            qCDebug(lcStgGrid) << "selecting thumbnail" << index << "while making thumbnails:" << e.what();
        }
        m_ownFocus = m_grid.Focus();
    }
    void processEvents() override
    {
        QElapsedTimer &frame = lastServed();
        if (frame.isValid() && frame.elapsed() < m_grid.m_makingFrameInterval)
            return;
        noticeUser();
        showNewest();
        QCoreApplication::processEvents();
        noticeUser();
        frame.start();
    }
    /** After the loops: the view ends on the newest thumbnail unless the user took it elsewhere. */
    void finish()
    {
        noticeUser();
        showNewest();
    }
    bool takeUserAbort() override
    {
        if (!m_grid.m_userAbort)
            return false;
        m_grid.m_userAbort = false;
        return true;
    }
    void clearUserAbort() override { m_grid.m_userAbort = false; }
    void showError(const QString &text) override
    {
        // A message is read with the ordinary pointer, not the hourglass.
        const bool waiting = QGuiApplication::overrideCursor() != nullptr;
        if (waiting)
            QGuiApplication::restoreOverrideCursor();
        m_grid.showError(text);
        if (waiting)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }

private:
    bool newestInView() const
    {
        const int cols = std::max(1, m_grid.ColCount());
        return m_newest >= 0 && !m_grid.CellBounds(m_newest % cols, m_newest / cols).isEmpty();
    }

    // Whether the user moved the current cell or the view since the grid last did.
    void noticeUser()
    {
        if (m_newest < 0)
            return;
        if (m_following) {
            if (m_grid.Focus() != m_ownFocus || m_grid.FirstVisibleRow() != m_ownTop) {
                m_following = false;
                m_newestLeft = !newestInView();
            }
            return;
        }
        const bool inView = newestInView();
        if (m_grid.Focus() == m_newest || (m_newestLeft && inView)) {
            m_following = true;
            m_ownFocus = m_grid.Focus();
            m_ownTop = m_grid.FirstVisibleRow();
        } else if (!inView) {
            m_newestLeft = true;
        }
    }

    void showNewest()
    {
        if (!m_following || m_newest < 0)
            return;
        const int cols = std::max(1, m_grid.ColCount());
        if (m_newest < cols * m_grid.RowCount())
            m_grid.ScrollIntoView(m_newest % cols, m_newest / cols);
        m_ownTop = m_grid.FirstVisibleRow();
    }

    TStorageThumbGrid &m_grid;
    // Since the window was last served by any making: a disk scan opens
    // thousands of folders of one picture, each a making of its own.
    static QElapsedTimer &lastServed()
    {
        static QElapsedTimer served;
        return served;
    }
    int m_newest = -1; // the thumbnail made last
    bool m_following = true;
    bool m_newestLeft = false; // the newest thumbnail was out of view since the user stopped the following
    int m_ownFocus = -1; // the current cell and first row as the grid left them
    int m_ownTop = -1;
};

std::pair<int, int> TStorageThumbGrid::visibleIndexes() const
{
    const int cols = ColCount();
    if (cols <= 0 || RowCount() <= 0)
        return {0, 0};
    const int firstRow = FirstVisibleRow();
    int row = firstRow;
    while (row < RowCount() && !CellBounds(FirstVisibleCol(), row).isEmpty())
        ++row;
    return {firstRow * cols, row * cols};
}

void TStorageThumbGrid::repaintIndexes(int from, int to)
{
    const int cols = ColCount();
    if (cols <= 0)
        return;
    const auto [first, last] = visibleIndexes();
    for (int index = std::max(from, first); index < std::min(to, last); ++index)
        RepaintCell(index % cols, index / cols);
}

void TStorageThumbGrid::selectMade(int index)
{
    const int cols = ColCount();
    if (index < 0 || cols <= 0 || index >= cols * RowCount())
        return;
    const auto [first, last] = visibleIndexes();
    const int end = std::min(last, m_selection.cellCount());
    std::vector<bool> before;
    for (int i = first; i < end; ++i)
        before.push_back(m_selection.isSelected(i));
    if (!SelectCell(index % cols, index / cols))
        return;
    {
        QScopedValueRollback lock(m_selectLock, m_selectLock + 1);
        MoveCurrentCell(index % cols, index / cols, true, false);
    }
    for (int i = first; i < end; ++i) {
        if (m_selection.isSelected(i) != before[std::size_t(i - first)])
            RepaintCell(i % cols, i / cols);
    }
}

ThumbMakingOptions TStorageThumbGrid::makingOptions() const
{
    ThumbMakingOptions options;
    options.thumbSizeCreation = m_thumbSizeCreation;
    options.thumbStoreExt = m_thumbStoreExt.toLower();
    options.thumb256Colors = m_thumb256Colors;
    options.volumeName = m_volumeName;
    options.driveType = m_driveType;
    options.diskSerial = m_diskSerial;
    options.jobs = m_thumbMakingJobs;
    return options;
}

bool TStorageThumbGrid::openStorage(TPerformOperation operation)
{
    StorageOpener::Request request;
    request.path = m_browserFileName;
    request.folder = m_folderStorage ? m_searchDirectory : QString();
    request.operation = operation;
    request.readOnly = m_openReadOnly;
    request.sortedRecords = m_folderListsSorted;
    request.folderFiles = m_folderFiles;
    request.folderFileDates = m_folderFileDates;

    GridThumbMakerHost host(*this);
    m_thumbStoreExt = m_thumbStoreExt.toLower();
    m_storageImages = true;
    m_thumbsListSorted = false;
    ClearSelection();
    StorageOpener::Result result;
    {
        QScopedValueRollback making(m_making, true);
        if (operation == TPerformOperation::poOpenUpdate)
            m_layoutLocked = true;
        result = StorageOpener::open(*m_storage, request, host, makingOptions());
        m_layoutLocked = false;
        host.finish();
    }
    m_openNotice = result.notice;
    if (!result.ok()) {
        m_error = result.errorString;
        return false;
    }
    // A refreshed folder storage takes its new records in text order.
    m_thumbsListSorted = m_folderStorage && !result.created && !m_folderFiles.isEmpty() && m_folderListsSorted;
    m_limit = m_storage->recordCount();
    UpdateLayout();
    return true;
}

int TStorageThumbGrid::AddThumbnail(const QString &Folder, const QString &FileName, int Number)
{
    const QStringList userFields = RecordFields.mid(ThumbRecord::Categories, ThumbMaker::UserFieldCount);
    RecordFields = QStringList(ThumbRecord::FieldCount, QString());
    if (!m_storage->isOpen()) {
        m_error = tr("aucun fichier de stockage n'est ouvert");
        return -1;
    }
    GridThumbMakerHost host(*this);
    ThumbMakingOptions options = makingOptions();
    options.jobs = 1; // one file: nothing to make ahead
    ThumbMaker maker(*m_storage, host, options);
    maker.setSortedRecords(m_thumbsListSorted);
    int index = -1;
    const WaitCursor wait;
    if (!maker.addThumbnail(Folder, FileName, Number, userFields, &index)) {
        m_error = maker.errorString();
        return -1;
    }
    return index;
}

bool TStorageThumbGrid::AddFileThumbnail(const QString &Path)
{
    const QStringList userFields = RecordFields.mid(ThumbRecord::Categories, ThumbMaker::UserFieldCount);
    RecordFields = QStringList(ThumbRecord::FieldCount, QString());
    if (!m_storage->isOpen()) {
        m_error = tr("aucun fichier de stockage n'est ouvert");
        showError(ThumbMaker::cannotAddMessage() + Path);
        return false;
    }
    GridThumbMakerHost host(*this);
    m_thumbStoreExt = m_thumbStoreExt.toLower();
    m_storageImages = true;
    ThumbMakingOptions options = makingOptions();
    options.jobs = 1;
    ThumbMaker maker(*m_storage, host, options);
    maker.setSortedRecords(m_thumbsListSorted);
    bool ok = false;
    {
        const WaitCursor wait;
        ok = maker.addFileThumbnail(Path, userFields);
    }
    if (!ok)
        m_error = maker.errorString();
    // The new thumbnail may need a row more.
    UpdateLayout();
    return ok;
}
