#pragma once

#include "thumbs/thumbpipeline.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <memory>

class ThumbStorage;

/** How new thumbnails are made and what their records say about the disk. */
struct ThumbMakingOptions {
    /** The side of the square box thumbnails are fitted in. */
    int thumbSizeCreation = 100;
    /** ".bmp" or ".jpg"; used in lower case. */
    QString thumbStoreExt = QStringLiteral(".bmp");
    bool thumb256Colors = true;
    /** Record fields 9 to 11: the disk of a folder storage's folder; empty, -1, empty for a user storage. */
    QString volumeName;
    int driveType = -1;
    QString diskSerial;
    /** Worker threads making thumbnails ahead; 0 one per hardware thread, 1 none. */
    int jobs = 0;

    /** Fills the disk identity of the volume that holds folder. */
    void readDiskOf(const QString &folder);
};

/**
 * What a ThumbMaker needs from whoever shows its work: the grid lays out,
 * repaints, selects and serves its window between thumbnails; the
 * command-line tool prints progress. Every call comes on the thread that
 * runs the ThumbMaker; the defaults do nothing.
 */
class ThumbMakerHost
{
public:
    virtual ~ThumbMakerHost() = default;

    /** A loop is about to make count thumbnails (fewer when it is stopped). */
    virtual void makingStarted(int count) { Q_UNUSED(count) }
    /** The number of cells shown. */
    virtual void setLimit(int limit) { Q_UNUSED(limit) }
    virtual void setLayoutLocked(bool locked) { Q_UNUSED(locked) }
    virtual bool layoutLocked() const { return false; }
    /** Recomputes the layout; does nothing while it is locked. */
    virtual void updateLayout() { }
    /** immediate: paint now rather than at the next chance. */
    virtual void repaint(bool immediate) { Q_UNUSED(immediate) }
    /** Record index was added for fileName; valid is false for an "InvalidFile" record. */
    virtual void thumbAdded(int index, const QString &fileName, const QString &dateText, bool valid);
    /** Removes record index and its picture stream; the default asks the storage. */
    virtual bool deleteThumbnail(ThumbStorage &storage, int index);
    /**
     * Removes the records at indices (ascending, no repeats) and their
     * picture streams in one pass, with what deleteThumbnail() one after
     * another leaves; a record whose stream cannot be destroyed stays. The
     * default asks the storage (ThumbStorage::deleteThumbnails()).
     */
    virtual void deleteThumbnails(ThumbStorage &storage, const QList<int> &indices);
    /** A picture stream was written under this name, replacing whatever had it. */
    virtual void streamWritten(const QString &streamName) { Q_UNUSED(streamName) }
    virtual void selectThumb(int index) { Q_UNUSED(index) }
    /** Serves pending window events: after every thumbnail, and while waiting for the workers. */
    virtual void processEvents() { }
    /** Whether the owner asked to stop; the request is cleared by the asking. */
    virtual bool takeUserAbort() { return false; }
    /** Forgets a stop request made before the loop began. */
    virtual void clearUserAbort() { }
    virtual void showError(const QString &text) { Q_UNUSED(text) }
};

/**
 * While one lives, every ThumbMaker made on this thread whose thumbnails
 * are made with the pipeline's options and jobs takes them from that
 * pipeline instead of a pipeline of its own, and leaves the files announced
 * after its own in place: a disk scan announces the files of the folders it
 * will open next, so their thumbnails are made while the current folder is
 * stored. What is stored is the same either way.
 */
class SharedThumbnailPipeline
{
public:
    explicit SharedThumbnailPipeline(ThumbnailPipeline &pipeline);
    ~SharedThumbnailPipeline();
    SharedThumbnailPipeline(const SharedThumbnailPipeline &) = delete;
    SharedThumbnailPipeline &operator=(const SharedThumbnailPipeline &) = delete;

    /** The pipeline shared on this thread, or null. */
    static ThumbnailPipeline *current();

private:
    ThumbnailPipeline *m_previous;
};

/**
 * While one lives on a thread, a folder storage that a ThumbMaker creates
 * there is committed at the end of its making without waiting for the disk
 * and handed to syncLater(): the owner (a disk scan) syncs it before it
 * writes anything that names the storage (the catalogue). A new storage
 * holds nothing its folder's pictures cannot give again, so a system crash
 * before its sync can at worst leave a file that the next visit sets aside
 * and makes again; the syncs themselves no longer hold up the next folder.
 */
class DeferredStorageSyncs
{
public:
    DeferredStorageSyncs();
    virtual ~DeferredStorageSyncs();
    DeferredStorageSyncs(const DeferredStorageSyncs &) = delete;
    DeferredStorageSyncs &operator=(const DeferredStorageSyncs &) = delete;

    /** The storage file at path was committed unsynced; called on the thread that made it. */
    virtual void syncLater(const QString &path) = 0;

    /** The deferred syncs of this thread, or null. */
    static DeferredStorageSyncs *current();

private:
    DeferredStorageSyncs *m_previous;
};

/** What one operation of a ThumbMaker did. */
struct ThumbMakingCounts {
    int kept = 0; // records whose file is unchanged
    int added = 0; // new records, "InvalidFile" ones included
    int remade = 0; // records made again for a changed file, tags kept
    int removed = 0; // records of files that are gone
    int empty = 0; // files of 0 bytes, left without a record
    int invalid = 0; // "InvalidFile" records among added and remade
};

/**
 * The thumbnail making of the storage thumbnail grid, without a window:
 * making one thumbnail into a storage file, creating a folder storage from
 * the image files of its folder, bringing an open folder storage back in
 * step with its folder, and re-making the thumbnails of a user storage
 * whose images changed on the disks present.
 *
 * It works on a ThumbStorage it does not own and tells a ThumbMakerHost
 * what it does; the grid and vistello-cli drive the same code. Thumbnails
 * are decoded, scaled, reduced and encoded by a ThumbnailPipeline ahead of
 * the calling thread, which alone writes streams and records, in the order
 * a one-by-one run would.
 *
 * Stream numbers come from the storage's counter: a folder storage's first
 * thumbnail is stream 0, and the counter is left at the next free number.
 */
class ThumbMaker
{
    Q_DECLARE_TR_FUNCTIONS(ThumbMaker)
public:
    ThumbMaker(ThumbStorage &storage, ThumbMakerHost &host, const ThumbMakingOptions &options);
    ~ThumbMaker();
    ThumbMaker(const ThumbMaker &) = delete;
    ThumbMaker &operator=(const ThumbMaker &) = delete;

    const ThumbMakingOptions &options() const { return m_options; }
    /** New records go in text order (a folder storage being refreshed), else at the end. */
    void setSortedRecords(bool sorted) { m_sortedRecords = sorted; }
    bool sortedRecords() const { return m_sortedRecords; }

    /** The record fields 12 to 15 (categories, keywords, description, origin) a made thumbnail starts with. */
    static constexpr int UserFieldCount = 4;

    /**
     * Makes the thumbnail of folder + fileName as picture stream number +
     * the store extension, and its record, carrying userFields (fields 12 to
     * 15). A file that cannot be decoded gets an "InvalidFile" record and no
     * stream; a file of 0 bytes gets nothing (*index -1). False, with the
     * reason in errorString(), when the storage refuses the stream or record.
     */
    [[nodiscard]] bool addThumbnail(const QString &folder, const QString &fileName, int number,
                                    const QStringList &userFields, int *index = nullptr);
    /**
     * Adds a fresh thumbnail of the file at path with the next stream number,
     * laying out around it. A failure shows "Cannot add " + path.
     */
    [[nodiscard]] bool addFileThumbnail(const QString &path, const QStringList &userFields);

    /**
     * Brings the open folder storage in step with a listing of its folder
     * (full paths, and "path|date text" for each, entry by entry): records of
     * vanished files go, thumbnails of changed files are made again with
     * their tags, and the new files get thumbnails, until the owner asks to
     * stop. Marks the storage modified when it changed a record or wrote a
     * picture (or failed to), so that a folder that did not change is not
     * written again at the close.
     */
    void refreshFolder(const QStringList &folderFiles, const QStringList &folderFileDates);
    /**
     * Whether refreshFolder() with this listing would find the folder
     * storage in step and change nothing: every record's file is listed with
     * the record's date, every listed file has a record, and (sortedRecords)
     * the records are in text order. Reads the record lines alone.
     */
    static bool folderInStep(const ThumbStorage &storage, const QStringList &folderFiles,
                             const QStringList &folderFileDates, bool sortedRecords);
    /**
     * The caller found folderInStep() true for the storage and the listing
     * the next refreshFolder() is given, and changed nothing since: that
     * refresh shows the records as it would and checks none of them again.
     */
    void setFolderKnownInStep(bool known) { m_knownInStep = known; }
    /**
     * Creates the folder storage fileName of folder and makes the thumbnails
     * of files, in order, until the owner asks to stop; writes the header.
     * False when there is no file, the storage cannot be created, or a
     * thumbnail cannot be stored (what was made stays in the storage).
     */
    [[nodiscard]] bool createFolderStorage(const QString &fileName, const QString &folder, const QStringList &files);
    /**
     * Refreshes the open user storage against the disks present: records of
     * files that are gone go, thumbnails of files whose date changed are made
     * again with their tags, at the end of the list.
     */
    void refreshUserStorage();

    /** What the last operation did. */
    const ThumbMakingCounts &counts() const { return m_counts; }
    QString errorString() const { return m_error; }

    /** The text of the error after which a loop stops. */
    static QString notAddedMessage() { return QStringLiteral("One or more thumbnails was not added"); }
    /** The text before the path when one file's thumbnail cannot be added. */
    static QString cannotAddMessage() { return QStringLiteral("Cannot add "); }

private:
    enum class Remade { Done, Failed, Kept };
    enum class Added { Next, Stop, Failed };

    MadeThumbnail makeNext(const QString &path);
    bool writeMade(const MadeThumbnail &made, int number, const QStringList &userFields, QString *line, bool *valid);
    bool insertMade(const QString &line, const MadeThumbnail &made, bool valid, int *index);
    bool storeMade(const MadeThumbnail &made, int number, const QStringList &userFields, int *index);
    Remade remake(int index, const QString &path, const QStringList &userFields, int number, int *newIndex);
    bool takeNumber();
    /** Removes record index through the host; false when it stays. */
    bool removeRecord(int index);
    /** Removes the records at indices (ascending) through the host in one pass; how many went. */
    int removeRecords(const QList<int> &indices);
    /** Stores the thumbnail of a new file under the counter's number, steps the counter on, shows it. */
    Added addNew(const QString &path);
    /** Shows the thumbnail just stored (index -1 for none) and serves the window; true when asked to stop. */
    bool thumbnailDone(int index);
    /** refreshFolder() of a storage known to be in step: every record kept, shown in steps. */
    void showFolderInStep(qsizetype fileCount, bool modifiedBefore);
    int insertPosition(const QString &line) const;
    void sortRecords();
    void prefetch(const QStringList &paths);
    /** The operation is over: the files it announced and did not take are dropped. */
    void endPrefetch();
    bool fail(const QString &message);

    ThumbStorage &m_storage;
    ThumbMakerHost &m_host;
    const ThumbMakingOptions m_options;
    const QString m_storeExt;
    std::unique_ptr<ThumbnailPipeline> m_ownPipeline; // none while a shared one is used
    ThumbnailPipeline *m_pipeline;
    QStringList m_announced; // what the current operation announced
    qsizetype m_announcedTaken = 0; // how many of them it took in order
    bool m_sortedRecords = false;
    bool m_knownInStep = false; // for the next refreshFolder() only
    ThumbMakingCounts m_counts;
    int m_streamsWritten = 0; // picture streams written, over every operation
    bool m_recordsChanged = false; // a record was added, removed or moved by the current operation
    QString m_error;
};
