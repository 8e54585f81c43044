#include "compoundfile/fileaccess_p.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace Cfb
{

FileAccess::~FileAccess()
{
    close();
}

bool FileAccess::fail(int code)
{
    m_errno = code;
    return false;
}

QString FileAccess::systemMessage() const
{
    return QString::fromLocal8Bit(std::strerror(m_errno));
}

FileAccess::Status FileAccess::openPath(const QString &path, int flags)
{
    close();
    m_errno = 0;
    const QByteArray native = QFile::encodeName(path);
    // O_NONBLOCK keeps a FIFO given by mistake from blocking the open; it is
    // cleared again once we know the file is a regular one. O_NOFOLLOW: a
    // symbolic link in the storage's place is refused (ELOOP), so that
    // creating or rewriting a storage never reaches a file elsewhere.
    int fd;
    do {
        fd = ::open(native.constData(), flags | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        m_errno = errno;
        return m_errno == ENOENT ? Status::NotFound : Status::Failed;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        m_errno = errno;
        ::close(fd);
        return Status::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        m_errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        return Status::Failed;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // flock conflicts between two open file descriptions even inside one
    // process, which is what makes a second open of the same file fail.
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int code = errno;
        if (code == EWOULDBLOCK || code == EAGAIN) {
            ::close(fd);
            m_errno = code;
            return Status::InUse;
        }
        // A file system without flock support (some FUSE mounts) cannot be
        // locked at all; the file is still usable, only without the guard.
    }
    m_fd = fd;
    m_size = quint64(st.st_size);
    // A file that grows past the size limit must fail with EFBIG, not kill us.
    static const bool ignoreFileSizeSignal = [] {
        ::signal(SIGXFSZ, SIG_IGN);
        return true;
    }();
    Q_UNUSED(ignoreFileSizeSignal);
    return Status::Ok;
}

FileAccess::Status FileAccess::open(const QString &path, bool readOnly)
{
    return openPath(path, readOnly ? O_RDONLY : O_RDWR);
}

FileAccess::Status FileAccess::create(const QString &path)
{
    // Not O_TRUNC: the content of a file that someone else holds must
    // survive our failed attempt, so it is emptied only once we own the lock.
    const Status status = openPath(path, O_RDWR | O_CREAT);
    if (status != Status::Ok)
        return status;
    if (!resize(0)) {
        close();
        return Status::Failed;
    }
    // The new name itself is made durable with the first sync: a scan that
    // makes thousands of storages commits them unsynced and syncs them later.
    m_unsyncedFolder = QFile::encodeName(QFileInfo(path).absolutePath());
    return Status::Ok;
}

void FileAccess::openMemory(const QByteArray &image)
{
    close();
    m_inMemory = true;
    m_memory = image;
    m_size = quint64(image.size());
    m_errno = 0;
}

void FileAccess::close()
{
    if (m_fd >= 0) {
        ::close(m_fd); // releases the lock
        m_fd = -1;
    }
    m_unsyncedFolder.clear();
    m_inMemory = false;
    m_memory.clear();
    m_size = 0;
}

void FileAccess::adviseNoReadAhead()
{
    if (m_fd >= 0)
        ::posix_fadvise(m_fd, 0, 0, POSIX_FADV_RANDOM);
}

bool FileAccess::read(quint64 offset, char *data, quint64 size)
{
    if (m_inMemory) {
        quint64 done = 0;
        if (offset < m_size) {
            done = std::min(size, m_size - offset);
            std::memcpy(data, m_memory.constData() + offset, done);
        }
        std::memset(data + done, 0, size - done);
        return true;
    }
    if (m_fd < 0)
        return fail(EBADF);
    quint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pread(m_fd, data + done, size - done, off_t(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        if (n == 0)
            break;
        done += quint64(n);
    }
    std::memset(data + done, 0, size - done);
    return true;
}

bool FileAccess::write(quint64 offset, const Piece *pieces, int count)
{
    quint64 total = 0;
    for (int i = 0; i < count; ++i)
        total += pieces[i].size;
    if (total == 0)
        return true;
    if (m_inMemory) {
        const quint64 end = offset + total;
        if (end > m_size) {
            m_memory.resize(qsizetype(end), '\0');
            m_size = end;
        }
        char *out = m_memory.data() + offset;
        for (int i = 0; i < count; ++i) {
            std::memcpy(out, pieces[i].data, pieces[i].size);
            out += pieces[i].size;
        }
        return true;
    }
    if (m_fd < 0)
        return fail(EBADF);
    constexpr int MaxPieces = 8;
    if (count > MaxPieces)
        return fail(EINVAL);
    iovec iov[MaxPieces];
    int n = 0;
    for (int i = 0; i < count; ++i) {
        if (pieces[i].size == 0)
            continue;
        iov[n].iov_base = const_cast<char *>(pieces[i].data);
        iov[n].iov_len = pieces[i].size;
        ++n;
    }
    iovec *current = iov;
    quint64 position = offset;
    while (n > 0) {
        const ssize_t written = ::pwritev(m_fd, current, n, off_t(position));
        if (written <= 0) {
            if (written < 0 && errno == EINTR)
                continue;
            // What went through before the error still made the file longer.
            m_size = std::max(m_size, position);
            return fail(written < 0 ? errno : EIO);
        }
        position += quint64(written);
        size_t left = size_t(written);
        while (n > 0 && left >= current->iov_len) {
            left -= current->iov_len;
            ++current;
            --n;
        }
        if (n > 0) {
            current->iov_base = static_cast<char *>(current->iov_base) + left;
            current->iov_len -= left;
        }
    }
    m_size = std::max(m_size, position);
    return true;
}

bool FileAccess::sync()
{
    if (m_inMemory)
        return true;
    if (m_fd < 0)
        return fail(EBADF);
    int rc;
    do {
        rc = ::fdatasync(m_fd);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0)
        return fail(errno);
    if (!m_unsyncedFolder.isEmpty()) {
        const int dirFd = ::open(m_unsyncedFolder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd >= 0) {
            ::fsync(dirFd);
            ::close(dirFd);
        }
        m_unsyncedFolder.clear();
    }
    return true;
}

bool FileAccess::resize(quint64 size)
{
    if (m_inMemory) {
        m_memory.resize(qsizetype(size), '\0');
        m_size = size;
        return true;
    }
    if (m_fd < 0)
        return fail(EBADF);
    int rc;
    do {
        rc = ::ftruncate(m_fd, off_t(size));
    } while (rc != 0 && errno == EINTR);
    if (rc != 0)
        return fail(errno);
    m_size = size;
    return true;
}

} // namespace Cfb
