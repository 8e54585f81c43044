#pragma once

#include "thumbs/specialgrids.h"
#include "thumbs/stgthumbtypes.h"
#include "thumbs/thumbcellcache.h"
#include "thumbs/thumbmaker.h"
#include "thumbs/thumbpicture.h"
#include "thumbs/thumbreadahead.h"
#include "thumbs/thumbselection.h"
#include "thumbs/thumbstorage.h"

#include <QColor>
#include <QFileInfo>
#include <QFont>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

/**
 * The storage thumbnail grid: shows one thumbnail storage file as a page of
 * thumbnails captioned with their file names, and carries out on it the
 * operations the rest of the program needs (selection, copies between
 * grids, duplicates, deletions, reordering by dragging, sorting,
 * compacting).
 *
 * The records, the header, the stream counter and the file itself belong
 * to a ThumbStorage the grid owns (Storage()); sort keys, selection rules,
 * cell geometry and picture decoding are plain classes of their own, so
 * this class holds the state that needs a window, paints and routes input.
 * Pictures are decoded only for cells being painted and kept in a bounded
 * cache (ThumbPictureCache) keyed by stream name.
 *
 * The owner sets BrowserFileName, SearchDirectory (folder storages) and
 * PerformOperation, then SetActive(true); works with the records and the
 * operations; then SetActive(false), which saves the text streams when
 * something changed and writes nothing otherwise. Events are signals named
 * after them; the veto OnSelectCell is a std::function. Nothing here throws
 * except Selected() and SetSelected() given an index outside the cells
 * (EGridError or std::out_of_range, "Index out limits"); failed opens leave
 * the grid inactive with the reason in errorString().
 *
 * A drag started by the owner with the grid as its source (QDrag(grid))
 * and dropped on the grid reorders the thumbnails when AllowReIndex is set.
 *
 * Thumbnails are made from image files by a ThumbMaker (creating a folder
 * storage, refreshing one when it is opened with poOpenUpdate, refreshing a
 * user storage against the disks present, AddThumbnail, AddFileThumbnail):
 * worker threads decode ahead while this grid stores, lays out, selects
 * each new thumbnail and serves the window's events between them. Meanwhile
 * LayoutLocked is set and SetActive is refused; UserAbort stops the loop
 * after the current thumbnail.
 */
class TStorageThumbGrid : public TCustomThumbGrid
{
    Q_OBJECT
public:
    explicit TStorageThumbGrid(QWidget *parent = nullptr);
    ~TStorageThumbGrid() override; // closes, saving when modified

    /** Recomputes the cell size once the owner restored the grid's settings. */
    void Loaded();

    // The file's life.
    bool Active() const { return m_active; }
    void SetActive(bool value);
    QString BrowserFileName() const { return m_browserFileName; }
    void SetBrowserFileName(const QString &value) { m_browserFileName = value; }
    TPerformOperation PerformOperation() const { return m_performOperation; }
    void SetPerformOperation(TPerformOperation value) { m_performOperation = value; }
    bool ForceNoUpdate() const { return m_forceNoUpdate; }
    void SetForceNoUpdate(bool value) { m_forceNoUpdate = value; }
    QString SearchDirectory() const { return m_searchDirectory; }
    void SetSearchDirectory(const QString &value) { m_searchDirectory = value; }
    /**
     * Opens the next storage read-only (poOpen only): a storage on a medium
     * that cannot be written, such as a disc burnt from a catalogued folder.
     * Nothing is saved at the close and the file is never locked for writing.
     */
    bool OpenReadOnly() const { return m_openReadOnly; }
    void SetOpenReadOnly(bool value) { m_openReadOnly = value; }
    /** Why the last open, create or close failed; empty after a success. */
    QString errorString() const { return m_error; }
    /**
     * What the last opening did to a damaged file in the storage's place
     * (renamed aside, salvaged), for the status bar; empty when nothing.
     */
    QString openNotice() const { return m_openNotice; }
    /** Image files of the folder the last opening left out: names that are not valid UTF-8, links to devices. */
    int filesLeftOut() const { return m_filesLeftOut; }

    // Making thumbnails.
    int ThumbSizeCreation() const { return m_thumbSizeCreation; }
    void SetThumbSizeCreation(int value) { m_thumbSizeCreation = value; }
    QString ThumbStoreExt() const { return m_thumbStoreExt; }
    void SetThumbStoreExt(const QString &value) { m_thumbStoreExt = value; }
    bool Thumb256Colors() const { return m_thumb256Colors; }
    void SetThumb256Colors(bool value) { m_thumb256Colors = value; }
    bool UserAbort() const { return m_userAbort; }
    void SetUserAbort(bool value) { m_userAbort = value; }
    /** Worker threads that make thumbnails ahead of the grid; 0 (the default) one per hardware thread. */
    int ThumbMakingJobs() const { return m_thumbMakingJobs; }
    void SetThumbMakingJobs(int value) { m_thumbMakingJobs = value; }

    // Look. Color, GridLineWidth and DefaultDrawing are the base grid's.
    int ThumbWidth() const { return m_thumbWidth; }
    void SetThumbWidth(int value);
    int ThumbHeight() const { return m_thumbHeight; }
    void SetThumbHeight(int value);
    /** Write-only in use: sets ThumbWidth and ThumbHeight to the same value. */
    void SetThumbSize(int value);
    int FrameWidth() const { return m_frameWidth; }
    void SetFrameWidth(int value);
    bool DrawFrame3D() const { return m_drawFrame3D; }
    void SetDrawFrame3D(bool value);
    bool DrawTransparent() const { return m_drawTransparent; }
    void SetDrawTransparent(bool value);
    QColor SelColor() const { return m_selColor; }
    void SetSelColor(const QColor &value);
    bool ThumbTrack() const { return GridFlags().testFlag(TGridFlag::gfThumbTracking); }
    void SetThumbTrack(bool value);
    /** Text height of "W" in the grid's font, plus 2. */
    int CaptionHeight() const { return m_captionHeight; }

    // Behaviour.
    bool AllowMultiSel() const { return m_selection.allowMultiSel(); }
    void SetAllowMultiSel(bool value) { m_selection.setAllowMultiSel(value); }
    bool AllowDuplicates() const { return m_allowDuplicates; }
    void SetAllowDuplicates(bool value) { m_allowDuplicates = value; }
    bool AllowReIndex() const { return m_allowReIndex; }
    void SetAllowReIndex(bool value) { m_allowReIndex = value; }
    TListOrder ListOrdered() const { return m_listOrdered; }
    /** Stores the order; any order but loNone sorts at once, in the direction DescendingSort gives. */
    void SetListOrdered(TListOrder value);
    /** True sorts in ascending key order (the owner's "Tri ascendant"), false in descending order. */
    bool DescendingSort() const { return m_descendingSort; }
    void SetDescendingSort(bool value) { m_descendingSort = value; }

    // Stored for the owner; the grid does not act on them.
    bool DragDropAllowed() const { return m_dragDropAllowed; }
    void SetDragDropAllowed(bool value) { m_dragDropAllowed = value; }
    bool CanWriteInDirectory() const { return m_canWriteInDirectory; }
    void SetCanWriteInDirectory(bool value) { m_canWriteInDirectory = value; }
    bool Stop() const { return m_stop; }
    void SetStop(bool value) { m_stop = value; }
    TStgMovement StgMovement() const { return m_stgMovement; }
    void SetStgMovement(TStgMovement value) { m_stgMovement = value; }

    // Records and the open file.
    ThumbStorage &Storage() { return *m_storage; }
    const ThumbStorage &Storage() const { return *m_storage; }
    /** Every record line as one list, built on first use: ThumbCount() and ThumbLine() read one at a time. */
    const QStringList &ThumbsList() const { return m_storage->records(); }
    int ThumbCount() const { return m_storage->recordCount(); }
    /** Record line index; empty when out of range. */
    QString ThumbLine(int index) const { return m_storage->recordLine(index); }
    const QStringList &HeaderList() const { return m_storage->headerList(); }
    int MaxNumber() const { return m_storage->maxNumber(); }
    bool Modified() const { return m_storage->isModified(); }
    void SetModified(bool value) { m_storage->setModified(value); }
    /** Number of occupied cells; the operations keep it equal to the number of records. */
    int Limit() const { return m_limit; }
    void SetLimit(int value);
    bool FolderStorage() const { return m_folderStorage; }
    bool SelectionStorage() const { return m_selectionStorage; }
    /** Pictures come from the storage's streams (set by every open and create), else from the image files. */
    bool StorageImages() const { return m_storageImages; }
    QString VolumeName() const { return m_volumeName; }
    int DriveType() const { return m_driveType; }
    QString DiskSerial() const { return m_diskSerial; }
    /** Full paths found by the last folder listing, in the order found. */
    const QStringList &SearchFilesFounded() const { return m_searchFilesFounded; }
    /** The same paths sorted without regard to case. */
    const QStringList &FolderFiles() const { return m_folderFiles; }
    /** Path + "|" + date text of every listed file, entry j describing FolderFiles() entry j. */
    const QStringList &FolderFileDates() const { return m_folderFileDates; }
    /** Busy: the layout is not recomputed; the owner must not open, close or change the grid meanwhile. */
    bool LayoutLocked() const { return m_layoutLocked; }
    void SetLayoutLocked(bool value) { m_layoutLocked = value; }

    /** The fields BuildThumbRecord joins; the owner fills 12 to 15 before a thumbnail is made again. */
    QStringList RecordFields;
    /** Joins RecordFields with "|" and clears them. */
    QString BuildThumbRecord();
    /**
     * Makes the thumbnail of Folder (ending in "/") + FileName as stream
     * Number and adds its record, carrying RecordFields 12 to 15, which are
     * cleared. Returns the new record's index; -1 for a file of 0 bytes, and
     * for a stream or record the storage refuses (the reason in
     * errorString()). A file that cannot be decoded gets an "InvalidFile"
     * record. Fires OnThumbAdded.
     */
    int AddThumbnail(const QString &Folder, const QString &FileName, int Number);
    /**
     * Adds a fresh thumbnail of the file Path with the next stream number,
     * carrying RecordFields 12 to 15. A failure shows "Cannot add " + Path
     * (errorHandler) and returns false.
     */
    bool AddFileThumbnail(const QString &Path);

    // Selection.
    /** Index outside 0 .. ColCount x RowCount - 1: std::out_of_range "Index out limits". */
    bool Selected(int index) const;
    /** Index outside the cells: EGridError "Index out limits". Fires OnCellSelected when the flag changes. */
    void SetSelected(int index, bool value);
    /** Sets a flag, repaints its cell and fires OnCellSelected once more, changed or not. */
    virtual void SetThumbSelected(int index, bool flag);
    int SelCount() const { return m_selection.selCount(); }
    int LastSelected() const { return m_selection.lastSelected(); }
    bool MultiSelected() const { return m_selection.multiSelected(); }
    void SetMultiSelected(bool value) { m_selection.setMultiSelected(value); }
    /** While above 0, SelectCell accepts every move without touching the selection and no cell is drawn. */
    int SelectLock() const { return m_selectLock; }
    void SetSelectLock(int value) { m_selectLock = value; }
    /** Index of the current cell, row x ColCount + column. */
    int Focus() const { return CurrentRow() * ColCount() + CurrentCol(); }
    /** Moves the current cell without changing the selection; ignored outside the cells. */
    void SetFocus(int value);
    /** Makes thumbnail index current as a click would, with the present Ctrl and Shift state. */
    void SelectThumb(int index);
    void SelectAll();
    /** Clears every flag (with events), then selects the first thumbnail. */
    void UnselectAll();
    /** Clears every flag without events. */
    void ClearSelection();
    int HoverIndex() const { return m_hoverIndex; }
    /**
     * While thumbnails are made, the window is served and the view brought to
     * the newest thumbnail at most once in this many milliseconds (16: once a
     * frame); 0 serves it after every thumbnail.
     */
    int MakingFrameInterval() const { return m_makingFrameInterval; }
    void SetMakingFrameInterval(int milliseconds) { m_makingFrameInterval = std::max(0, milliseconds); }

    // Operations.
    int ThumbIndexAt(int x, int y) const;
    void UpdateLayout();
    /** During a drag: one row up when y < 20, one row down when Height - 20 < y < Height. */
    void DragScroll(int y);
    /** Destroys the thumbnail's stream (unless another record names it) and removes its record. */
    bool DeleteThumbnail(int index);
    /** DeleteThumbnail() for many thumbnails in one pass: see ThumbStorage::deleteThumbnails(). */
    bool DeleteThumbnails(QList<int> indices, QList<int> *kept = nullptr, QStringList *reasons = nullptr);
    /**
     * Copies record index of source and its picture into destination, at
     * position when destination's list is unsorted, else in order or at the
     * end. Returns the new index, or -1 (a file already present unless
     * AllowDuplicates or movement is smDelete, grids not open, errors).
     */
    int CopyThumbnailTo(TStgMovement movement, TStorageThumbGrid *source, TStorageThumbGrid *destination, int index,
                        int position);
    /** A second record naming the same picture; needs AllowDuplicates. Returns the new index or -1. */
    int DuplicateThumbnail(int index, int position);
    /** Whether a record of grid has the image path path, compared exactly. */
    static bool ContainsFile(const QString &path, const TStorageThumbGrid *grid);
    /** Reorders the records by the order's keys; ascending true gives ascending key order. */
    void SortThumbnails(TListOrder order, bool ascending);
    /**
     * Closes the file (saving), rewrites it without the space of destroyed
     * streams and reopens it when it was open, without an update. The copy is
     * made beside the file, so that replacing it is one rename; tempFolder is
     * not needed for that.
     */
    bool CompactStorage(const QString &tempFolder);
    /**
     * The drop of a drag from this grid at (x, y): moves the selected
     * thumbnails to the thumbnail there, or with Ctrl (and AllowDuplicates)
     * inserts copies of them there. Needs AllowReIndex; a drop on a
     * selected thumbnail beeps and changes nothing. True when records moved.
     */
    bool DropThumbnails(int x, int y, Qt::KeyboardModifiers modifiers);

    /** The decoded pictures kept for painting. */
    ThumbPictureCache &pictureCache() { return m_pictures; }
    /** What reads the next pages' pictures ahead while the grid scrolls. */
    ThumbReadAhead &readAhead() { return m_readAhead; }
    /**
     * The most bytes of decoded pictures kept; 0 (the default) follows the
     * window: enough for PictureCacheScreens screens of thumbnails, so that
     * scrolling back a page or two decodes nothing again.
     */
    qint64 PictureCacheLimit() const { return m_pictureCacheLimit; }
    void SetPictureCacheLimit(qint64 bytes);
    static constexpr double PictureCacheScreens = 2.5;
    /** Shows the grid's information messages; a message box when unset. */
    std::function<void(const QString &text)> messageHandler;
    /** Shows the grid's error messages; an error message box when unset. */
    std::function<void(const QString &text)> errorHandler;

    /** Asked before a thumbnail becomes current; setting CanSelect to false refuses the move. */
    std::function<void(int Index, bool &CanSelect)> OnSelectCell;

signals:
    void OnCellSelected(int Index, bool IsSelected);
    void OnSelect(int Index);
    /** After a cell holding a thumbnail was drawn; Rect is the caption strip when a record was drawn. */
    void OnDrawCell(QPainter *painter, int Index, int ACol, int ARow, const QRect &Rect, TGridDrawState State);
    void OnTopLeftChange();
    void OnThumbAdded(const QString &FileName, const QString &sDateTime, bool ValidFile);
    void OnThumbDeleted(const QString &FileName, const QString &sDateTime);
    void OnSorted();
    void OnStorageClosing();
    void OnMouseEnterCell(int IndexCell);
    void OnMouseLeaveCell(int IndexCell);
    void OnMouseEnter(int IndexCell);
    void OnMouseLeave(int IndexCell);
    void OnSearchFileFound(const QString &fullpath, const QFileInfo &info);
    /** Declared for the owner; the grid never fires it. */
    void OnSearchFinish();
    /** The grid took the keyboard focus. */
    void OnEnter();

protected:
    void paintEvent(QPaintEvent *event) override;
    void DrawCell(QPainter &painter, int col, int row, const QRect &rect, TGridDrawState state) override;
    bool SelectCell(int col, int row) override;
    void GridResized(int oldColCount, int oldRowCount) override;
    void ViewScrolled() override;

    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    friend class GridThumbMakerHost;

    /** Opens m_browserFileName through the storage opener, making thumbnails as the grid's own loop
     * (stgthumbgrd_making.cpp). */
    bool openStorage(TPerformOperation operation);
    ThumbMakingOptions makingOptions() const;
    void showError(const QString &text);
    void closeStorage();
    void listFolder();
    void updateCellSize();
    void updatePictureCacheLimit();
    /** Reads and decodes, several at once, the pictures of the cells in region that are not cached yet. */
    void preparePictures(const QRegion &region);
    /** The thumbnail indexes [first, last) of the rows in view. */
    std::pair<int, int> visibleIndexes() const;
    /** Marks the cells of the indexes [from, to) that are in view for repainting. */
    void repaintIndexes(int from, int to);
    /** Selects a thumbnail just made as a click would, without scrolling; repaints the cells in view that changed. */
    void selectMade(int index);
    void showMessage(const QString &text);
    int addPosition(const QString &line, int position, bool duplicateBounds) const;
    void drawBevel(QPainter &painter, const QRect &rect, bool sunken) const;
    /** The size and pixel ratio the viewport paints a part of a cell at. */
    ThumbCellCache::Look cellLook(QSize size) const;
    static constexpr int BevelWidth = 3;
    bool ownDrag(const QDropEvent *event) const;
    bool moveSelected(int target);
    bool duplicateSelected(int target);

    std::unique_ptr<ThumbStorage> m_storage;
    ThumbSelection m_selection;
    ThumbPictureCache m_pictures;
    ThumbCellCache m_cells;
    ThumbReadAhead m_readAhead;
    QTimer m_readAheadTimer; // the read-ahead of a paint runs once the paint is done
    qint64 m_pictureCacheLimit = 0;

    bool m_active = false;
    QString m_browserFileName;
    TPerformOperation m_performOperation = TPerformOperation::poOpen;
    bool m_openReadOnly = false;
    bool m_forceNoUpdate = true;
    QString m_searchDirectory;
    QString m_error;
    QString m_openNotice;
    int m_filesLeftOut = 0;
    int m_thumbSizeCreation = 100;
    QString m_thumbStoreExt = QStringLiteral(".BMP");
    bool m_thumb256Colors = true;
    bool m_userAbort = false;
    int m_thumbMakingJobs = 0;
    bool m_making = false; // a thumbnail-making loop runs and serves the window's events
    int m_makingFrameInterval = 16;
    int m_thumbWidth = 100;
    int m_thumbHeight = 100;
    int m_frameWidth = 3;
    bool m_drawFrame3D = true;
    bool m_drawTransparent = false;
    QColor m_selColor;
    int m_captionHeight = 0;
    QFont m_createdFont;
    bool m_allowDuplicates = false;
    bool m_allowReIndex = false;
    TListOrder m_listOrdered = TListOrder::loName;
    bool m_descendingSort = false;
    bool m_dragDropAllowed = false;
    bool m_canWriteInDirectory = false;
    bool m_stop = false;
    TStgMovement m_stgMovement = TStgMovement::smCopy;

    int m_limit = 0;
    bool m_folderStorage = false;
    bool m_selectionStorage = false;
    bool m_storageImages = false;
    bool m_thumbsListSorted = false; // records are added in order (a folder storage being refreshed)
    bool m_folderListsSorted = false;
    QString m_volumeName;
    int m_driveType = -1;
    QString m_diskSerial;
    QStringList m_searchFilesFounded;
    QStringList m_folderFiles;
    QStringList m_folderFileDates;
    bool m_layoutLocked = false;
    bool m_keepFlagsOnResize = false;
    int m_selectLock = 0;
    int m_hoverIndex = -1;
    QPoint m_pressPoint{-1, -1};
};
