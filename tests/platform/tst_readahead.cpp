// Reading a file ahead: the ranges asked for are in the page cache once the
// read-ahead is idle, and nothing else of the file is; a file that cannot be
// opened gives a read-ahead that does nothing; dropping one while it works
// is safe.

#include "platform/readahead.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

namespace
{

constexpr qint64 FileBytes = 8 * 1024 * 1024;

// The bytes the calling thread has had read from the disk: what its reads
// missed in the page cache, and the reading ahead it asked for itself.
qint64 threadDiskReadBytes()
{
    QFile file(QStringLiteral("/proc/thread-self/io"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("read_bytes:"))
            return line.mid(11).trimmed().toLongLong();
    }
    return -1;
}

bool dropFromCache(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = ::fdatasync(fd) == 0 && ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
    ::close(fd);
    return ok;
}

// Reads the bytes at offset as a reader with no read-ahead of the system's
// own, so that only what it touches is read.
bool readRange(const QString &path, qint64 offset, qint64 length)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);
    QByteArray buffer(length, Qt::Uninitialized);
    const bool ok = ::pread(fd, buffer.data(), size_t(length), off_t(offset)) == length;
    ::close(fd);
    return ok;
}

} // namespace

class TestReadAhead : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void asksForTheRangesOnly();
    void unreadableFileDoesNothing();
    void droppedWhileBusy();

private:
    QTemporaryDir m_dir;
    QString m_path;
};

void TestReadAhead::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_path = m_dir.filePath("data.bin");
    QFile file(m_path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QByteArray block(1024 * 1024, Qt::Uninitialized);
    for (qint64 i = 0; i < FileBytes / block.size(); ++i) {
        block.fill(char('a' + i));
        QCOMPARE(file.write(block), block.size());
    }
}

// The ranges asked for are read by the read-ahead's thread: a reader that
// comes after finds them in the page cache (or on their way there) and has
// nothing read for itself, while a range nobody asked for is read for it.
void TestReadAhead::asksForTheRangesOnly()
{
    QVERIFY(dropFromCache(m_path));
    const qint64 before = threadDiskReadBytes();
    if (before < 0)
        QSKIP("the system does not count a thread's disk reads");
    QVERIFY(readRange(m_path, 3 * 1024 * 1024, 8192));
    if (threadDiskReadBytes() == before)
        QSKIP("this file system keeps the file in memory (tmpfs?)");

    struct Case {
        qint64 offset, length;
    };
    // Two touching ranges, one inside a page, one across pages, out of order.
    const std::vector<Case> wanted{{5 * 1024 * 1024 + 100, 10000},
                                   {1024 * 1024, 256 * 1024},
                                   {1024 * 1024 + 256 * 1024, 4096},
                                   {7 * 1024 * 1024 + 10, 20}};
    std::unique_ptr<Platform::FileReadAhead> readAhead = Platform::createFileReadAhead(m_path);
    std::vector<Platform::FileReadAhead::Range> ranges;
    qint64 total = 0;
    for (const Case &c : wanted) {
        ranges.push_back({c.offset, c.length});
        total += c.length;
    }
    readAhead->request(ranges);
    readAhead->waitUntilIdle();
    QVERIFY(readAhead->requestedBytes() >= total);

    const qint64 ahead = threadDiskReadBytes();
    for (const Case &c : wanted)
        QVERIFY(readRange(m_path, c.offset, c.length));
    QCOMPARE(threadDiskReadBytes(), ahead);
    QVERIFY(readRange(m_path, 6 * 1024 * 1024, 4096));
    QVERIFY(threadDiskReadBytes() > ahead);
}

void TestReadAhead::unreadableFileDoesNothing()
{
    std::unique_ptr<Platform::FileReadAhead> readAhead = Platform::createFileReadAhead(m_dir.filePath("absent"));
    QVERIFY(readAhead);
    readAhead->request({{0, 4096}});
    readAhead->waitUntilIdle();
    QCOMPARE(readAhead->requestedBytes(), qint64(0));
    QVERIFY(!readAhead->isActive());
}

void TestReadAhead::droppedWhileBusy()
{
    for (int i = 0; i < 20; ++i) {
        QVERIFY(dropFromCache(m_path));
        std::unique_ptr<Platform::FileReadAhead> readAhead = Platform::createFileReadAhead(m_path);
        readAhead->request({{0, FileBytes}});
        if (i % 2)
            readAhead->request({{FileBytes / 2, 4096}}); // replaces what was not begun
    }
}

QTEST_GUILESS_MAIN(TestReadAhead)
#include "tst_readahead.moc"
