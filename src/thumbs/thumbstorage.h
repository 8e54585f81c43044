#pragma once

#include "thumbs/thumbrecord.h"
#include "thumbs/thumbstoragelines.h"

#include "compoundfile/compoundfile.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

/** What a storage file holds, told by the extension of its name alone. */
enum class StorageKind {
    Folder, // ".ltb": the thumbnails of one folder
    Selection, // ".lts": records remember the storage file they were copied from
    Album, // ".lta", ".lte" and any other extension
};

/**
 * One open thumbnail storage file: a compound file holding Header/HeaderList
 * (header lines), Header/ThumbsListNames (one record line per thumbnail, in
 * display order) and one picture stream per thumbnail in Thumbnails.
 *
 * The records, the header lines and the stream counter live in memory while
 * the file is open; pictures are written to the file as they are added. The
 * two text streams are written back by save(), which close() runs when
 * something changed, and nothing at all is written when nothing did. Nothing
 * reaches the file's committed state before save(), a create or close(): the
 * compound file commits atomically, so a crash leaves the last saved records
 * with their pictures. A folder storage being made for the first time saves
 * itself every CheckpointRecords records or CheckpointMilliseconds, whichever
 * comes first but never within CheckpointMinimumGap of the last save
 * (thumbnails come by the thousand a second), until the caller's first
 * save() or the close, so that a kill during a long first making keeps most
 * of it.
 *
 * This is the model under the storage thumbnail grid and the command-line
 * tool; it knows nothing of widgets or image decoding. Every call that can
 * fail returns false and leaves the reason in errorString().
 */
class ThumbStorage
{
    Q_DECLARE_TR_FUNCTIONS(ThumbStorage)
public:
    enum class OpenMode { ReadWrite, ReadOnly };
    /**
     * AtOpen checks the whole file before open() returns, so a damaged one
     * fails with Format (and can be salvaged). OnTouch, for browsing, reads
     * the directory as it is reached: open() costs the two text streams, a
     * damaged picture fails its own read, and the first change reads and
     * checks the file whole (Cfb::CompoundFile::Check). The record lines of
     * a file opened so are left in it (ThumbStorageLines::fromSource()).
     * Below CheckOnTouchFrom a file costs little to check whole: the storage
     * opener checks those at the opening, so that a damaged one fails to
     * open and can be salvaged before anything is shown.
     */
    enum class Check { AtOpen, OnTouch };
    static constexpr qint64 CheckOnTouchFrom = 16 * 1024 * 1024;
    /** The piece size of a picture copied between files. */
    static constexpr int CopyChunkSize = 128;
    /** How often a folder storage saves itself while it is first made. */
    static constexpr int CheckpointRecords = 50;
    static constexpr qint64 CheckpointMilliseconds = 3000;
    static constexpr qint64 CheckpointMinimumGap = 1000;
    /** The least time between two saves of a first making; CheckpointMinimumGap unless set (0 for tests). */
    void setCheckpointGap(qint64 milliseconds) { m_checkpointGap = milliseconds; }
    /**
     * Why the last call failed. Format means the file is damaged or no storage
     * file: only then may a caller delete and rebuild it. InUse means another
     * holder has it open.
     */
    enum class ErrorKind { None, NotFound, InUse, Storage, Format, Refused };

    ThumbStorage();
    ~ThumbStorage(); // closes, saving when modified
    ThumbStorage(const ThumbStorage &) = delete;
    ThumbStorage &operator=(const ThumbStorage &) = delete;

    static StorageKind kindOf(const QString &fileName);

    /**
     * Opens an existing storage file, exclusively; a symbolic link is refused.
     * Opened for writing, it removes the copy a compaction killed half-way
     * left beside it (the file's name + ".tmp").
     */
    [[nodiscard]] bool open(const QString &path, OpenMode mode = OpenMode::ReadWrite, Check check = Check::AtOpen);
    /**
     * Creates the storage file of the images in folder, replacing any file of
     * that name: "MaxNumber=0", "FilePath=" + folder with one final "/". The
     * header and an empty record list are committed at once, and the records
     * are saved as they come in (see CheckpointRecords) until the first save().
     */
    [[nodiscard]] bool createFolderStorage(const QString &path, const QString &folder, int thumbSizeCreation,
                                           bool thumb256Colors);
    /** Creates a selection or album file: "MaxNumber=-1" and an empty "FilePath=". */
    [[nodiscard]] bool createUserStorage(const QString &path, int thumbSizeCreation, bool thumb256Colors);
    /**
     * Writes both text streams and commits (synced to the disk unless sync
     * says otherwise: CompoundFile::Sync); clears the modified flag.
     */
    [[nodiscard]] bool save(Cfb::CompoundFile::Sync sync = Cfb::CompoundFile::Sync::Durable);
    /** Saves when modified, then closes. Closing a closed storage succeeds. */
    [[nodiscard]] bool close();

    bool isOpen() const { return m_file != nullptr; }
    bool isReadOnly() const { return m_readOnly; }
    QString path() const { return m_path; }
    StorageKind kind() const { return m_kind; }
    bool isFolderStorage() const { return isOpen() && m_kind == StorageKind::Folder; }
    bool isSelectionStorage() const { return isOpen() && m_kind == StorageKind::Selection; }

    /** Records or counter changed since the file was opened or last saved. */
    bool isModified() const { return m_modified; }
    void setModified(bool modified);

    // Header lines. The counter is kept apart from them: save() writes it into
    // the line "MaxNumber=" that open() read, or the line created with the file.
    const QStringList &headerList() const { return m_headerList; }
    [[nodiscard]] bool setHeaderList(const QStringList &lines);
    /** The text after "key=" on the first header line that begins with it; empty when none. */
    QString headerValue(const QString &key) const;

    /**
     * The thumbnail stream counter. A number once given to a stream of this file
     * is never given again: the counter only grows, and writing a stream whose
     * number lies above it raises it.
     */
    int maxNumber() const { return m_maxNumber; }
    /** Increments the counter and returns the new value: the next stream number. */
    [[nodiscard]] bool takeStreamNumber(int *number);

    // Records, in display order. They are held in compact form and decoded
    // when asked for: recordLine() and recordField() cost one line each.
    int recordCount() const { return int(m_records.size()); }
    /** Line index; empty when out of range. */
    QString recordLine(int index) const;
    /** Field field of line index, decoded alone; empty when out of range. */
    QString recordField(int index, int field) const;
    /**
     * Every line as a list, built when first asked for and kept in step with
     * every change from then on: a string per record, so the callers that
     * need one line at a time use recordLine().
     */
    const QStringList &records() const;
    ThumbRecord record(int index) const;
    /** Inserts at position, or appends when position is -1 or the record count. */
    [[nodiscard]] bool insertRecord(int position, const QString &line);
    [[nodiscard]] bool insertRecord(int position, const ThumbRecord &record);
    [[nodiscard]] bool setRecord(int index, const QString &line);
    [[nodiscard]] bool setRecord(int index, const ThumbRecord &record);
    /** Replaces every record line, for a reordering such as a sort. */
    [[nodiscard]] bool setRecords(const QStringList &lines);
    [[nodiscard]] bool moveRecord(int from, int to);
    /** Removes a record and leaves its picture stream alone. */
    [[nodiscard]] bool removeRecord(int index);
    /**
     * Removes the records at indices in one pass and leaves their picture
     * streams alone. The indices may come in any order and a repeat counts
     * once; when one lies out of range nothing is removed.
     */
    [[nodiscard]] bool removeRecords(QList<int> indices);
    /** Index of the first record whose image path equals path exactly; -1 when none. */
    int findImage(const QString &path) const;

    // Thumbnails.
    /**
     * Writes a picture stream named number + storeExt (lower case), replacing
     * any stream of that name; its name is returned in *streamName.
     */
    [[nodiscard]] bool writeThumbnailStream(int number, const QString &storeExt, const QByteArray &picture,
                                            QString *streamName = nullptr);
    /**
     * Adds a thumbnail with the next stream number: writes the picture, sets
     * field 1 of the record to the stream name, and inserts the record as
     * insertRecord() does. A record marked "InvalidFile" gets no stream.
     */
    [[nodiscard]] bool addThumbnail(ThumbRecord record, const QByteArray &picture, const QString &storeExt,
                                    int position = -1, int *index = nullptr);
    /**
     * Copies record sourceIndex of source and its picture into this file under
     * the next stream number. Into a selection file the record remembers
     * source's path in field 15; elsewhere that field is cleared. The picture
     * goes across in pieces of CopyChunkSize bytes.
     */
    [[nodiscard]] bool copyThumbnailFrom(const ThumbStorage &source, int sourceIndex, int position = -1,
                                         int *index = nullptr);
    /** A second record naming the same picture stream; the counter still moves on. */
    [[nodiscard]] bool duplicateThumbnail(int index, int position = -1, int *newIndex = nullptr);
    /**
     * Removes a record and destroys its picture stream unless another record
     * still names it. A stream that is already missing does not stop the
     * removal; a stream that cannot be destroyed keeps the record.
     */
    [[nodiscard]] bool deleteThumbnail(int index);
    /**
     * deleteThumbnail() for many records, with what deleting them one at a
     * time from the highest index down leaves (a stream shared by several
     * of them goes with the last), but one pass over the records whatever
     * their number. The indices may come in any order and a repeat counts
     * once; when one lies out of range nothing is removed. A record whose
     * stream cannot be destroyed stays: its index goes to *kept and the
     * reason to *reasons, highest index first, and the call returns false
     * with the last reason in errorString().
     */
    [[nodiscard]] bool deleteThumbnails(QList<int> indices, QList<int> *kept = nullptr, QStringList *reasons = nullptr);
    /**
     * The first half of deleteThumbnail(): destroys the record's picture
     * stream unless another record names it, and leaves the record, so that
     * a caller can announce the removal before it happens.
     */
    [[nodiscard]] bool releaseThumbnailStream(int index);
    [[nodiscard]] bool readThumbnail(int index, QByteArray *picture) const;
    [[nodiscard]] bool readThumbnailStream(const QString &streamName, QByteArray *picture) const;
    bool hasThumbnailStream(const QString &streamName) const;
    /**
     * Where a thumbnail stream's bytes lie in the storage file, appended to
     * *extents (Cfb::Stream::fileExtents), and, with tables, what finding it
     * reads (Cfb::Stream::tableExtents): for reading a picture ahead. False
     * when the stream cannot be found; the storage's error is left alone.
     */
    bool thumbnailStreamExtents(const QString &streamName, std::vector<Cfb::FileExtent> *extents,
                                std::vector<Cfb::FileExtent> *tables = nullptr) const;
    /** Where the record lines [first, last) lie in the file when they were left there; none when in memory. */
    void recordLineExtents(int first, int last, std::vector<Cfb::FileExtent> *extents) const;
    /** The system reads nothing ahead of this storage's reads (Cfb::CompoundFile::adviseNoReadAhead). */
    void adviseNoReadAhead() const;

    QString errorString() const { return m_error; }
    ErrorKind errorKind() const { return m_errorKind; }

    /**
     * Rewrites the closed storage file at path without the space its destroyed
     * streams left: every element is copied into a new compound file beside it,
     * which must open as a storage file before it is renamed over the old one.
     * The sizes before and after are returned when asked for.
     */
    [[nodiscard]] static bool compact(const QString &path, QString *errorString, qint64 *sizeBefore = nullptr,
                                      qint64 *sizeAfter = nullptr);

    /** What salvage() kept of a damaged storage file. */
    struct SalvageCounts {
        int records = 0; // every record, tags and all
        int pictures = 0; // picture streams copied whole
        int damagedPictures = 0; // records whose picture was damaged: to be made again
    };
    /**
     * Reads the damaged storage file at path, forgiving damaged picture
     * streams, and writes what it holds into a new storage file at
     * targetPath: the header, every record with its fields (a record whose
     * picture was damaged loses it, and its file date is cleared so that the
     * next refresh makes its thumbnail again, tags kept) and every whole
     * picture. The file at path is only read. False, with Format in
     * *errorKind, when not even the header and the records are whole.
     */
    [[nodiscard]] static bool salvage(const QString &path, const QString &targetPath, SalvageCounts *counts,
                                      QString *errorString, ErrorKind *errorKind = nullptr);

private:
    bool fail(ErrorKind kind, const QString &message) const;
    bool failStorage(const QString &context) const;
    bool failOpen(const Cfb::CompoundFile &file) const;
    bool checkWritable() const;
    bool checkIndex(int index) const;
    bool create(const QString &path, const QStringList &headerLines, int maxNumber);
    bool writeTextStream(const QString &name, const QStringList &lines);
    bool writeTextStream(const QString &name, const QByteArray &bytes);
    bool readTextStream(const QString &name, QByteArray *bytes) const;
    bool readTextStream(const QString &name, QStringList *lines) const;
    QStringList headerForSave() const;
    void noteStreamNumber(int number);
    void countStreamUser(const QString &line, int delta);
    /** countStreamUser() for the line at index, reading its stream name alone. */
    void countStreamUserAt(int index, int delta);
    void countUserOfStream(const QString &streamName, int delta);
    void insertLine(int position, const QString &line);
    void replaceLine(int index, const QString &line);
    void removeLine(int index);
    /** Removes the lines at indices (ascending, no repeats) in one pass; their stream users are already counted off. */
    void removeLines(const std::vector<qsizetype> &indices);
    /** save(): the record stream written from the lines held here, a piece at a time. */
    bool writeRecordLines();
    /** save(): the record stream the lines are left in written again, and the lines pointed into it. */
    bool saveLinesLeftInFile();
    /** What streamUsers() gives for each stream the records at indices name (lower-cased), in one pass. */
    QHash<QString, int> usersOfStreams(const QList<int> &indices) const;
    /** Sorts indices descending without repeats; false (nothing done) when one is out of range. */
    bool checkIndices(QList<int> *indices) const;
    void assignLines(ThumbStorageLines lines);
    int streamUsers(const QString &streamName) const;
    void reset();
    ThumbStorageLines::Source recordSource() const;
    /** Saves a folder storage being first made when a step is due. */
    void checkpoint();

    std::unique_ptr<Cfb::CompoundFile> m_file;
    Cfb::Storage m_header;
    Cfb::Storage m_thumbs;
    Cfb::Stream m_recordStream; // valid while the record lines are left in it
    QString m_path;
    StorageKind m_kind = StorageKind::Album;
    bool m_readOnly = false;
    bool m_modified = false;
    QStringList m_headerList;
    ThumbStorageLines m_records;
    mutable QStringList m_recordList; // records(), once asked for
    mutable bool m_recordListBuilt = false;
    mutable QHash<QString, int> m_streamUsers; // lower-cased stream name -> records naming it
    mutable bool m_streamUsersKnown = false;
    int m_maxNumber = -1;
    bool m_checkpoints = false;
    bool m_inCheckpoint = false;
    int m_recordsSinceSave = 0;
    QElapsedTimer m_sinceSave;
    qint64 m_checkpointGap = CheckpointMinimumGap;
    mutable QString m_error;
    mutable ErrorKind m_errorKind = ErrorKind::None;
};
