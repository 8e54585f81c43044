#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

/**
 * A Microsoft Compound File (version 3, 512-byte sectors): a small file
 * system inside one file, made of named storages (folders) and named streams
 * (files). Element names hold at most 31 UTF-16 characters and are compared
 * without regard to case.
 *
 * The file is opened read/write in direct mode and exclusively: an advisory
 * lock is held while it is open, so a second open of the same file, from this
 * or any other process, fails.
 *
 * Stream data is written to the file at once, but always into sectors that the
 * last committed state does not use; flush() and close() write the new
 * allocation tables and directory elsewhere and commit them by rewriting the
 * header last. A process killed at any moment therefore leaves a file that
 * opens with the content of its last completed flush. Space freed by destroyed
 * or shrunk streams is reused by later writes; the file itself shrinks only
 * when free sectors lie at its end.
 *
 * A file that is truncated, damaged or not a compound file at all fails to
 * open with a message; every chain and the directory tree are checked when
 * the file is opened. Streams hold at most 2 GB (a limit of version 3).
 *
 * Storage and Stream are light handles naming one directory element of an
 * open CompoundFile; they stay valid until the element is destroyed or the
 * file is closed. Every call that can fail returns false and leaves the
 * reason in CompoundFile::errorString().
 */
namespace Cfb
{

class CompoundFileData;

enum class ElementType { Storage, Stream };

/** Broad classes of failure, for callers that react differently to each. */
enum class ErrorKind {
    None,
    NotFound, // no such file, or no such element
    InUse, // another holder has the file locked
    AccessDenied, // the system refuses the access
    Corrupt, // not a compound file, an unsupported version or a damaged structure
    Io, // a read or write of the system failed: disk full and the like
    Refused, // a call the library refuses: a bad name, a read-only file, a stale handle
    SymbolicLink, // the path names a symbolic link, which is never opened or created through
};

struct ElementInfo {
    QString name;
    ElementType type = ElementType::Stream;
    quint64 size = 0; // streams only
};

/** A run of consecutive bytes of the file. */
struct FileExtent {
    quint64 offset = 0;
    quint64 length = 0;
};

class CompoundFile;
class Stream;

class Storage
{
public:
    Storage() = default;
    bool isValid() const { return m_file != nullptr; }
    QString name() const;

    /** Creates a sub-storage, replacing any element of that name. */
    [[nodiscard]] bool createStorage(const QString &name, Storage *result);
    /** Opens an existing sub-storage; fails when absent or a stream. */
    [[nodiscard]] bool openStorage(const QString &name, Storage *result) const;
    /** Creates an empty stream, replacing any element of that name. */
    [[nodiscard]] bool createStream(const QString &name, Stream *result);
    /** Opens an existing stream; fails when absent or a storage. */
    [[nodiscard]] bool openStream(const QString &name, Stream *result) const;
    /** Destroys an element; a storage goes with everything inside it. */
    [[nodiscard]] bool destroyElement(const QString &name);
    /**
     * Destroys every element named, in one pass over this storage: the file
     * is left as destroying them one after another in that order leaves it.
     * A name given twice (in any case) counts once. When a name is missing,
     * or invalid, nothing is destroyed and the call fails.
     */
    [[nodiscard]] bool destroyElements(const QStringList &names);
    /**
     * Gives an element another name, replacing any other element of that
     * name, as creating one does; handles to it stay valid. With the
     * replaced element, this swaps in a stream written beside it.
     */
    [[nodiscard]] bool renameElement(const QString &name, const QString &newName);
    /** True when an element of that name exists; its type in *type. */
    bool hasElement(const QString &name, ElementType *type = nullptr) const;
    /** The elements directly inside this storage, in directory order (shorter names first, then by upper case). */
    QList<ElementInfo> elements() const;
    /**
     * Copies every element of this storage, recursively, into target, which
     * may belong to another file; elements of the same name in target are
     * replaced. Refused when target is this storage or lies inside it.
     */
    [[nodiscard]] bool copyTo(Storage &target) const;

private:
    friend class CompoundFile;
    friend class CompoundFileData;
    Storage(CompoundFile *file, quint32 id, quint32 serial = 0) : m_file(file), m_id(id), m_serial(serial) { }
    /** The id of the child named name, with an error when there is none. */
    bool findElement(const QString &name, quint32 *id) const;
    /** Creates a child of the given directory entry type, replacing one of that name. */
    bool addElement(const QString &name, int entryType, quint32 *id);
    CompoundFile *m_file = nullptr;
    quint32 m_id = 0;
    quint32 m_serial = 0; // tells this element from a later one in the same slot
};

class Stream
{
public:
    Stream() = default;
    bool isValid() const { return m_file != nullptr; }
    QString name() const;
    quint64 size() const;

    /** Reads up to maxSize bytes from offset; an empty array past the end. */
    [[nodiscard]] bool read(quint64 offset, qint64 maxSize, QByteArray *data) const;
    [[nodiscard]] bool readAll(QByteArray *data) const;
    /**
     * Where the bytes [offset, offset + size) of the stream lie in the file:
     * runs of consecutive file bytes in stream order, appended to *extents
     * (a small stream lies in the mini stream's sectors). Reads only what a
     * read of those bytes would read of the tables, none of the stream's
     * data: a reader may ask the system to cache these ranges first.
     */
    [[nodiscard]] bool fileExtents(std::vector<FileExtent> *extents, quint64 offset = 0,
                                   quint64 size = ~quint64(0)) const;
    /**
     * Where the file holds what finding and reading this stream reads
     * besides its bytes, appended to *extents: its directory entry and the
     * table sectors its chain is followed in. Nothing for a file opened
     * whole, whose directory and tables are read at the opening.
     */
    [[nodiscard]] bool tableExtents(std::vector<FileExtent> *extents) const;
    /** Writes data at offset, growing the stream when needed. */
    [[nodiscard]] bool write(quint64 offset, const QByteArray &data);
    /** Replaces the whole content of the stream. */
    [[nodiscard]] bool writeAll(const QByteArray &data);
    [[nodiscard]] bool resize(quint64 newSize);

private:
    friend class Storage;
    friend class CompoundFileData;
    Stream(CompoundFile *file, quint32 id, quint32 serial = 0) : m_file(file), m_id(id), m_serial(serial) { }
    CompoundFile *m_file = nullptr;
    quint32 m_id = 0;
    quint32 m_serial = 0;
};

class CompoundFile
{
    Q_DECLARE_TR_FUNCTIONS(CompoundFile)
public:
    CompoundFile();
    ~CompoundFile(); // closes, committing pending changes
    CompoundFile(const CompoundFile &) = delete;
    CompoundFile &operator=(const CompoundFile &) = delete;

    /**
     * Creates a new, empty compound file, replacing any file of that name
     * (committed unsynced: nothing in it could be lost),
     * unless another holder has that file open ("in use") or the name is a
     * symbolic link (refused, so that no file elsewhere is overwritten).
     */
    [[nodiscard]] bool create(const QString &path);
    /**
     * ReadOnly refuses every change but is exclusive too. Salvage is read-only
     * and forgiving: a stream whose sector chain or size is damaged is left
     * out of its storage (damagedElements() names it) instead of failing the
     * whole file; the header, the directory and the tables must still be whole.
     */
    enum class OpenMode { ReadWrite, ReadOnly, Salvage };
    /**
     * When the directory and the tables are read and checked. AtOpen: all of
     * them before open() returns, so a damaged file fails to open. OnTouch,
     * for browsing a large file: open() reads the header alone, and each
     * element is read and checked (its name, its type, the chain of a stream)
     * when a lookup first reaches it, where a damage fails that lookup with a
     * Corrupt error. The first change, elements() and copyTo() read and check
     * the file whole, as AtOpen does (a damage then fails that call). Sectors
     * shared by two streams are only found then. Salvage always checks AtOpen.
     */
    enum class Check { AtOpen, OnTouch };
    /** Opens an existing compound file. A path that is a symbolic link is refused. */
    [[nodiscard]] bool open(const QString &path, OpenMode mode = OpenMode::ReadWrite, Check check = Check::AtOpen);
    /** The streams a Salvage opening left out, as "storage/stream" paths. */
    QStringList damagedElements() const;
    /**
     * Opens a compound file image held in memory instead of a file: no lock,
     * nothing touches the disk, and memoryImage() returns the image with the
     * committed changes. For tests and fuzzing.
     */
    [[nodiscard]] bool openMemory(const QByteArray &image, OpenMode mode = OpenMode::ReadWrite,
                                  Check check = Check::AtOpen);
    /** The image of a file opened with openMemory(), also after close(). */
    QByteArray memoryImage() const;
    /**
     * How a commit reaches the disk. Durable: the new sectors are synced
     * before the header that names them and the header after them, so that a
     * crash of the system leaves the file with the old state or the new one.
     * Unsynced: the same writes without the syncs, for a file created since
     * it was last committed durably (if ever): a killed process loses
     * nothing, but a crash of the system may leave a file that does not
     * open. The next durable commit syncs what the unsynced ones wrote.
     */
    enum class Sync { Durable, Unsynced };
    /** Commits pending changes so that the file opens with them after a crash. */
    [[nodiscard]] bool flush(Sync sync = Sync::Durable);
    /**
     * Commits and closes; handles become invalid. The file is closed even when
     * the commit fails (false), and then keeps its last committed content.
     */
    [[nodiscard]] bool close();
    /**
     * Closes without committing: the file keeps the content of its last
     * commit, and everything written since is dropped. For a caller whose
     * save failed half-way.
     */
    void abandon();
    bool isOpen() const;
    QString path() const;
    /**
     * From now on the system reads from the file only what is read, nothing
     * ahead of it: for a reader that asks the system itself for what it
     * will read next (a grid scrolling through a large file), so that the
     * system's own guesses are not read on the reading thread. Changes
     * nothing but the speed of reads.
     */
    void adviseNoReadAhead();

    Storage root();
    QString errorString() const;
    /** What kind of failure the last error was, so callers can tell a busy file from a broken one. */
    ErrorKind errorKind() const;

    /** The message for a name longer than the format allows. */
    static QString nameTooLongMessage(const QString &name);

private:
    friend class Storage;
    friend class Stream;
    std::unique_ptr<CompoundFileData> d;
};

} // namespace Cfb
