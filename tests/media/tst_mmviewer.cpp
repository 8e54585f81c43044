/*
 * Checks the parts of the viewer that need no window: time formatting, placing a video in a box,
 * track file names, recognising video files, and the playlist model. The first three are
 * table-driven, with each _data function filling the rows that its namesake fetches and compares.
 * The playlist tests are sequences in which each step starts from the entries and selection left
 * by the one before, so inserting or reordering steps changes the later expectations.
 */
#include "media/mediaplaylist.h"
#include "media/mmviewer.h"

#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace MMViewerMain;

class TestMMViewer : public QObject
{
    Q_OBJECT
private slots:
    void formatMs_data();
    void formatMs();
    void computeVideoRect_data();
    void computeVideoRect();
    void trackOfFileName_data();
    void trackOfFileName();
    void screenVideoFiles();
    void playlistMoves();
    void playlistDrops();
};

void TestMMViewer::formatMs_data()
{
    // The column types must match the QFETCH types exactly, which is why the numbers in the rows
    // are wrapped in qint64.
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << "0:00:00.000";
    QTest::newRow("5250") << qint64(5250) << "0:00:05.250";
    // 3723456 is 3600000 + 2 * 60000 + 3 * 1000 + 456.
    QTest::newRow("1h 2m 3.456s") << qint64(3723456) << "1:02:03.456";
    QTest::newRow("hours unpadded") << qint64(36000000 + 59 * 60000 + 59999) << "10:59:59.999";
    QTest::newRow("negative counts as 0") << qint64(-20) << "0:00:00.000";
}

void TestMMViewer::formatMs()
{
    QFETCH(qint64, ms);
    QFETCH(QString, text);
    QCOMPARE(FormatMs(ms), text);
}

void TestMMViewer::computeVideoRect_data()
{
    QTest::addColumn<QRect>("box");
    QTest::addColumn<bool>("fit");
    QTest::addColumn<QSize>("video");
    QTest::addColumn<QRect>("expected");
    // Larger than the box: a whole percentage, truncated, centred (as thumbnails are fitted).
    QTest::newRow("large, fit") << QRect(0, 0, 100, 100) << true << QSize(640, 480) << QRect(2, 14, 95, 71);
    // At exactly 25% the video would be 160x120, yet the expected size is one pixel less each way.
    // The 15% rows do the same, with 95x71 rather than 96x72.
    QTest::newRow("large, 25%") << QRect(0, 0, 160, 120) << true << QSize(640, 480) << QRect(0, 0, 159, 119);
    QTest::newRow("large, box origin kept")
        << QRect(10, 20, 100, 100) << true << QSize(640, 480) << QRect(12, 34, 95, 71);
    // 160/400 gives 40%, so the height is 40 and the top is (120 - 40) / 2 = 40. Here the full 160
    // pixels of width are expected.
    QTest::newRow("wider only") << QRect(0, 0, 160, 120) << true << QSize(400, 100) << QRect(0, 40, 160, 40);
    // Smaller: its own size, centred; not fitting: scaled up.
    QTest::newRow("small, fit") << QRect(0, 0, 160, 120) << true << QSize(50, 50) << QRect(55, 35, 50, 50);
    // The height is the limit: 120/50 makes both sides 120, leaving (160 - 120) / 2 = 20 on the
    // left.
    QTest::newRow("small, not fit") << QRect(0, 0, 160, 120) << false << QSize(50, 50) << QRect(20, 0, 120, 120);
    QTest::newRow("same size") << QRect(0, 0, 160, 120) << true << QSize(160, 120) << QRect(0, 0, 160, 120);
    // The left margin is (101 - 50) / 2 = 25.5, cut to 25.
    QTest::newRow("odd sizes truncate") << QRect(0, 0, 101, 101) << true << QSize(50, 51) << QRect(25, 25, 50, 51);
    // Without a picture, the result is an empty rectangle at the centre of the box, with no
    // division by the zero size.
    QTest::newRow("a sound") << QRect(0, 0, 160, 120) << false << QSize(0, 0) << QRect(80, 60, 0, 0);
}

void TestMMViewer::computeVideoRect()
{
    QFETCH(QRect, box);
    QFETCH(bool, fit);
    QFETCH(QSize, video);
    QFETCH(QRect, expected);
    QCOMPARE(ComputeVideoRect(box, fit, video.width(), video.height()), expected);
}

void TestMMViewer::trackOfFileName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("track");
    // The number is taken from the file name alone, so a device path and an image path work alike.
    // 0 means that the name holds no track number.
    QTest::newRow("Track05") << "/dev/sr0/Track05.cda" << 5;
    QTest::newRow("Track12") << "/x/disc.cue/Track12.cda" << 12;
    QTest::newRow("not digits") << "/x/Trackxx.cda" << 0;
    QTest::newRow("short") << "Tr.cda" << 0;
}

void TestMMViewer::trackOfFileName()
{
    QFETCH(QString, path);
    QFETCH(int, track);
    QCOMPARE(TrackOfFileName(path), track);
    // The name built from a number must be read back as the same number; 0 is left out because it
    // stands for no track.
    if (track > 0)
        QCOMPARE(TrackOfFileName(TrackFileName(track)), track);
}

void TestMMViewer::screenVideoFiles()
{
    for (const char *name : {"a.avi", "b.MOV", "c.mpg", "d.flc", "e.FLI"})
        QVERIFY2(IsScreenVideoFile(QLatin1String(name)), name);
    // The extension decides, whatever its case. A .webm file is not on the list although it is a
    // video, and a name without an extension is refused.
    for (const char *name : {"a.wav", "b.mid", "c.webm", "d"})
        QVERIFY2(!IsScreenVideoFile(QLatin1String(name)), name);
}

// Up, down and drag-to moves keep the moved entry selected; the ends do nothing.
void TestMMViewer::playlistMoves()
{
    MediaPlaylist list;
    for (const char *p : {"a", "b", "c", "d"})
        list.append(QLatin1String(p));
    // The first entry cannot move up, so the order stays as it was.
    list.setSelected(0);
    list.moveSelectedUp();
    QCOMPARE(list.entries(), QStringList({"a", "b", "c", "d"}));
    list.moveSelectedDown();
    QCOMPARE(list.entries(), QStringList({"b", "a", "c", "d"}));
    QCOMPARE(list.selected(), 1);
    list.setSelected(3);
    list.moveSelectedDown();
    QCOMPARE(list.selected(), 3);
    // Taking "d" out and putting it in at 0 shifts the other three down by one.
    list.moveSelectedTo(0);
    QCOMPARE(list.entries(), QStringList({"d", "b", "a", "c"}));
    QCOMPARE(list.selected(), 0);
    list.moveSelectedTo(-1); // no entry under the drop point: the last place
    QCOMPARE(list.entries(), QStringList({"b", "a", "c", "d"}));
    QCOMPARE(list.selected(), 3);
    // Removing the entry leaves nothing selected, so the second removal finds nothing to remove.
    list.removeSelected();
    QCOMPARE(list.entries(), QStringList({"b", "a", "c"}));
    QCOMPARE(list.selected(), -1);
    list.removeSelected();
    QCOMPARE(list.count(), 3);
}

// Files dropped from the file list go in before the entry under the drop
// point, in order, the missing ones left out; other drags are refused.
void TestMMViewer::playlistDrops()
{
    QTemporaryDir dir;
    const QString x = dir.filePath("x.wav");
    const QString y = dir.filePath("y.wav");
    // Opening for writing creates the empty files. They must exist on disk, because a drop leaves
    // out paths that do not; "gone.wav" is never created.
    for (const QString &p : {x, y}) {
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    MediaPlaylist list;
    list.append("a");
    list.append("b");
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(x), QUrl::fromLocalFile(dir.filePath("gone.wav")), QUrl::fromLocalFile(y)});
    // The format marks the drag as coming from the file list. Its data is empty here: the paths
    // travel in the URLs.
    files.setData(MediaPlaylist::fileListMimeType(), {});
    // Row and column -1 with a valid index is how Qt reports a drop on an item rather than between
    // items.
    QVERIFY(list.dropMimeData(&files, Qt::CopyAction, -1, -1, list.index(1)));
    QCOMPARE(list.entries(), QStringList({"a", x, y, "b"}));
    // An invalid index means a drop on the empty area, and the files go to the end.
    QVERIFY(list.dropMimeData(&files, Qt::CopyAction, -1, -1, {}));
    QCOMPARE(list.entries().mid(4), QStringList({x, y}));

    QMimeData other;
    other.setUrls({QUrl::fromLocalFile(x)});
    // The URLs alone are not accepted without the file list's own format.
    QVERIFY(!list.canDropMimeData(&other, Qt::CopyAction, -1, -1, {}));

    // A drag within the list moves the entry onto the place of the one under the drop point.
    QMimeData *row = list.mimeData({list.index(0)});
    // The list is a, x, y, b, x, y. With "a" taken out, place 3 comes after "b", giving x, y, b,
    // a, x, y.
    QVERIFY(list.dropMimeData(row, Qt::CopyAction, -1, -1, list.index(3)));
    delete row;
    QCOMPARE(list.entries().mid(0, 4), QStringList({x, y, "b", "a"}));
    QCOMPARE(list.selected(), 3);
}

// Runs without a GUI application object, so nothing tested here may create a widget.
QTEST_GUILESS_MAIN(TestMMViewer)
#include "tst_mmviewer.moc"
