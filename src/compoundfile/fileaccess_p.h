#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace Cfb
{

/**
 * The only place where the compound-file library talks to the operating
 * system: one open file (or an in-memory image of one) with positioned reads
 * and writes, a durable sync, resizing and the exclusive advisory lock.
 * CompoundFileData owns one and turns its failures into "STG: " messages.
 */
class FileAccess
{
public:
    enum class Status { Ok, NotFound, InUse, Failed };

    struct Piece {
        const char *data;
        quint64 size;
    };

    FileAccess() = default;
    ~FileAccess();
    FileAccess(const FileAccess &) = delete;
    FileAccess &operator=(const FileAccess &) = delete;

    /** Opens an existing regular file and takes the exclusive lock. */
    Status open(const QString &path, bool readOnly);
    /**
     * Opens or creates the file, takes the lock, then empties it. Its name
     * is made durable by the first sync(), with what is written into it:
     * until then nothing of it is durable either.
     */
    Status create(const QString &path);
    /** Works on a copy of image instead of a file (no lock, no disk). */
    void openMemory(const QByteArray &image);
    void close();
    bool isOpen() const { return m_fd >= 0 || m_inMemory; }

    /** From now on the system reads only what is read, nothing ahead of it (CompoundFile::adviseNoReadAhead). */
    void adviseNoReadAhead();
    /** Reads size bytes at offset; bytes past the end of the file read as zero. */
    [[nodiscard]] bool read(quint64 offset, char *data, quint64 size);
    /** Writes the pieces one after the other from offset on. */
    [[nodiscard]] bool write(quint64 offset, const Piece *pieces, int count);
    /** Makes everything written so far durable (and the name of a file just created). */
    [[nodiscard]] bool sync();
    [[nodiscard]] bool resize(quint64 size);
    quint64 size() const { return m_size; }

    QByteArray memoryImage() const { return m_memory; }

    /** errno of the last failure (ENOSPC, EACCES, ...). */
    int errorCode() const { return m_errno; }
    /** The system's text for errorCode(). */
    QString systemMessage() const;

private:
    Status openPath(const QString &path, int flags);
    bool fail(int code);

    int m_fd = -1;
    QByteArray m_unsyncedFolder; // the folder of a file created and not synced since
    bool m_inMemory = false;
    QByteArray m_memory;
    quint64 m_size = 0;
    int m_errno = 0;
};

} // namespace Cfb
