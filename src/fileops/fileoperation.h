#pragma once

#include <QCoreApplication>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace FileOps
{

enum class FileOperationKind { Copy, Move, Delete };

/** The answer to a file that is already at the destination. */
enum class ConflictChoice {
    Replace, // the file there is replaced
    Skip, // this file is left where it is
    KeepBoth, // the new file arrives under a numbered name: "photo (2).jpg"
    Cancel, // the operation stops; what was done stays done
};

/** How far an operation got, for a progress display. */
struct FileOperationProgress {
    int fileIndex = 0; // the file being worked on, from 0
    int fileCount = 0;
    qint64 bytesDone = 0; // bytes copied so far, over every file
    qint64 bytesTotal = 0; // bytes to copy, over every file (0 for a delete or a rename)
    QString currentFile;
};

/**
 * What a file operation asks of the user: one confirmation before files are
 * deleted, an answer for each file already at the destination, and a
 * progress display that can cancel. The defaults confirm, skip conflicts
 * and never cancel.
 */
class FileOperationHost
{
public:
    virtual ~FileOperationHost() = default;
    /** Once before a delete: files go to the trash, or for good when permanent. False stops everything. */
    virtual bool confirmDelete(const QStringList &files, bool permanent)
    {
        Q_UNUSED(files)
        Q_UNUSED(permanent)
        return true;
    }
    /**
     * source would land on destination, which exists. Setting *forAll gives
     * the same answer to every later conflict of this operation.
     */
    virtual ConflictChoice askConflict(const QString &source, const QString &destination, bool *forAll)
    {
        Q_UNUSED(source)
        Q_UNUSED(destination)
        *forAll = false;
        return ConflictChoice::Skip;
    }
    /** Called before each file and after each piece copied; false cancels. */
    virtual bool progress(const FileOperationProgress &progress)
    {
        Q_UNUSED(progress)
        return true;
    }
    /** The operation ended (a progress display closes). */
    virtual void finished() { }
};

enum class FileStatus {
    Done, // copied, moved or deleted
    Skipped, // left alone by the user's answer, or nothing to do
    Failed, // the system refused; error says why
    Cancelled, // not done because the user cancelled
};

/** What happened to one file. */
struct FileResult {
    QString source;
    /** Where the file arrived (copy, move), empty otherwise. */
    QString destination;
    FileStatus status = FileStatus::Cancelled;
    QString error;
};

struct FileOperationResult {
    QList<FileResult> files;
    /** False when the user refused the confirmation. */
    bool confirmed = true;
    bool cancelled = false;

    int count(FileStatus status) const;
    /** Every file failed or was left alone: nothing happened. */
    bool nothingDone() const { return count(FileStatus::Done) == 0; }
    /** The failures, one line each: path + ": " + reason. */
    QStringList errors() const;
};

/**
 * Copies, moves or deletes files, as a desktop file manager does it. A copy
 * is written to a temporary file beside its destination and renamed into
 * place once complete, keeping the source's date and permissions (and
 * made writable when the source lies on a read-only medium or is named in
 * makeWritable). A move within one file system is a rename; across file
 * systems it is a copy, and the original is removed only after the copy is
 * complete and closed. A delete sends the files to the trash, or with
 * allowUndo false removes them for good, after one confirmation.
 *
 * Each file gets its own result, so that a caller can tell exactly which
 * files are gone. Only files are handled unless folders are allowed (the
 * folder commands): a folder is then copied whole, moved by a rename or by
 * a whole copy before the original goes, or deleted with its content.
 */
class FileOperation
{
    Q_DECLARE_TR_FUNCTIONS(FileOperation)
public:
    FileOperation(FileOperationKind kind, FileOperationHost &host);

    void setDestination(const QString &folder) { m_destination = folder; }
    void setAllowUndo(bool allowUndo) { m_allowUndo = allowUndo; }
    /** Sources whose copies get the owner's write permission back. */
    void setMakeWritable(const QSet<QString> &sources) { m_makeWritable = sources; }
    /** The piece size of a copy, between two progress calls. */
    void setChunkSize(qint64 bytes) { m_chunkSize = bytes; }
    /** Moves copy and then remove even within one file system, as they must across two. */
    void setAlwaysCopy(bool alwaysCopy) { m_alwaysCopy = alwaysCopy; }
    void setFoldersAllowed(bool allowed) { m_foldersAllowed = allowed; }

    FileOperationResult run(const QStringList &sources);

    /** The first free "name (n).ext" in folder, n = 2, 3, ... */
    static QString keepBothName(const QString &folder, const QString &fileName);

private:
    FileResult deleteOne(const QString &source);
    FileResult transferOne(const QString &source);
    bool copyFile(const QString &source, const QString &destination, QString *error);
    bool copyFolder(const QString &source, const QString &destination, QString *error);
    bool renameReplacing(const QString &source, const QString &destination, QString *error);
    bool reportProgress();
    bool sameFileSystem(const QString &source) const;

    FileOperationKind m_kind;
    FileOperationHost &m_host;
    QString m_destination;
    bool m_allowUndo = true;
    QSet<QString> m_makeWritable;
    qint64 m_chunkSize = 1 << 20;
    bool m_alwaysCopy = false;
    bool m_foldersAllowed = false;

    // State of one run.
    FileOperationProgress m_progress;
    bool m_cancelled = false;
    bool m_haveAnswer = false;
    ConflictChoice m_answer = ConflictChoice::Skip;
};

} // namespace FileOps
