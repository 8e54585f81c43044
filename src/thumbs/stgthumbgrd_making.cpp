#include "thumbs/stgthumbgrd.h"

#include "thumbs/storageopener.h"
#include "util/waitcursor.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QScopedValueRollback>

#include <exception>

Q_DECLARE_LOGGING_CATEGORY(lcStgGrid)

// Making thumbnails from image files: the grid's side of a ThumbMaker, which
// holds the algorithms. The grid lays out, paints, selects the new thumbnail
// and serves its window between thumbnails.

/** Shows a ThumbMaker's work in the grid. */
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
    // A stream written under a name a picture was cached for must be decoded again.
    void streamWritten(const QString &streamName) override { m_grid.pictureCache().removeStream(streamName); }
    void selectThumb(int index) override
    {
        try {
            m_grid.SelectThumb(index);
        } catch (const std::exception &e) {
            qCDebug(lcStgGrid) << "selecting thumbnail" << index << "while making thumbnails:" << e.what();
        }
    }
    void processEvents() override { QCoreApplication::processEvents(); }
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
    TStorageThumbGrid &m_grid;
};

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
