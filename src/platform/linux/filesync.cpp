#include "platform/filesync.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace Platform
{

bool syncFile(const QString &path, QString *errorString)
{
    const auto failed = [errorString](int error) {
        if (errorString)
            *errorString = QString::fromLocal8Bit(std::strerror(error));
        return false;
    };
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return failed(errno);
    // A descriptor of our own will do: the sync covers every write made to the file.
    int rc = 0;
    do {
        rc = ::fdatasync(fd);
    } while (rc != 0 && errno == EINTR);
    const int error = errno;
    ::close(fd);
    if (rc != 0)
        return failed(error);
    // A new file's name is in its folder's entries.
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return failed(errno);
    do {
        rc = ::fsync(folderFd);
    } while (rc != 0 && errno == EINTR);
    const int folderError = errno;
    ::close(folderFd);
    return rc == 0 || failed(folderError);
}

} // namespace Platform
