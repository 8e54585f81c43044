#pragma once

// What the benchmarks share: the median of their runs, the machine's load
// printed beside each figure, and waiting for a real window to be shown.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <vector>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace BenchSupport
{

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

/** The one-minute load average; -1 where the system does not tell it. */
inline double loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readLine().split(' ').value(0).toDouble() : -1;
}

/** Shows the window and serves events until the display has exposed it (at most 10 s). */
inline bool showAndWaitExposed(QWidget &window)
{
    window.show();
    QElapsedTimer shown;
    shown.start();
    const auto exposed = [&window] { return window.windowHandle() && window.windowHandle()->isExposed(); };
    while (!exposed() && shown.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return exposed();
}

/** Drops the file from the system's page cache, so that what reads it next reads the disk. */
inline void dropFromPageCache(const QString &path)
{
#ifdef Q_OS_LINUX
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        ::fdatasync(file.handle());
        ::posix_fadvise(file.handle(), 0, 0, POSIX_FADV_DONTNEED);
    }
#else
    Q_UNUSED(path)
#endif
}

/**
 * The bytes the calling thread has had read from the disk so far (its own
 * reads that missed the page cache and the read-ahead the system did for
 * them); -1 where the system does not tell it.
 */
inline qint64 threadDiskReadBytes()
{
#ifdef Q_OS_LINUX
    QFile file(QStringLiteral("/proc/thread-self/io"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("read_bytes:"))
            return line.mid(11).trimmed().toLongLong();
    }
#endif
    return -1;
}

} // namespace BenchSupport
