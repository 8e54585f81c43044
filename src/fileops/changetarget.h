#pragma once

#include "thumbs/thumbmaker.h"
#include "thumbs/thumbstorage.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace FileOps
{

/**
 * What the change list acts on: one open storage file, and, when a grid
 * shows it, the grid's selection flags and layout. The window wraps its
 * storage grid in one; StorageChangeTarget serves the command-line tool,
 * the tests and the replay on the storages the records of a selection
 * were copied from.
 */
class ChangeTarget
{
public:
    virtual ~ChangeTarget() = default;

    virtual ThumbStorage &storage() = 0;
    /** The name entries made for this target carry; the storage's path unless a grid says otherwise. */
    virtual QString browserFileName() { return storage().path(); }

    virtual bool isSelected(int index) const
    {
        Q_UNUSED(index)
        return false;
    }
    virtual void setSelected(int index, bool selected)
    {
        Q_UNUSED(index)
        Q_UNUSED(selected)
    }
    /** Removes record index and its picture stream (unless another record names it). */
    virtual bool deleteThumbnail(int index) { return storage().deleteThumbnail(index); }
    /**
     * Removes many records and their streams as deleteThumbnail() one after
     * another from the highest index down would, in one pass: see
     * ThumbStorage::deleteThumbnails() for kept and reasons.
     */
    virtual bool deleteThumbnails(const QList<int> &indices, QList<int> *kept, QStringList *reasons)
    {
        return storage().deleteThumbnails(indices, kept, reasons);
    }
    /** Adds a fresh thumbnail of the file at path, its record carrying userFields (fields 12 to 15). */
    virtual bool addFileThumbnail(const QString &path, const QStringList &userFields) = 0;
    /** Before a run of changes: a grid stops laying out after each one. */
    virtual void beginChanges() { }
    /** After the run: a grid shows every record and lays out once. */
    virtual void endChanges() { }
};

/**
 * A change target over a ThumbStorage without a window: selection flags
 * kept beside the records, thumbnails made by a ThumbMaker with the given
 * options. Thumbnails of a folder storage carry the disk of its folder,
 * those of a selection or album the disk of each file.
 */
class StorageChangeTarget : public ChangeTarget
{
public:
    StorageChangeTarget(ThumbStorage &storage, const ThumbMakingOptions &making);

    ThumbStorage &storage() override { return m_storage; }
    bool isSelected(int index) const override;
    void setSelected(int index, bool selected) override;
    bool deleteThumbnail(int index) override;
    bool deleteThumbnails(const QList<int> &indices, QList<int> *kept, QStringList *reasons) override;
    bool addFileThumbnail(const QString &path, const QStringList &userFields) override;

    /** The indices of the selected records, in order. */
    QList<int> selectedIndices() const;
    /** Selects exactly the records whose image path is one of paths. */
    void selectImages(const QStringList &paths);
    QString errorString() const { return m_error; }

private:
    ThumbStorage &m_storage;
    ThumbMakingOptions m_making;
    QList<bool> m_selected; // one flag a record, grown on demand
    QString m_error;
};

/**
 * Opens the storage files a selection's records were copied from, one at a
 * time, for the replay of changes: the window's hidden utility grid in a
 * widget-free form. The target lives until the next open() or finish(),
 * which close (and save) it.
 */
class SourceOpener
{
public:
    virtual ~SourceOpener() = default;
    /** Opens path for writing, without an update; nullptr when it cannot be opened. */
    virtual ChangeTarget *open(const QString &path) = 0;
    /** Closes the storage opened last, saving it when it changed; false when saving failed. */
    virtual bool finish() = 0;
    virtual QString errorString() const = 0;
};

/** The SourceOpener of the program: a ThumbStorage opened exclusively, thumbnails made with making. */
class StorageSourceOpener : public SourceOpener
{
public:
    explicit StorageSourceOpener(const ThumbMakingOptions &making);
    ~StorageSourceOpener() override;

    ChangeTarget *open(const QString &path) override;
    bool finish() override;
    QString errorString() const override { return m_error; }

private:
    ThumbMakingOptions m_making;
    std::unique_ptr<ThumbStorage> m_storage;
    std::unique_ptr<StorageChangeTarget> m_target;
    QString m_error;
};

} // namespace FileOps
