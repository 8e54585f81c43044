#include "thumbs/stgthumbgeometry.h"
#include "thumbs/stgthumbgrd.h"

#include "compoundfile/compoundfile.h"
#include "platform/fake/fakevolumetable.h"
#include "thumbs/makingfixtures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace
{

const QColor GridColor(0xA6, 0xCA, 0xF0);
const QColor LightEdge(0xA6 + 40, 0xCA + 40, 255);
const QColor DarkEdge(0xA6 - 64, 0xCA - 64, 0xF0 - 64);

/** One thumbnail of a fixture storage: the image file it stands for and its picture. */
struct Thumb {
    explicit Thumb(const QString &name, QSize imageSize = QSize(640, 480), const QImage &picture = QImage())
        : name(name), imageSize(imageSize), picture(picture)
    {
    }
    QString name;
    QSize imageSize;
    QImage picture; // null: an "InvalidFile" record without stream
    qint64 fileSize = 1000;
    QString colorClass = QStringLiteral("256");
};

QByteArray bmp(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.convertToFormat(QImage::Format_Indexed8).save(&buffer, "BMP");
    return bytes;
}

QImage solid(QSize size, const QColor &color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

QString imagePath(const QString &name)
{
    return QStringLiteral("/pics/") + name;
}

ThumbRecord recordOf(const Thumb &thumb)
{
    ThumbRecord record;
    record.setField(ThumbRecord::ImagePath, imagePath(thumb.name));
    record.setField(ThumbRecord::StreamName, thumb.picture.isNull() ? ThumbRecord::invalidFileName() : QString());
    record.setField(ThumbRecord::FileDateTime, QStringLiteral("05/03/2024 14:07:09"));
    record.setField(ThumbRecord::FileSize, thumb.fileSize);
    record.setField(ThumbRecord::FileExtension, QStringLiteral(".jpg"));
    record.setField(ThumbRecord::ColorClass, thumb.picture.isNull() ? QString() : thumb.colorClass);
    record.setField(ThumbRecord::ImageWidth, thumb.imageSize.width());
    record.setField(ThumbRecord::ImageHeight, thumb.imageSize.height());
    record.setField(ThumbRecord::ImagePixels, qint64(thumb.imageSize.width()) * thumb.imageSize.height());
    record.setField(ThumbRecord::DriveType, -1);
    return record;
}

/** Writes a user storage (an album, or a selection for ".lts") holding the thumbnails in this order. */
bool writeStorage(const QString &path, const QList<Thumb> &thumbs)
{
    ThumbStorage storage;
    if (!storage.createUserStorage(path, 100, true))
        return false;
    for (const Thumb &thumb : thumbs) {
        if (!storage.addThumbnail(recordOf(thumb), thumb.picture.isNull() ? QByteArray() : bmp(thumb.picture),
                                  QStringLiteral(".bmp")))
            return false;
    }
    return storage.close();
}

/** Thumbnails without pictures, named n0.jpg, n1.jpg, ...: enough for selection and layout. */
QList<Thumb> plainThumbs(int count)
{
    QList<Thumb> thumbs;
    for (int i = 0; i < count; ++i)
        thumbs.append(Thumb{QStringLiteral("n%1.jpg").arg(i)});
    return thumbs;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList names(const TStorageThumbGrid &grid)
{
    QStringList result;
    for (const QString &line : grid.ThumbsList())
        result.append(QFileInfo(ThumbRecord::fromLine(line).imagePath()).fileName());
    return result;
}

QList<int> selection(const TStorageThumbGrid &grid)
{
    QList<int> result;
    for (int i = 0; i < grid.Limit(); ++i) {
        if (grid.Selected(i))
            result.append(i);
    }
    return result;
}

bool open(TStorageThumbGrid &grid, const QString &path, TPerformOperation operation = TPerformOperation::poOpen)
{
    grid.SetBrowserFileName(path);
    grid.SetPerformOperation(operation);
    grid.SetActive(true);
    return grid.Active();
}

/** A grid with a client area of exactly size pixels (no border) shown in its own window. */
bool show(TStorageThumbGrid &grid, QSize size)
{
    grid.SetBorderStyle(TBorderStyle::bsNone);
    grid.resize(size);
    grid.show();
    grid.activateWindow();
    grid.setFocus();
    if (!QTest::qWaitForWindowActive(&grid))
        return false;
    QCoreApplication::sendPostedEvents();
    return true;
}

QPoint centreOf(const TStorageThumbGrid &grid, int index)
{
    return grid.CellBounds(index % grid.ColCount(), index / grid.ColCount()).center();
}

void click(TStorageThumbGrid &grid, int index, Qt::KeyboardModifiers modifiers = {})
{
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, modifiers, centreOf(grid, index));
    // The keys are let go again: later calls read the keyboard's state (SelectThumb does).
    if (modifiers)
        QTest::keyRelease(&grid, modifiers.testFlag(Qt::ShiftModifier) ? Qt::Key_Shift : Qt::Key_Control);
}

} // namespace

class TestStorageThumbGrid : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void defaultsAndCellSize();
    void openAndCloseWriteNothing();
    void readOnlyOpenRefusesChanges();
    void openFailures_data();
    void openFailures();
    void createUserStorage();
    void folderStorageOpen();
    void makingFolderStorage();
    void stoppingFolderStorage();
    void refreshOnOpen();
    void refreshOfUnchangedFolderWritesNothing();
    void damagedFolderStorageIsKeptAside();
    void addingThumbnails();
    void layoutAndHitTesting();
    void layoutNeverCutsAColumn_data();
    void layoutNeverCutsAColumn();
    void drawingCells();
    void selectionByMouse();
    void selectCellVeto();
    void keyboard();
    void scrollingDecodesVisibleCellsOnce();
    void cachedPicturesFollowTheStorage();
    void readsTheNextPagesAhead();
    void hoverEvents();
    void deleteAndDuplicate();
    void deletesManyInOnePass();
    void copyIntoSelection();
    void sorting();
    void reorderByDragging();
    void compactStorage();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString &name) const { return m_dir->filePath(name); }
};

void TestStorageThumbGrid::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestStorageThumbGrid::defaultsAndCellSize()
{
    TStorageThumbGrid grid;
    QCOMPARE(grid.FixedColCount(), 0);
    QCOMPARE(grid.FixedRowCount(), 0);
    QCOMPARE(grid.GridLineWidth(), 3);
    QCOMPARE(grid.Color(), GridColor);
    QCOMPARE(grid.SelColor(), QColor(0, 0, 255));
    QVERIFY(!grid.GridFlags().testFlag(TGridFlag::gfRangeSelect));
    QVERIFY(!grid.Active());
    QCOMPARE(grid.PerformOperation(), TPerformOperation::poOpen);
    QVERIFY(grid.ForceNoUpdate());
    QCOMPARE(grid.ThumbStoreExt(), QStringLiteral(".BMP"));
    QCOMPARE(grid.ListOrdered(), TListOrder::loName);
    QVERIFY(grid.AllowMultiSel());
    QVERIFY(!grid.AllowDuplicates());
    QVERIFY(!grid.AllowReIndex());
    QCOMPARE(grid.DriveType(), -1);
    QCOMPARE(grid.LastSelected(), -1);
    QCOMPARE(grid.HoverIndex(), -1);

    // The cell is the picture box, the frame on both sides, 4 pixels across and the caption down.
    const QFont created = grid.font();
    QCOMPARE(grid.CaptionHeight(), QFontMetrics(created).height() + 2);
    QCOMPARE(grid.StandardColWidth(), 100 + 4 + 2 * 3);
    QCOMPARE(grid.StandardRowHeight(), 100 + 2 + 2 * 3 + grid.CaptionHeight());
    grid.SetThumbTrack(true);
    QVERIFY(grid.GridFlags().testFlag(TGridFlag::gfThumbTracking));

    // Below 64 pixels the captions take a small font; from 64 on the grid's own comes back.
    grid.SetThumbWidth(63);
    QCOMPARE(grid.font().family(), QStringLiteral("SmallFonts"));
    QCOMPARE(grid.font().pointSize(), 6);
    QCOMPARE(grid.CaptionHeight(), QFontMetrics(grid.font()).height() + 2);
    QCOMPARE(grid.StandardColWidth(), 63 + 4 + 6);
    grid.SetThumbWidth(64);
    QCOMPARE(grid.font(), created);
    grid.SetFrameWidth(5);
    grid.SetThumbSize(80);
    QCOMPARE(grid.StandardColWidth(), 80 + 4 + 10);
    QCOMPARE(grid.StandardRowHeight(), 80 + 2 + 10 + grid.CaptionHeight());

    // A record is built from the 16 fields, which are cleared for the next one.
    grid.RecordFields[0] = QStringLiteral("/pics/a.jpg");
    grid.RecordFields[13] = QStringLiteral("mer");
    QCOMPARE(grid.BuildThumbRecord(), QStringLiteral("/pics/a.jpg|||||||||||||mer||"));
    QCOMPARE(grid.RecordFields, QStringList(16, QString()));
}

void TestStorageThumbGrid::openAndCloseWriteNothing()
{
    QList<Thumb> thumbs = plainThumbs(5);
    thumbs[1].picture = solid(QSize(96, 72), Qt::red);
    QVERIFY(writeStorage(path(QStringLiteral("a.lta")), thumbs));
    const QByteArray before = fileBytes(path(QStringLiteral("a.lta")));
    const QDateTime modified = QFileInfo(path(QStringLiteral("a.lta"))).lastModified();

    TStorageThumbGrid grid;
    QSignalSpy closing(&grid, &TStorageThumbGrid::OnStorageClosing);
    grid.SetSearchDirectory(QStringLiteral("/somewhere"));
    QVERIFY(open(grid, path(QStringLiteral("a.lta"))));
    QVERIFY(!grid.FolderStorage());
    QVERIFY(!grid.SelectionStorage());
    QVERIFY(grid.StorageImages());
    QCOMPARE(grid.Limit(), 5);
    QCOMPARE(grid.ThumbsList().size(), 5);
    QCOMPARE(grid.MaxNumber(), 4);
    QCOMPARE(grid.HeaderList().value(1), QStringLiteral("MaxNumber=4"));
    QCOMPARE(grid.ThumbStoreExt(), QStringLiteral(".bmp"));
    QCOMPARE(grid.SearchDirectory(), QString());
    QCOMPARE(grid.ListOrdered(), TListOrder::loNone);
    QCOMPARE(grid.SelCount(), 0);
    QVERIFY(!grid.Modified());

    // Only one grid may hold a file.
    TStorageThumbGrid second;
    QVERIFY(!open(second, path(QStringLiteral("a.lta"))));
    QVERIFY(!second.errorString().isEmpty());

    // Painting, selecting and scrolling change no record: closing writes nothing at all.
    QVERIFY(show(grid, QSize(340, 300)));
    grid.viewport()->grab();
    click(grid, 1);
    grid.SelectAll();
    grid.SetActive(false);
    QCOMPARE(closing.count(), 1);
    QVERIFY(!grid.Active());
    QCOMPARE(grid.Limit(), 0);
    QVERIFY(grid.ThumbsList().isEmpty());
    QCOMPARE(grid.SelCount(), 0);
    QCOMPARE(fileBytes(path(QStringLiteral("a.lta"))), before);
    QCOMPARE(QFileInfo(path(QStringLiteral("a.lta"))).lastModified(), modified);
    QVERIFY(open(second, path(QStringLiteral("a.lta"))));
}

// A storage on a medium that cannot be written: shown, never changed.
void TestStorageThumbGrid::readOnlyOpenRefusesChanges()
{
    QVERIFY(writeStorage(path(QStringLiteral("a.lta")), plainThumbs(3)));
    const QByteArray before = fileBytes(path(QStringLiteral("a.lta")));

    TStorageThumbGrid grid;
    grid.SetOpenReadOnly(true);
    QVERIFY(open(grid, path(QStringLiteral("a.lta"))));
    QVERIFY(grid.Storage().isReadOnly());
    QCOMPARE(grid.Limit(), 3);
    QVERIFY(!grid.DeleteThumbnail(0));
    grid.SetModified(true);
    QVERIFY(!grid.Modified());
    grid.SetActive(false);
    QCOMPARE(fileBytes(path(QStringLiteral("a.lta"))), before);

    // The next opening is an ordinary one again once the owner clears the flag.
    grid.SetOpenReadOnly(false);
    QVERIFY(open(grid, path(QStringLiteral("a.lta"))));
    QVERIFY(!grid.Storage().isReadOnly());
}

void TestStorageThumbGrid::openFailures_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << QStringLiteral("missing");
    QTest::newRow("not a compound file") << QStringLiteral("text");
    QTest::newRow("no ThumbsListNames") << QStringLiteral("norecords");
}

void TestStorageThumbGrid::openFailures()
{
    QFETCH(QString, kind);
    const QString file = path(QStringLiteral("broken.lta"));
    if (kind == QLatin1String("text")) {
        QFile text(file);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("Version=1.0\r\n");
    } else if (kind == QLatin1String("norecords")) {
        // A file whose program ended before it was closed the first time.
        Cfb::CompoundFile cfb;
        QVERIFY(cfb.create(file));
        Cfb::Storage header;
        Cfb::Storage thumbnails;
        Cfb::Stream headerList;
        QVERIFY(cfb.root().createStorage(QStringLiteral("Header"), &header));
        QVERIFY(cfb.root().createStorage(QStringLiteral("Thumbnails"), &thumbnails));
        QVERIFY(header.createStream(QStringLiteral("HeaderList"), &headerList));
        QVERIFY(headerList.writeAll("Version=1.0\r\nMaxNumber=-1\r\n"));
        QVERIFY(cfb.close());
    }
    const QByteArray before = fileBytes(file);

    TStorageThumbGrid grid;
    int messages = 0;
    grid.messageHandler = [&](const QString &) { ++messages; };
    QSignalSpy closing(&grid, &TStorageThumbGrid::OnStorageClosing);
    QVERIFY(!open(grid, file));
    QCOMPARE(closing.count(), 1);
    QVERIFY(!grid.errorString().isEmpty());
    QCOMPARE(grid.Limit(), 0);
    QCOMPARE(messages, 0);
    QCOMPARE(fileBytes(file), before);
    QCOMPARE(QFileInfo::exists(file), kind != QLatin1String("missing"));
}

void TestStorageThumbGrid::createUserStorage()
{
    const QString file = path(QStringLiteral("sel.lts"));
    {
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older file of that name");
    }
    TStorageThumbGrid grid;
    grid.SetThumbSizeCreation(80);
    grid.SetThumb256Colors(false);
    QVERIFY(open(grid, file, TPerformOperation::poCreateOpen));
    QVERIFY(grid.SelectionStorage());
    QVERIFY(!grid.FolderStorage());
    QVERIFY(grid.StorageImages());
    QCOMPARE(grid.HeaderList(),
             (QStringList{"Version=1.0", "MaxNumber=-1", "FilePath=", "ThumbSizeCreation=80", "Thumb256Colors=False"}));
    QCOMPARE(grid.MaxNumber(), -1);
    QCOMPARE(grid.Limit(), 0);
    QVERIFY(grid.Modified());
    grid.SetActive(false);

    ThumbStorage storage;
    QVERIFY2(storage.open(file), qPrintable(storage.errorString()));
    QCOMPARE(storage.recordCount(), 0);
}

void TestStorageThumbGrid::folderStorageOpen()
{
    QDir images(path(QStringLiteral("images")));
    QVERIFY(images.mkpath(QStringLiteral(".")));
    Platform::FakeVolumeTable volumes;
    volumes.addVolume(images.absolutePath(), Platform::DriveType::CdRom, QStringLiteral("PHOTOS"),
                      QStringLiteral("1234ABCD"));
    Platform::ScopedVolumeTable installed(&volumes);
    const QString file = path(QStringLiteral("ZZBrwse.ltb"));
    {
        ThumbStorage storage;
        QVERIFY(storage.createFolderStorage(file, images.absolutePath(), 100, true));
        QVERIFY(storage.addThumbnail(recordOf(Thumb{QStringLiteral("a.jpg")}), QByteArray(), QStringLiteral(".bmp")));
        QVERIFY(storage.close());
    }

    // Opened as it is: the disk identity is read for the folder, which gets one final "/".
    TStorageThumbGrid grid;
    grid.SetSearchDirectory(images.absolutePath() + QStringLiteral("//"));
    grid.SetPerformOperation(TPerformOperation::poOpenUpdate); // without update while ForceNoUpdate is set
    grid.SetBrowserFileName(file);
    grid.SetActive(true);
    QVERIFY(grid.Active());
    QVERIFY(grid.FolderStorage());
    QVERIFY(!grid.Modified());
    QCOMPARE(grid.SearchDirectory(), images.absolutePath() + u'/');
    QCOMPARE(grid.VolumeName(), QStringLiteral("PHOTOS"));
    QCOMPARE(grid.DriveType(), 5);
    QCOMPARE(grid.DiskSerial(), QStringLiteral("1234ABCD"));
    QCOMPARE(grid.Limit(), 1);
    grid.SetActive(false);
    QCOMPARE(grid.VolumeName(), QString());
    QCOMPARE(grid.DriveType(), -1);
    QCOMPARE(grid.DiskSerial(), QString());

    // Creating from a folder without images does nothing at all.
    const QString created = path(QStringLiteral("new.ltb"));
    QSignalSpy found(&grid, &TStorageThumbGrid::OnSearchFileFound);
    QSignalSpy closing(&grid, &TStorageThumbGrid::OnStorageClosing);
    QVERIFY(!open(grid, created, TPerformOperation::poCreateOpen));
    QVERIFY(!QFileInfo::exists(created));
    QCOMPARE(closing.count(), 0);
    QCOMPARE(found.count(), 0);

    // The listing takes the image files of the folder only, whatever the case of their names, in path order.
    for (const char *name : {"b.JPG", "a.png", "notes.txt"}) {
        QFile image(images.filePath(QString::fromLatin1(name)));
        QVERIFY(image.open(QIODevice::WriteOnly));
    }
    QVERIFY(images.mkdir(QStringLiteral("sub.jpg")));
    grid.SetActive(true);
    QCOMPARE(found.count(), 2);
    QCOMPARE(found.at(0).at(0).toString(), images.filePath(QStringLiteral("a.png")));
    QCOMPARE(found.at(1).at(0).toString(), images.filePath(QStringLiteral("b.JPG")));
    // Both files are empty: the storage is made all the same, without a record for either.
    QVERIFY(grid.Active());
    QVERIFY(QFileInfo::exists(created));
    QCOMPARE(grid.Limit(), 0);
    QCOMPARE(grid.HeaderList().at(1), QStringLiteral("MaxNumber=2"));
    QCOMPARE(grid.HeaderList().at(2), QStringLiteral("FilePath=") + images.absolutePath() + u'/');
}

void TestStorageThumbGrid::makingFolderStorage()
{
    QDir images(path(QStringLiteral("images")));
    QVERIFY(images.mkpath(QStringLiteral(".")));
    Platform::FakeVolumeTable volumes;
    volumes.addVolume(images.absolutePath(), Platform::DriveType::CdRom, QStringLiteral("PHOTOS"),
                      QStringLiteral("1234ABCD"));
    Platform::ScopedVolumeTable installed(&volumes);
    for (int i = 0; i < 6; ++i)
        QVERIFY(MakingFixtures::writeImage(images.filePath(QStringLiteral("p%1.png").arg(i)),
                                           MakingFixtures::colourful(QSize(160, 120), i)));
    QVERIFY(MakingFixtures::writeBytes(images.filePath(QStringLiteral("p6.jpg")), "not a picture"));

    TStorageThumbGrid grid;
    QVERIFY(show(grid, QSize(400, 300)));
    grid.SetThumbStoreExt(QStringLiteral(".BMP"));
    grid.SetSearchDirectory(images.absolutePath());
    // The grid is busy while it makes thumbnails: the owner sees it locked, and an open is refused.
    QList<bool> locked;
    int refusedOpens = 0;
    connect(&grid, &TStorageThumbGrid::OnThumbAdded, this, [&] {
        locked.append(grid.LayoutLocked());
        grid.SetActive(true);
        refusedOpens += grid.Active() ? 0 : 1;
    });
    QSignalSpy added(&grid, &TStorageThumbGrid::OnThumbAdded);
    for (int i = 0; i < 7; ++i)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("refused to open .* while thumbnails")));
    QVERIFY(open(grid, path(QStringLiteral("ZZBrwse.ltb")), TPerformOperation::poCreateOpen));
    QCOMPARE(added.count(), 7);
    QCOMPARE(added.at(6).at(0).toString(), images.filePath(QStringLiteral("p6.jpg")));
    QCOMPARE(added.at(6).at(2).toBool(), false);
    QCOMPARE(added.at(0).at(1).toString(), ThumbRecord::dateTimeText(MakingFixtures::firstDate()));
    QCOMPARE(locked, QList<bool>(7, true));
    QCOMPARE(refusedOpens, 7);
    QVERIFY(!grid.LayoutLocked());
    QCOMPARE(grid.ThumbStoreExt(), QStringLiteral(".bmp"));
    QCOMPARE(grid.Limit(), 7);
    QCOMPARE(grid.MaxNumber(), 7);
    QVERIFY(!grid.Modified()); // saved already
    // Each new thumbnail was selected in turn: the view followed the work to the last one.
    QCOMPARE(grid.Focus(), 6);
    QCOMPARE(selection(grid), QList<int>{6});
    const ThumbRecord record = grid.Storage().record(5);
    QCOMPARE(record.streamName(), QStringLiteral("5.bmp"));
    QCOMPARE(record.field(ThumbRecord::DriveType), QStringLiteral("5"));
    QCOMPARE(record.field(ThumbRecord::VolumeSerial), QStringLiteral("1234ABCD"));
    QCOMPARE(MakingFixtures::streamImage(grid.Storage(), QStringLiteral("0.bmp")).size(), QSize(99, 74));
    grid.SetActive(false);

    ThumbStorage storage;
    QVERIFY(storage.open(path(QStringLiteral("ZZBrwse.ltb"))));
    QCOMPARE(storage.recordCount(), 7);
    QCOMPARE(storage.headerList().at(1), QStringLiteral("MaxNumber=7"));
}

void TestStorageThumbGrid::stoppingFolderStorage()
{
    QDir images(path(QStringLiteral("images")));
    QVERIFY(images.mkpath(QStringLiteral(".")));
    for (int i = 0; i < 20; ++i)
        QVERIFY(MakingFixtures::writeImage(images.filePath(QStringLiteral("p%1.png").arg(i, 2, 10, QLatin1Char('0'))),
                                           MakingFixtures::colourful(QSize(40, 30), i)));
    TStorageThumbGrid grid;
    grid.SetSearchDirectory(images.absolutePath());
    // An Escape pressed while the grid was idle stops nothing.
    grid.SetUserAbort(true);
    QVERIFY(open(grid, path(QStringLiteral("all.ltb")), TPerformOperation::poCreateOpen));
    QCOMPARE(grid.Limit(), 20);
    QVERIFY(!grid.UserAbort());
    grid.SetActive(false);

    // Escape during the work stops it after the current thumbnail; what was made is saved on close.
    connect(&grid, &TStorageThumbGrid::OnThumbAdded, this, [&] {
        if (grid.Storage().recordCount() == 3)
            grid.SetUserAbort(true);
    });
    QVERIFY(open(grid, path(QStringLiteral("ZZBrwse.ltb")), TPerformOperation::poCreateOpen));
    QCOMPARE(grid.Limit(), 3);
    QVERIFY(!grid.UserAbort());
    grid.SetActive(false);
    QVERIFY(open(grid, path(QStringLiteral("ZZBrwse.ltb"))));
    QCOMPARE(names(grid), (QStringList{"p00.png", "p01.png", "p02.png"}));
    QCOMPARE(grid.MaxNumber(), 3);
}

void TestStorageThumbGrid::damagedFolderStorageIsKeptAside()
{
    QDir images(path(QStringLiteral("images")));
    QVERIFY(images.mkpath(QStringLiteral(".")));
    for (const char *name : {"a.png", "b.png"})
        QVERIFY(MakingFixtures::writeImage(images.filePath(QString::fromLatin1(name)),
                                           MakingFixtures::colourful(QSize(50, 50))));
    const QString file = images.filePath(QStringLiteral("ZZBrwse.ltb"));
    QVERIFY(MakingFixtures::writeBytes(file, "someone else's file"));
    TStorageThumbGrid grid;
    grid.SetSearchDirectory(images.absolutePath());
    grid.SetForceNoUpdate(false);
    QVERIFY2(open(grid, file, TPerformOperation::poOpenUpdate), qPrintable(grid.errorString()));
    QCOMPARE(grid.Limit(), 2);
    QVERIFY2(grid.openNotice().contains(file + QStringLiteral(".damaged")), qPrintable(grid.openNotice()));
    QCOMPARE(fileBytes(file + QStringLiteral(".damaged")), QByteArray("someone else's file"));
    grid.SetActive(false);

    // Opened as it is, a damaged file is reported and left alone.
    QVERIFY(MakingFixtures::writeBytes(file, "someone else's file"));
    grid.SetForceNoUpdate(true);
    QVERIFY(!open(grid, file, TPerformOperation::poOpenUpdate));
    QCOMPARE(grid.openNotice(), QString());
    QCOMPARE(fileBytes(file), QByteArray("someone else's file"));
    QVERIFY(!QFileInfo::exists(file + QStringLiteral(".damaged.2")));
}

void TestStorageThumbGrid::refreshOnOpen()
{
    QDir images(path(QStringLiteral("images")));
    QVERIFY(images.mkpath(QStringLiteral(".")));
    for (const char *name : {"a.png", "b.png", "c.png"})
        QVERIFY(MakingFixtures::writeImage(images.filePath(QString::fromLatin1(name)),
                                           MakingFixtures::colourful(QSize(50, 50))));
    const QString file = path(QStringLiteral("ZZBrwse.ltb"));
    TStorageThumbGrid grid;
    grid.SetSearchDirectory(images.absolutePath());
    QVERIFY(open(grid, file, TPerformOperation::poCreateOpen));
    ThumbRecord b = grid.Storage().record(1);
    b.setField(ThumbRecord::Categories, QStringLiteral("Famille"));
    QVERIFY(grid.Storage().setRecord(1, b));
    grid.SetActive(false);

    QVERIFY(QFile::remove(images.filePath(QStringLiteral("a.png"))));
    QVERIFY(MakingFixtures::writeImage(images.filePath(QStringLiteral("b.png")),
                                       MakingFixtures::colourful(QSize(70, 30)), MakingFixtures::editDate()));
    QVERIFY(
        MakingFixtures::writeImage(images.filePath(QStringLiteral("d.png")), MakingFixtures::colourful(QSize(50, 50))));

    // Opened with the automatic update: gone, made again with its tags, and new.
    QSignalSpy deleted(&grid, &TStorageThumbGrid::OnThumbDeleted);
    QSignalSpy added(&grid, &TStorageThumbGrid::OnThumbAdded);
    grid.SetForceNoUpdate(false);
    QVERIFY(open(grid, file, TPerformOperation::poOpenUpdate));
    QCOMPARE(deleted.count(), 2);
    QCOMPARE(deleted.at(0).at(0).toString(), images.filePath(QStringLiteral("a.png")));
    QCOMPARE(deleted.at(1).at(0).toString(), images.filePath(QStringLiteral("b.png")));
    QCOMPARE(added.count(), 2);
    QCOMPARE(added.at(1).at(0).toString(), images.filePath(QStringLiteral("d.png")));
    QCOMPARE(names(grid), (QStringList{"b.png", "c.png", "d.png"}));
    QCOMPARE(grid.Limit(), 3);
    QVERIFY(grid.Modified());
    QVERIFY(!grid.LayoutLocked());
    QCOMPARE(grid.Storage().record(0).field(ThumbRecord::Categories), QStringLiteral("Famille"));
    QCOMPARE(grid.Storage().record(0).streamName(), QStringLiteral("4.bmp"));
    QVERIFY(!grid.Storage().hasThumbnailStream(QStringLiteral("0.bmp")));
    QVERIFY(!grid.Storage().hasThumbnailStream(QStringLiteral("1.bmp")));
}

// Every visit of a folder opens its storage with the update: an unchanged folder must not cost a rewrite.
void TestStorageThumbGrid::refreshOfUnchangedFolderWritesNothing()
{
    QDir images(path(QStringLiteral("images")));
    QVERIFY(images.mkpath(QStringLiteral(".")));
    for (const char *name : {"a.png", "b.jpg", "c.png"})
        QVERIFY(MakingFixtures::writeImage(images.filePath(QString::fromLatin1(name)),
                                           MakingFixtures::colourful(QSize(60, 40))));
    const QString file = path(QStringLiteral("ZZBrwse.ltb"));
    TStorageThumbGrid grid;
    grid.SetSearchDirectory(images.absolutePath());
    QVERIFY(open(grid, file, TPerformOperation::poCreateOpen));
    grid.SetActive(false);
    // Dated in the past, so that any write shows in the file's date.
    QVERIFY(MakingFixtures::touch(file, MakingFixtures::firstDate()));
    const QByteArray before = fileBytes(file);

    grid.SetForceNoUpdate(false);
    QVERIFY(open(grid, file, TPerformOperation::poOpenUpdate));
    QCOMPARE(grid.Limit(), 3);
    QVERIFY(!grid.Modified());
    grid.SetActive(false);
    QCOMPARE(fileBytes(file), before);
    QCOMPARE(QFileInfo(file).lastModified(), MakingFixtures::firstDate());

    // One image more: its thumbnail is made and the storage written at the close.
    QVERIFY(
        MakingFixtures::writeImage(images.filePath(QStringLiteral("d.png")), MakingFixtures::colourful(QSize(60, 40))));
    QVERIFY(open(grid, file, TPerformOperation::poOpenUpdate));
    QCOMPARE(grid.Limit(), 4);
    QVERIFY(grid.Modified());
    grid.SetActive(false);
    QVERIFY(QFileInfo(file).lastModified() != MakingFixtures::firstDate());
    ThumbStorage saved;
    QVERIFY(saved.open(file));
    QCOMPARE(saved.recordCount(), 4);
    QCOMPARE(saved.record(3).imagePath(), images.filePath(QStringLiteral("d.png")));
}

void TestStorageThumbGrid::addingThumbnails()
{
    QDir images(path(QStringLiteral("images")));
    QVERIFY(images.mkpath(QStringLiteral(".")));
    const QString x = images.filePath(QStringLiteral("x.png"));
    QVERIFY(MakingFixtures::writeImage(x, MakingFixtures::colourful(QSize(50, 40))));
    TStorageThumbGrid grid;
    QStringList errors;
    grid.errorHandler = [&](const QString &text) { errors.append(text); };
    QVERIFY(!grid.AddFileThumbnail(x));
    QCOMPARE(errors, QStringList{"Cannot add " + x});

    QVERIFY(show(grid, QSize(300, 200)));
    QVERIFY(open(grid, path(QStringLiteral("album.lta")), TPerformOperation::poCreateOpen));
    QCOMPARE(grid.AddThumbnail(images.absolutePath() + u'/', QStringLiteral("x.png"), 0), 0);
    QCOMPARE(grid.Storage().record(0).field(ThumbRecord::DriveType), QStringLiteral("-1"));
    grid.SetLimit(1);
    grid.grab();
    QCOMPARE(grid.pictureCache().streamPicture(grid.Storage(), QStringLiteral("0.bmp"), false).size(), QSize(50, 40));

    // The same stream made again from an edited file: the picture painted is the new one.
    QVERIFY(MakingFixtures::writeImage(x, MakingFixtures::colourful(QSize(30, 20)), MakingFixtures::editDate()));
    QCOMPARE(grid.AddThumbnail(images.absolutePath() + u'/', QStringLiteral("x.png"), 0), 1);
    QCOMPARE(grid.pictureCache().streamPicture(grid.Storage(), QStringLiteral("0.bmp"), false).size(), QSize(30, 20));

    // A fresh thumbnail of one file takes the next number and the tags put in RecordFields.
    grid.RecordFields[ThumbRecord::Keywords] = QStringLiteral("phare");
    QVERIFY(grid.AddFileThumbnail(x));
    QCOMPARE(grid.Limit(), 3);
    const ThumbRecord record = grid.Storage().record(2);
    QCOMPARE(record.streamName(), QStringLiteral("1.bmp"));
    QCOMPARE(record.field(ThumbRecord::Keywords), QStringLiteral("phare"));
    QCOMPARE(grid.RecordFields, QStringList(ThumbRecord::FieldCount, QString()));
    QVERIFY(grid.Modified());
    QCOMPARE(errors.size(), 1);
}

void TestStorageThumbGrid::layoutAndHitTesting()
{
    QVERIFY(writeStorage(path(QStringLiteral("a.lta")), plainThumbs(8)));
    TStorageThumbGrid grid;
    QVERIFY(show(grid, QSize(340, 400)));
    QVERIFY(open(grid, path(QStringLiteral("a.lta"))));
    // Cells of 110 with gaps of 3: three columns, rows for 8 thumbnails.
    QCOMPARE(grid.ColCount(), 3);
    QCOMPARE(grid.RowCount(), 3);
    const int rowHeight = grid.StandardRowHeight();
    QCOMPARE(grid.ThumbIndexAt(0, 0), 0);
    QCOMPARE(grid.ThumbIndexAt(112, 5), 0); // the gap after a cell belongs to it
    QCOMPARE(grid.ThumbIndexAt(113, 5), 1);
    QCOMPARE(grid.ThumbIndexAt(5, rowHeight + 2), 0);
    QCOMPARE(grid.ThumbIndexAt(5, rowHeight + 3), 3);
    QCOMPARE(grid.ThumbIndexAt(230, 2 * (rowHeight + 3) + 5), 8); // an empty cell still has its index
    QCOMPARE(grid.ThumbIndexAt(339, 5), -1);

    // When the rows do not fit, the scroll bar takes its width before the columns are counted.
    // The selection flags of the cells both layouts share survive, and so does the current index.
    click(grid, 5);
    const int bar = grid.verticalScrollBar()->sizeHint().width();
    grid.resize(3 * 110 + bar - 1, 2 * rowHeight);
    QCOMPARE(grid.ColCount(), 2);
    QCOMPARE(grid.RowCount(), 4);
    QCOMPARE(selection(grid), QList<int>{5});
    QCOMPARE(grid.Focus(), 5);
    grid.resize(340, 400);
    QCOMPARE(grid.ColCount(), 3);
    QCOMPARE(selection(grid), QList<int>{5});
    QCOMPARE(grid.Focus(), 5);

    // Flags outside the cells are refused.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, grid.Selected(9));
    QVERIFY_THROWS_EXCEPTION(EGridError, grid.SetSelected(-1, true));
    try {
        grid.SetSelected(9, true);
    } catch (const EGridError &e) {
        QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Index out limits"));
    }
}

void TestStorageThumbGrid::layoutNeverCutsAColumn_data()
{
    QTest::addColumn<int>("thumbSize");
    QTest::addColumn<int>("gap");
    QTest::addColumn<int>("limit");
    QTest::newRow("100 px, a scroll bar") << 100 << 3 << 60;
    QTest::newRow("100 px, one row") << 100 << 3 << 4;
    QTest::newRow("32 px, a scroll bar") << 32 << 3 << 400;
    QTest::newRow("32 px, wide gaps") << 32 << 12 << 400;
}

// At every width the columns laid out are shown whole, with no horizontal
// scroll bar, and no further column would have fitted.
void TestStorageThumbGrid::layoutNeverCutsAColumn()
{
    QFETCH(int, thumbSize);
    QFETCH(int, gap);
    QFETCH(int, limit);
    QVERIFY(writeStorage(path(QStringLiteral("a.lta")), plainThumbs(limit)));
    TStorageThumbGrid grid;
    grid.SetThumbSize(thumbSize);
    grid.SetGridLineWidth(gap);
    QVERIFY(show(grid, QSize(400, 300)));
    grid.SetBorderStyle(TBorderStyle::bsSingle);
    QVERIFY(open(grid, path(QStringLiteral("a.lta"))));
    const int pitch = grid.StandardColWidth() + gap;
    for (int width = 2 * pitch; width < 4 * pitch + 900; width += 7) {
        grid.resize(width, 420);
        QCoreApplication::sendPostedEvents(); // the scroll bars show or hide
        const QString where = QStringLiteral("width %1: %2 columns").arg(width).arg(grid.ColCount());
        QVERIFY2(grid.horizontalScrollBar()->maximum() == 0, qPrintable(where));
        const int client = grid.viewport()->width();
        QVERIFY2(grid.ColCount() * pitch - gap <= client, qPrintable(where));
        QVERIFY2((grid.ColCount() + 1) * pitch - gap > client, qPrintable(where));
        QVERIFY2(grid.CellBounds(grid.ColCount() - 1, 0).right() < client, qPrintable(where));
    }
}

void TestStorageThumbGrid::drawingCells()
{
    QImage framed = solid(QSize(50, 40), Qt::magenta);
    QPainter(&framed).fillRect(20, 15, 10, 10, Qt::blue);
    QList<Thumb> thumbs{
        Thumb{QStringLiteral("wide.jpg"), QSize(640, 480), solid(QSize(96, 72), Qt::red)},
        Thumb{QStringLiteral("small.jpg"), QSize(50, 40), solid(QSize(50, 40), Qt::green)},
        Thumb{QStringLiteral("bad.jpg")},
        Thumb{QStringLiteral("framed.jpg"), QSize(50, 40), framed},
    };
    QVERIFY(writeStorage(path(QStringLiteral("a.lta")), thumbs));

    TStorageThumbGrid grid;
    grid.SetThumbSize(64);
    QList<QPair<int, QRect>> drawn;
    connect(&grid, &TStorageThumbGrid::OnDrawCell, &grid,
            [&](QPainter *, int index, int, int, const QRect &rect, TGridDrawState) {
                drawn.append({index, rect});
            });
    QVERIFY(show(grid, QSize(4 * 77, 200)));
    QVERIFY(open(grid, path(QStringLiteral("a.lta"))));
    QCOMPARE(grid.ColCount(), 4);
    QImage image = grid.viewport()->grab().toImage();
    const auto at = [&](int x, int y) { return image.pixelColor(x, y); };

    // A 96 x 72 thumbnail of a 640 x 480 image in a 64-pixel box: 63 x 47, at the box's left, 8 pixels down.
    const QRect box0 = StgThumbGrd::PictureBox(grid.CellBounds(0, 0), 3, grid.CaptionHeight());
    QCOMPARE(box0.topLeft(), QPoint(5, 5));
    QCOMPARE(at(5, 13), QColor(Qt::red));
    QCOMPARE(at(67, 59), QColor(Qt::red));
    QCOMPARE(at(68, 30), GridColor);
    QCOMPARE(at(30, 12), GridColor);
    QCOMPARE(at(30, 60), GridColor);
    // A 50 x 40 image is drawn at its own size in the middle of the box.
    const QRect box1 = StgThumbGrd::PictureBox(grid.CellBounds(1, 0), 3, grid.CaptionHeight());
    QCOMPARE(at(box1.left() + 7, box1.top() + 12), QColor(Qt::green));
    QCOMPARE(at(box1.left() + 56, box1.top() + 51), QColor(Qt::green));
    QCOMPARE(at(box1.left() + 6, box1.top() + 12), GridColor);
    QCOMPARE(at(box1.left() + 57, box1.top() + 51), GridColor);
    // A record without a picture shows only its caption.
    const QRect cell2 = grid.CellBounds(2, 0);
    const QRect box2 = StgThumbGrd::PictureBox(cell2, 3, grid.CaptionHeight());
    QCOMPARE(at(box2.center().x(), box2.center().y()), GridColor);
    const QRect strip2 = StgThumbGrd::CaptionStrip(box2, grid.CaptionHeight());
    int ink = 0;
    for (int x = strip2.left(); x <= strip2.right(); ++x) {
        for (int y = strip2.top(); y <= strip2.bottom(); ++y)
            ink += at(x, y) != GridColor;
    }
    QVERIFY(ink > 0);
    // Raised bevel of three one-pixel rings; the top-right corner takes the dark colour.
    QCOMPARE(at(cell2.left() + 10, cell2.top()), LightEdge);
    QCOMPARE(at(cell2.left() + 10, cell2.top() + 2), LightEdge);
    QCOMPARE(at(cell2.left() + 10, cell2.top() + 3), GridColor);
    QCOMPARE(at(cell2.left(), cell2.top() + 10), LightEdge);
    QCOMPARE(at(cell2.right(), cell2.top() + 10), DarkEdge);
    QCOMPARE(at(cell2.left() + 10, cell2.bottom()), DarkEdge);
    QCOMPARE(at(cell2.right(), cell2.top()), DarkEdge);
    // The event gets the caption strip of every cell holding a thumbnail, and no empty cell.
    bool sawStrip = false;
    for (const auto &[index, rect] : drawn) {
        QVERIFY(index < 4);
        sawStrip = sawStrip || (index == 2 && rect == strip2);
    }
    QVERIFY(sawStrip);

    // A selected cell is filled with SelColor and sunken.
    grid.SetSelected(2, true);
    image = grid.viewport()->grab().toImage();
    QCOMPARE(at(box2.center().x(), box2.center().y()), QColor(0, 0, 255));
    QCOMPARE(at(cell2.left() + 10, cell2.top()), DarkEdge);
    QCOMPARE(at(cell2.left() + 10, cell2.bottom()), LightEdge);
    // Its caption is written light on the dark selection, as it was dark on the light grid colour.
    const auto darkestAndLightest = [&](const QRect &strip) {
        int darkest = 255, lightest = 0;
        for (int x = strip.left(); x <= strip.right(); ++x) {
            for (int y = strip.top(); y <= strip.bottom(); ++y) {
                darkest = qMin(darkest, qGray(image.pixel(x, y)));
                lightest = qMax(lightest, qGray(image.pixel(x, y)));
            }
        }
        return std::pair{darkest, lightest};
    };
    QVERIFY(darkestAndLightest(strip2).second > 200);
    QVERIFY(darkestAndLightest(StgThumbGrd::CaptionStrip(box1, grid.CaptionHeight())).first < 60);

    // Drawn transparent, the colour of the picture's top-left pixel shows the cell background.
    const QRect box3 = StgThumbGrd::PictureBox(grid.CellBounds(3, 0), 3, grid.CaptionHeight());
    const QPoint corner(box3.left() + 7, box3.top() + 12);
    QCOMPARE(at(corner.x(), corner.y()), QColor(Qt::magenta));
    grid.SetDrawTransparent(true);
    image = grid.viewport()->grab().toImage();
    QCOMPARE(at(corner.x(), corner.y()), GridColor);
    QCOMPARE(at(corner.x() + 25, corner.y() + 20), QColor(Qt::blue));

    // Without DrawFrame3D there is no bevel.
    grid.SetDrawFrame3D(false);
    image = grid.viewport()->grab().toImage();
    QCOMPARE(at(box1.left() + 20, grid.CellBounds(1, 0).top()), GridColor);
}

void TestStorageThumbGrid::selectionByMouse()
{
    QVERIFY(writeStorage(path(QStringLiteral("a.lta")), plainThumbs(20)));
    TStorageThumbGrid grid;
    QVERIFY(show(grid, QSize(500, 700)));
    QVERIFY(open(grid, path(QStringLiteral("a.lta"))));
    QCOMPARE(grid.ColCount(), 4);
    QSignalSpy selects(&grid, &TStorageThumbGrid::OnSelect);
    QSignalSpy flags(&grid, &TStorageThumbGrid::OnCellSelected);

    click(grid, 7);
    QCOMPARE(selection(grid), QList<int>{7});
    QCOMPARE(grid.Focus(), 7);
    QCOMPARE(selects.last().at(0).toInt(), 7);
    QCOMPARE(flags.count(), 1);

    // Shift-click from 7 onto 3 selects exactly 3 to 7.
    click(grid, 3, Qt::ShiftModifier);
    QCOMPARE(selection(grid), (QList<int>{3, 4, 5, 6, 7}));
    QVERIFY(grid.MultiSelected());
    QCOMPARE(grid.SelCount(), 5);
    // Ctrl-click toggles one flag and keeps the others.
    click(grid, 10, Qt::ControlModifier);
    click(grid, 5, Qt::ControlModifier);
    QCOMPARE(selection(grid), (QList<int>{3, 4, 6, 7, 10}));
    QCOMPARE(grid.LastSelected(), 10);
    // A plain click on a thumbnail of the multiple selection keeps it; elsewhere it starts afresh.
    click(grid, 4);
    QCOMPARE(selection(grid), (QList<int>{3, 4, 6, 7, 10}));
    QCOMPARE(grid.Focus(), 4);
    click(grid, 12);
    QCOMPARE(selection(grid), QList<int>{12});
    QVERIFY(!grid.MultiSelected());

    // Pressing outside every cell leaves the first thumbnail current and selected.
    const int before = selects.count();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(480, 10));
    QCOMPARE(selection(grid), QList<int>{0});
    QCOMPARE(grid.Focus(), 0);
    QCOMPARE(selects.last().at(0).toInt(), 0);
    QVERIFY(selects.count() > before);

    // SetThumbSelected reports the flag once more, changed or not.
    flags.clear();
    grid.SetThumbSelected(1, true);
    grid.SetThumbSelected(1, true);
    QCOMPARE(flags.count(), 3);
    grid.SelectAll();
    QCOMPARE(grid.SelCount(), 20);
    grid.ClearSelection();
    QCOMPARE(grid.SelCount(), 0);
    QCOMPARE(grid.LastSelected(), -1);

    // Without AllowMultiSel, Ctrl and Shift clicks select one thumbnail.
    grid.SetAllowMultiSel(false);
    click(grid, 2);
    click(grid, 6, Qt::ShiftModifier);
    click(grid, 9, Qt::ControlModifier);
    QCOMPARE(selection(grid), QList<int>{9});
}

void TestStorageThumbGrid::selectCellVeto()
{
    QVERIFY(writeStorage(path(QStringLiteral("a.lta")), plainThumbs(7)));
    TStorageThumbGrid grid;
    QList<int> asked;
    grid.OnSelectCell = [&](int index, bool &canSelect) {
        asked.append(index);
        canSelect = index != 5;
    };
    QVERIFY(show(grid, QSize(340, 400)));
    QVERIFY(open(grid, path(QStringLiteral("a.lta"))));
    QCOMPARE(grid.ColCount(), 3);

    // The owner refuses thumbnail 5: nothing moves, nothing is selected.
    click(grid, 1);
    asked.clear();
    click(grid, 5);
    QCOMPARE(asked, (QList<int>{5, 5})); // on the press, and again for the release over it
    QCOMPARE(grid.Focus(), 1);
    QCOMPARE(selection(grid), QList<int>{1});

    // A press dragged across thumbnails asks for each in turn; each becomes current and selected alone.
    asked.clear();
    QSignalSpy clicks(&grid, &TCustomThumbGrid::OnClick);
    QWidget *client = grid.viewport();
    QTest::mousePress(client, Qt::LeftButton, {}, centreOf(grid, 0));
    QTest::mouseMove(client, centreOf(grid, 1));
    QCOMPARE(selection(grid), QList<int>{1});
    QTest::mouseMove(client, centreOf(grid, 2));
    QTest::mouseRelease(client, Qt::LeftButton, {}, centreOf(grid, 2));
    QCOMPARE(asked, (QList<int>{0, 1, 2}));
    QCOMPARE(grid.Focus(), 2);
    QCOMPARE(selection(grid), QList<int>{2});
    QCOMPARE(clicks.count(), 1);

    // Ctrl+End goes for the last cell, which holds no thumbnail: refused before the owner is asked.
    asked.clear();
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    QVERIFY(asked.isEmpty());
    QCOMPARE(grid.Focus(), 2);
    // Empty cells are refused to the mouse as well.
    click(grid, 8);
    QCOMPARE(grid.Focus(), 2);
    QCOMPARE(selection(grid), QList<int>{2});
}

void TestStorageThumbGrid::keyboard()
{
    QVERIFY(writeStorage(path(QStringLiteral("a.lta")), plainThumbs(29)));
    TStorageThumbGrid grid;
    const int rowHeight = grid.StandardRowHeight();
    // Rows 0 to 2 fully visible, row 3 cut off: a page is 2 rows.
    QVERIFY(show(grid, QSize(360, 3 * (rowHeight + 3) + rowHeight / 2)));
    QVERIFY(open(grid, path(QStringLiteral("a.lta"))));
    QCOMPARE(grid.ColCount(), 3);
    QCOMPARE(grid.vertAxis().metrics().lastFullCell, 2);
    click(grid, 4);

    QTest::keyClick(&grid, Qt::Key_PageDown);
    QCOMPARE(grid.Focus(), 10);
    QCOMPARE(grid.FirstVisibleRow(), 2);
    QCOMPARE(selection(grid), QList<int>{10});
    QTest::keyClick(&grid, Qt::Key_Home);
    QCOMPARE(grid.Focus(), 9);
    QCOMPARE(selection(grid), QList<int>{9});
    QTest::keyClick(&grid, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(selection(grid), (QList<int>{9, 10}));
    // Ctrl+Home goes to the first thumbnail; Ctrl, held, toggles its flag.
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(grid.Focus(), 0);
    QCOMPARE(grid.FirstVisibleRow(), 0);
    QCOMPARE(selection(grid), (QList<int>{0, 9, 10}));
    // The last cell (index 29) is empty: Ctrl+End is refused and nothing scrolls.
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(grid.Focus(), 0);
    QCOMPARE(grid.FirstVisibleRow(), 0);
    QTest::keyClick(&grid, Qt::Key_End);
    QCOMPARE(grid.Focus(), 2);
    QCOMPARE(selection(grid), QList<int>{2});
}

void TestStorageThumbGrid::scrollingDecodesVisibleCellsOnce()
{
    QList<Thumb> thumbs;
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    for (int i = 0; i < 600; ++i)
        thumbs.append(Thumb{QStringLiteral("p%1.jpg").arg(i, 4, 10, QLatin1Char('0')), QSize(640, 480),
                            solid(QSize(24, 18), colours[i % 4])});
    QVERIFY(writeStorage(path(QStringLiteral("big.lta")), thumbs));

    TStorageThumbGrid grid;
    QVERIFY(show(grid, QSize(360, 400)));
    QVERIFY(open(grid, path(QStringLiteral("big.lta"))));
    QSignalSpy scrolled(&grid, &TStorageThumbGrid::OnTopLeftChange);
    QCOMPARE(grid.ColCount(), 3);
    QCOMPARE(grid.RowCount(), 200);
    QScrollBar *bar = grid.verticalScrollBar();
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), 127);

    // Only the cells on screen are decoded: four rows of three.
    grid.viewport()->repaint();
    ThumbPictureCache &cache = grid.pictureCache();
    QCOMPARE(cache.decodeCount(), 12);
    grid.viewport()->repaint();
    QCOMPARE(cache.decodeCount(), 12);

    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    grid.viewport()->repaint();
    QCOMPARE(scrolled.count(), 1);
    const int afterPage = cache.decodeCount();
    QVERIFY(afterPage > 12);
    QVERIFY(afterPage <= 24);
    // Back up a page: the pictures come from the cache.
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    grid.viewport()->repaint();
    QCOMPARE(cache.decodeCount(), afterPage);

    // The bottom command shows the last rows, the top command the first.
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    QCOMPARE(grid.FirstVisibleRow(), grid.LastTopLeft(0, 199).y());
    QCOMPARE(bar->value(), 127);
    grid.viewport()->repaint();
    const QImage image = grid.viewport()->grab().toImage();
    const QRect last = StgThumbGrd::PictureBox(grid.CellBounds(2, 199), 3, grid.CaptionHeight());
    QCOMPARE(image.pixelColor(last.center()), colours[599 % 4]);
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    QCOMPARE(grid.FirstVisibleRow(), 0);
    QCOMPARE(bar->value(), 0);

    // During a drag the last 20 pixels at the bottom scroll down a row, the first 20 at the top up.
    grid.DragScroll(grid.height() - 19);
    QCOMPARE(grid.FirstVisibleRow(), 1);
    grid.DragScroll(grid.height() - 20);
    grid.DragScroll(200);
    QCOMPARE(grid.FirstVisibleRow(), 1);
    grid.DragScroll(19);
    QCOMPARE(grid.FirstVisibleRow(), 0);
}

void TestStorageThumbGrid::cachedPicturesFollowTheStorage()
{
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
    QList<Thumb> thumbs;
    for (int i = 0; i < 3; ++i)
        thumbs.append(Thumb{QStringLiteral("c%1.jpg").arg(i), QSize(24, 18), solid(QSize(24, 18), colours[i])});
    QVERIFY(writeStorage(path(QStringLiteral("c.lta")), thumbs));

    TStorageThumbGrid grid;
    QVERIFY(show(grid, QSize(3 * 120, 220)));
    QVERIFY(open(grid, path(QStringLiteral("c.lta"))));
    QCOMPARE(grid.ColCount(), 3);
    const auto colourAt = [&](int index) {
        grid.viewport()->repaint();
        const QRect box = StgThumbGrd::PictureBox(grid.CellBounds(index, 0), 3, grid.CaptionHeight());
        return grid.viewport()->grab().toImage().pixelColor(box.center());
    };
    for (int i = 0; i < 3; ++i)
        QCOMPARE(colourAt(i), colours[i]);

    // Changed in the storage behind the grid's back, as the maker and the
    // file operations change it: the cells never show what was cached.
    ThumbStorage &storage = grid.Storage();
    // Remade: the stream written again under its name, the record given the file's new date.
    ThumbRecord record = storage.record(0);
    QVERIFY(storage.writeThumbnailStream(record.streamName().section(u'.', 0, 0).toInt(), QStringLiteral(".bmp"),
                                         bmp(solid(QSize(24, 18), Qt::yellow))));
    record.setField(ThumbRecord::FileDateTime, QStringLiteral("06/03/2024 10:00:00"));
    QVERIFY(storage.setRecord(0, record));
    QCOMPARE(colourAt(0), QColor(Qt::yellow));
    // Renamed: the same picture under the new name.
    record = storage.record(1);
    record.setField(ThumbRecord::ImagePath, imagePath(QStringLiteral("renamed.jpg")));
    QVERIFY(storage.setRecord(1, record));
    QCOMPARE(colourAt(1), QColor(Qt::green));
    // Deleted: the next record moves into its cell, the last cell is empty.
    QVERIFY(storage.deleteThumbnail(1));
    grid.SetLimit(storage.recordCount());
    QCOMPARE(colourAt(1), QColor(Qt::blue));
    QCOMPARE(colourAt(2), GridColor);
    QCOMPARE(colourAt(0), QColor(Qt::yellow));
}

// While the grid scrolls, the streams of the next two pages in the direction
// of travel are asked for, nearest first, leaving out records without a
// picture and pictures the grid holds: the file ranges asked for hold
// exactly those streams' bytes, in that order.
void TestStorageThumbGrid::readsTheNextPagesAhead()
{
    QList<Thumb> thumbs;
    for (int i = 0; i < 600; ++i) {
        // Small pictures lie in the mini stream, larger ones in sectors of their own.
        const QSize size = i % 3 ? QSize(24, 18) : QSize(80, 60);
        thumbs.append(Thumb{QStringLiteral("p%1.jpg").arg(i, 4, 10, QLatin1Char('0')), QSize(640, 480),
                            i % 10 == 7 ? QImage() : solid(size, QColor::fromHsv(i % 360, 200, 200))});
    }
    const QString file = path(QStringLiteral("ahead.lta"));
    QVERIFY(writeStorage(file, thumbs));
    const QByteArray raw = fileBytes(file);

    struct Log {
        QStringList paths;
        std::vector<std::vector<Platform::FileReadAhead::Range>> requests;
    };
    class LoggingReadAhead : public Platform::FileReadAhead
    {
    public:
        explicit LoggingReadAhead(Log *log) : m_log(log) { }
        void request(std::vector<Range> ranges) override { m_log->requests.push_back(std::move(ranges)); }
        void waitUntilIdle() override { }
        qint64 requestedBytes() const override { return 0; }
        bool isActive() const override { return true; }

    private:
        Log *m_log;
    };
    Log log;
    TStorageThumbGrid grid;
    grid.readAhead().setFactory([&log](const QString &path) {
        log.paths.append(path);
        return std::make_unique<LoggingReadAhead>(&log);
    });
    QVERIFY(show(grid, QSize(360, 400)));
    QVERIFY(open(grid, file));
    QCOMPARE(grid.ColCount(), 3);
    ThumbStorage &storage = grid.Storage();

    const auto visible = [&] {
        int row = grid.FirstVisibleRow();
        while (row < grid.RowCount() && !grid.CellBounds(0, row).isEmpty())
            ++row;
        return std::pair{grid.FirstVisibleRow() * 3, row * 3};
    };
    // The bytes of the streams of these records, in this order.
    const auto streamsOf = [&](int from, int to) {
        QByteArray bytes;
        for (int i = from; i != to; i += from < to ? 1 : -1) {
            const QString name = ThumbRecord::fromLine(storage.recordLine(i)).streamName();
            QByteArray data;
            if (ThumbRecord::hasStream(name) && storage.readThumbnailStream(name, &data))
                bytes += data;
        }
        return bytes;
    };
    const auto askedFor = [&] {
        QByteArray bytes;
        for (const auto &range : log.requests.back())
            bytes += raw.mid(range.offset, range.length);
        return bytes;
    };
    const auto paint = [&] {
        log.requests.clear();
        grid.viewport()->repaint();
        QCoreApplication::processEvents();
        return log.requests.size();
    };

    // Opened: down, the two pages below the first.
    QCOMPARE(paint(), size_t(1));
    auto [first, last] = visible();
    const int page = last - first;
    QVERIFY(page >= 9);
    QCOMPARE(askedFor(), streamsOf(last, last + 2 * page));
    QCOMPARE(log.paths, QStringList{storage.path()});
    QCOMPARE(paint(), size_t(0)); // not moved: nothing asked again

    grid.SetTopLeft(0, 100);
    QCOMPARE(paint(), size_t(1));
    std::tie(first, last) = visible();
    QCOMPARE(askedFor(), streamsOf(last, last + 2 * page));
    // Up: the two pages above, the nearest record first.
    grid.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
    QCOMPARE(paint(), size_t(1));
    const int up = visible().first;
    QVERIFY(up < first);
    QCOMPARE(askedFor(), streamsOf(up - 1, up - 1 - 2 * page));
    grid.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
    QCOMPARE(paint(), size_t(1));
    // Down again: what was shown at row 100 is cached and left out.
    grid.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QCOMPARE(paint(), size_t(1));
    std::tie(first, last) = visible();
    QCOMPARE(first, up);
    QVERIFY(last < 100 * 3 + page);
    QCOMPARE(askedFor(), streamsOf(100 * 3 + page, last + 2 * page));
    QCOMPARE(log.paths.size(), 1);

    // Near the end, as much as there is.
    grid.SetTopLeft(0, grid.LastTopLeft(0, grid.RowCount() - 1).y() - 3);
    QCOMPARE(paint(), size_t(1));
    QCOMPARE(askedFor(), streamsOf(visible().second, 600));
}

void TestStorageThumbGrid::hoverEvents()
{
    QVERIFY(writeStorage(path(QStringLiteral("a.lta")), plainThumbs(4)));
    TStorageThumbGrid grid;
    QVERIFY(show(grid, QSize(340, 400)));
    QVERIFY(open(grid, path(QStringLiteral("a.lta"))));
    QStringList events;
    connect(&grid, &TStorageThumbGrid::OnMouseEnter, &grid,
            [&](int i) { events << QStringLiteral("enter %1").arg(i); });
    connect(&grid, &TStorageThumbGrid::OnMouseLeave, &grid,
            [&](int i) { events << QStringLiteral("leave %1").arg(i); });
    connect(&grid, &TStorageThumbGrid::OnMouseEnterCell, &grid,
            [&](int i) { events << QStringLiteral("enter cell %1").arg(i); });
    connect(&grid, &TStorageThumbGrid::OnMouseLeaveCell, &grid,
            [&](int i) { events << QStringLiteral("leave cell %1").arg(i); });

    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(&grid, &enter);
    QTest::mouseMove(grid.viewport(), centreOf(grid, 0));
    QTest::mouseMove(grid.viewport(), centreOf(grid, 0) + QPoint(3, 3));
    QTest::mouseMove(grid.viewport(), centreOf(grid, 1));
    QTest::mouseMove(grid.viewport(), centreOf(grid, 5)); // an empty cell changes nothing
    QCOMPARE(grid.HoverIndex(), 1);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&grid, &leave);
    QCOMPARE(events,
             (QStringList{"enter -1", "enter cell 0", "leave cell 0", "enter cell 1", "leave cell 1", "leave 1"}));
    QCoreApplication::sendEvent(&grid, &enter);
    QCOMPARE(grid.HoverIndex(), -1);
}

void TestStorageThumbGrid::deleteAndDuplicate()
{
    QList<Thumb> thumbs = plainThumbs(4);
    thumbs[1].picture = solid(QSize(24, 18), Qt::red);
    QVERIFY(writeStorage(path(QStringLiteral("a.lta")), thumbs));
    TStorageThumbGrid grid;
    QStringList messages;
    grid.messageHandler = [&](const QString &text) { messages.append(text); };
    QSignalSpy added(&grid, &TStorageThumbGrid::OnThumbAdded);
    QSignalSpy deleted(&grid, &TStorageThumbGrid::OnThumbDeleted);
    QVERIFY(open(grid, path(QStringLiteral("a.lta"))));
    const QString line1 = grid.ThumbsList().at(1);

    // A duplicate names the same stream; without AllowDuplicates it is refused with the message.
    QCOMPARE(grid.DuplicateThumbnail(1, 0), -1);
    QCOMPARE(messages, QStringList{"This thumbnail already exists !"});
    grid.SetAllowDuplicates(true);
    QCOMPARE(grid.DuplicateThumbnail(1, 0), 0);
    QCOMPARE(grid.ThumbsList().at(0), line1);
    QCOMPARE(grid.MaxNumber(), 4);
    QCOMPARE(grid.Limit(), 5);
    QCOMPARE(added.count(), 1);
    QCOMPARE(added.at(0).at(0).toString(), imagePath(QStringLiteral("n1.jpg")));
    QVERIFY(added.at(0).at(2).toBool());
    // Before the last record the copy is inserted; at the last position it is added at the end.
    QCOMPARE(grid.DuplicateThumbnail(0, grid.Limit() - 1), 5);
    QCOMPARE(grid.Limit(), 6);

    // Deleting one of the records that share a stream keeps the stream for the others.
    const QString stream = ThumbRecord::fromLine(line1).streamName();
    QVERIFY(grid.DeleteThumbnail(0));
    QCOMPARE(deleted.count(), 1);
    QCOMPARE(deleted.at(0).at(0).toString(), imagePath(QStringLiteral("n1.jpg")));
    QCOMPARE(deleted.at(0).at(1).toString(), QStringLiteral("05/03/2024 14:07:09"));
    QVERIFY(grid.Storage().hasThumbnailStream(stream));
    QVERIFY(grid.DeleteThumbnail(4));
    QVERIFY(grid.Storage().hasThumbnailStream(stream));
    QVERIFY(grid.DeleteThumbnail(1));
    QVERIFY(!grid.Storage().hasThumbnailStream(stream));
    // A record without a stream goes all the same.
    QVERIFY(grid.DeleteThumbnail(0));
    QCOMPARE(names(grid), (QStringList{"n2.jpg", "n3.jpg"}));
    QCOMPARE(grid.Limit(), 2);
    QVERIFY(grid.Modified());
    QVERIFY(!grid.DeleteThumbnail(-1));
    QVERIFY(!grid.DeleteThumbnail(2));
}

void TestStorageThumbGrid::deletesManyInOnePass()
{
    QList<Thumb> thumbs = plainThumbs(5);
    thumbs[2].picture = solid(QSize(24, 18), Qt::red);
    QVERIFY(writeStorage(path(QStringLiteral("many.lta")), thumbs));
    TStorageThumbGrid grid;
    grid.SetAllowDuplicates(true);
    QSignalSpy deleted(&grid, &TStorageThumbGrid::OnThumbDeleted);
    QVERIFY(open(grid, path(QStringLiteral("many.lta"))));
    QCOMPARE(grid.DuplicateThumbnail(2, grid.Limit() - 1), 5); // n2.jpg twice, one stream
    const QString shared = ThumbRecord::fromLine(grid.ThumbsList().at(2)).streamName();

    // Any order, a repeat counted once; told highest index first, as one by one.
    QVERIFY(grid.DeleteThumbnails({4, 0, 2, 4}));
    QCOMPARE(names(grid), (QStringList{"n1.jpg", "n3.jpg", "n2.jpg"}));
    QCOMPARE(grid.Limit(), 3);
    QCOMPARE(deleted.count(), 3);
    QCOMPARE(deleted.at(0).at(0).toString(), imagePath(QStringLiteral("n4.jpg")));
    QCOMPARE(deleted.at(2).at(0).toString(), imagePath(QStringLiteral("n0.jpg")));
    QVERIFY(grid.Storage().hasThumbnailStream(shared));
    QVERIFY(grid.DeleteThumbnails({2, 1}));
    QVERIFY(!grid.Storage().hasThumbnailStream(shared));
    // Out of range: nothing goes.
    QVERIFY(!grid.DeleteThumbnails({0, 1}));
    QCOMPARE(names(grid), QStringList{"n1.jpg"});
    QCOMPARE(deleted.count(), 5);
}

void TestStorageThumbGrid::copyIntoSelection()
{
    // A source whose thumbnail is stream 12.jpg, of a size that is no multiple of the copy's 128-byte pieces.
    QByteArray picture(1000, '\0');
    for (int i = 0; i < picture.size(); ++i)
        picture[i] = char(i * 31 + 7);
    {
        ThumbStorage source;
        QVERIFY(source.createUserStorage(path(QStringLiteral("src.lta")), 100, true));
        QVERIFY(source.writeThumbnailStream(12, QStringLiteral(".jpg"), picture));
        ThumbRecord record = recordOf(Thumb{QStringLiteral("sea.jpg"), QSize(640, 480), solid(QSize(1, 1), Qt::red)});
        record.setField(ThumbRecord::StreamName, QStringLiteral("12.jpg"));
        record.setField(ThumbRecord::Categories, QStringLiteral("Mer;Plage"));
        record.setField(ThumbRecord::Description, QStringLiteral("Au bord"));
        QVERIFY(source.insertRecord(-1, record));
        QVERIFY(source.insertRecord(-1, recordOf(Thumb{QStringLiteral("bad.jpg")})));
        QVERIFY(source.close());
        // A selection whose counter is 4.
        ThumbStorage selection;
        QVERIFY(selection.createUserStorage(path(QStringLiteral("sel.lts")), 100, true));
        int number = -1;
        while (number < 4)
            QVERIFY(selection.takeStreamNumber(&number));
        QCOMPARE(selection.maxNumber(), 4);
        QVERIFY(selection.insertRecord(-1, recordOf(Thumb{QStringLiteral("other.jpg")})));
        QVERIFY(selection.close());
    }
    QVERIFY(writeStorage(path(QStringLiteral("album.lta")), {}));

    TStorageThumbGrid source;
    TStorageThumbGrid destination;
    TStorageThumbGrid album;
    QStringList messages;
    destination.messageHandler = [&](const QString &text) { messages.append(text); };
    QSignalSpy added(&destination, &TStorageThumbGrid::OnThumbAdded);
    QCOMPARE(destination.CopyThumbnailTo(TStgMovement::smCopy, &source, &destination, 0, -1), -1); // not open
    QVERIFY(open(source, path(QStringLiteral("src.lta"))));
    QVERIFY(open(destination, path(QStringLiteral("sel.lts"))));
    QVERIFY(open(album, path(QStringLiteral("album.lta"))));

    QCOMPARE(destination.CopyThumbnailTo(TStgMovement::smCopy, &source, &destination, 0, -1), 1);
    const ThumbRecord original = source.Storage().record(0);
    const ThumbRecord copy = destination.Storage().record(1);
    QCOMPARE(copy.streamName(), QStringLiteral("5.jpg"));
    QCOMPARE(copy.field(ThumbRecord::SourceStorage), source.BrowserFileName());
    for (int field = 0; field < 15; ++field) {
        if (field != ThumbRecord::StreamName)
            QCOMPARE(copy.field(field), original.field(field));
    }
    QByteArray copied;
    QVERIFY(destination.Storage().readThumbnailStream(QStringLiteral("5.jpg"), &copied));
    QCOMPARE(copied, picture);
    QCOMPARE(destination.MaxNumber(), 5);
    QCOMPARE(destination.Limit(), 2);
    QVERIFY(destination.Modified());
    QVERIFY(!destination.LayoutLocked());
    QVERIFY(!source.LayoutLocked());
    QCOMPARE(added.count(), 1);
    QCOMPARE(added.at(0).at(0).toString(), imagePath(QStringLiteral("sea.jpg")));

    // The same file again is refused with the message, unless it is a delete or duplicates are allowed.
    QCOMPARE(destination.CopyThumbnailTo(TStgMovement::smCopy, &source, &destination, 0, -1), -1);
    QCOMPARE(messages, QStringList{"This thumbnail already exists !"});
    QCOMPARE(destination.CopyThumbnailTo(TStgMovement::smDelete, &source, &destination, 0, 0), 0);
    QCOMPARE(destination.Storage().record(0).streamName(), QStringLiteral("6.jpg"));
    // A record without picture is copied without a stream.
    QCOMPARE(destination.CopyThumbnailTo(TStgMovement::smMove, &source, &destination, 1, -1), 3);
    QCOMPARE(destination.Storage().record(3).streamName(), QStringLiteral("InvalidFile"));
    QCOMPARE(destination.MaxNumber(), 7);

    // Into an album the record does not remember where it came from.
    QCOMPARE(album.CopyThumbnailTo(TStgMovement::smCopy, &source, &album, 0, -1), 0);
    QCOMPARE(album.Storage().record(0).field(ThumbRecord::SourceStorage), QString());
    QCOMPARE(album.Storage().record(0).streamName(), QStringLiteral("0.jpg"));

    destination.SetActive(false);
    ThumbStorage saved;
    QVERIFY(saved.open(path(QStringLiteral("sel.lts")), ThumbStorage::OpenMode::ReadOnly));
    QCOMPARE(saved.recordCount(), 4);
    QCOMPARE(saved.maxNumber(), 7);
    QVERIFY(saved.readThumbnailStream(QStringLiteral("6.jpg"), &copied));
    QCOMPARE(copied, picture);
}

void TestStorageThumbGrid::sorting()
{
    QList<Thumb> thumbs{Thumb{QStringLiteral("d.jpg")}, Thumb{QStringLiteral("c.jpg")}, Thumb{QStringLiteral("a.jpg")},
                        Thumb{QStringLiteral("b.jpg")}};
    thumbs[0].fileSize = 2500;
    thumbs[1].fileSize = 1500;
    thumbs[2].fileSize = 900;
    thumbs[3].fileSize = 1900;
    thumbs[2].picture = solid(QSize(4, 3), Qt::red);
    thumbs[2].colorClass = QStringLiteral("16000000");
    QVERIFY(writeStorage(path(QStringLiteral("a.lta")), thumbs));
    TStorageThumbGrid grid;
    QSignalSpy sorted(&grid, &TStorageThumbGrid::OnSorted);
    QVERIFY(show(grid, QSize(500, 300)));
    QVERIFY(open(grid, path(QStringLiteral("a.lta"))));

    // The selected records keep their flags at their new places.
    click(grid, 0);
    click(grid, 3, Qt::ControlModifier);
    grid.SortThumbnails(TListOrder::loFileSize, true);
    QCOMPARE(names(grid), (QStringList{"a.jpg", "b.jpg", "c.jpg", "d.jpg"}));
    QCOMPARE(sorted.count(), 1);
    QVERIFY(grid.Selected(1));
    QVERIFY(grid.Selected(3));
    QVERIFY(!grid.Selected(2));
    QVERIFY(grid.Modified());
    grid.SortThumbnails(TListOrder::loFileSize, false);
    QCOMPARE(names(grid), (QStringList{"d.jpg", "c.jpg", "b.jpg", "a.jpg"}));

    // "Tri ascendant" off sorts the names Z before A; setting the order sorts at once.
    grid.SetDescendingSort(true);
    grid.SetListOrdered(TListOrder::loName);
    QCOMPARE(names(grid), (QStringList{"a.jpg", "b.jpg", "c.jpg", "d.jpg"}));
    grid.SetDescendingSort(false);
    grid.SetListOrdered(TListOrder::loName);
    QCOMPARE(names(grid), (QStringList{"d.jpg", "c.jpg", "b.jpg", "a.jpg"}));
    grid.SetListOrdered(TListOrder::loNone);
    QCOMPARE(names(grid), (QStringList{"d.jpg", "c.jpg", "b.jpg", "a.jpg"}));
    // Records without a picture have no colour class and sort first.
    grid.SortThumbnails(TListOrder::loColorDepth, false);
    QCOMPARE(names(grid).first(), QStringLiteral("a.jpg"));
    grid.SetActive(false);

    // An order that is already right changes nothing to save.
    QVERIFY(open(grid, path(QStringLiteral("a.lta"))));
    const QStringList before = grid.ThumbsList();
    grid.SortThumbnails(TListOrder::loColorDepth, false);
    QCOMPARE(grid.ThumbsList(), before);
    QVERIFY(!grid.Modified());
}

void TestStorageThumbGrid::reorderByDragging()
{
    QVERIFY(writeStorage(path(QStringLiteral("a.lta")), plainThumbs(6)));
    TStorageThumbGrid grid;
    QVERIFY(show(grid, QSize(500, 400)));
    QVERIFY(open(grid, path(QStringLiteral("a.lta"))));
    click(grid, 1);
    click(grid, 2, Qt::ShiftModifier);
    const QPoint onFour = centreOf(grid, 4);
    QVERIFY(!grid.DropThumbnails(onFour.x(), onFour.y(), {})); // AllowReIndex is off
    grid.SetAllowReIndex(true);

    // Dropped further down, the block ends on the target.
    QVERIFY(grid.DropThumbnails(onFour.x(), onFour.y(), {}));
    QCOMPARE(names(grid), (QStringList{"n0.jpg", "n3.jpg", "n4.jpg", "n1.jpg", "n2.jpg", "n5.jpg"}));
    QCOMPARE(selection(grid), (QList<int>{3, 4}));
    QVERIFY(grid.Modified());
    // A drop on a selected thumbnail changes nothing.
    const QPoint onThree = centreOf(grid, 3);
    QVERIFY(!grid.DropThumbnails(onThree.x(), onThree.y(), {}));
    QCOMPARE(names(grid), (QStringList{"n0.jpg", "n3.jpg", "n4.jpg", "n1.jpg", "n2.jpg", "n5.jpg"}));
    // Dropped further up, the block starts on the target.
    const QPoint onZero = centreOf(grid, 0);
    QVERIFY(grid.DropThumbnails(onZero.x(), onZero.y(), {}));
    QCOMPARE(names(grid), (QStringList{"n1.jpg", "n2.jpg", "n0.jpg", "n3.jpg", "n4.jpg", "n5.jpg"}));
    QCOMPARE(selection(grid), (QList<int>{0, 1}));

    // With Ctrl and AllowDuplicates, copies of the selected thumbnails go in at the target, in order.
    grid.SetAllowDuplicates(true);
    const QPoint onFive = centreOf(grid, 3);
    QVERIFY(grid.DropThumbnails(onFive.x(), onFive.y(), Qt::ControlModifier));
    QCOMPARE(names(grid),
             (QStringList{"n1.jpg", "n2.jpg", "n0.jpg", "n1.jpg", "n2.jpg", "n3.jpg", "n4.jpg", "n5.jpg"}));
    QCOMPARE(grid.Limit(), 8);
    QCOMPARE(grid.Focus(), 4);
    QVERIFY(!grid.LayoutLocked());
}

void TestStorageThumbGrid::compactStorage()
{
    QList<Thumb> thumbs;
    for (int i = 0; i < 8; ++i)
        thumbs.append(Thumb{QStringLiteral("p%1.jpg").arg(i), QSize(640, 480), solid(QSize(96, 72), Qt::red)});
    const QString file = path(QStringLiteral("a.lta"));
    QVERIFY(writeStorage(file, thumbs));
    TStorageThumbGrid grid;
    grid.SetForceNoUpdate(false);
    QVERIFY(open(grid, file));
    for (int i = 0; i < 6; ++i)
        QVERIFY(grid.DeleteThumbnail(0));
    grid.SetActive(false);
    QVERIFY(open(grid, file));
    const qint64 before = QFileInfo(file).size();

    QVERIFY(grid.CompactStorage(QDir::tempPath()));
    QVERIFY(grid.Active());
    QVERIFY(!grid.ForceNoUpdate());
    QCOMPARE(names(grid), (QStringList{"p6.jpg", "p7.jpg"}));
    QVERIFY(QFileInfo(file).size() < before);
    QByteArray bytes;
    QVERIFY(grid.Storage().readThumbnail(1, &bytes));
    QCOMPARE(bytes, bmp(thumbs.at(7).picture));

    // A storage the grid created in this session is reopened, not made again
    // from the folder: its tags and its records stay.
    QDir images(path(QStringLiteral("compact-images")));
    QVERIFY(images.mkpath(QStringLiteral(".")));
    for (const char *name : {"a.png", "b.png"})
        QVERIFY(MakingFixtures::writeImage(images.filePath(QString::fromLatin1(name)),
                                           MakingFixtures::colourful(QSize(50, 50))));
    TStorageThumbGrid created;
    created.SetSearchDirectory(images.absolutePath());
    QVERIFY(open(created, images.filePath(QStringLiteral("ZZBrwse.ltb")), TPerformOperation::poCreateOpen));
    ThumbRecord b = created.Storage().record(1);
    b.setField(ThumbRecord::Categories, QStringLiteral("Famille"));
    QVERIFY(created.Storage().setRecord(1, b));
    QVERIFY(created.DeleteThumbnail(0));
    QVERIFY(created.CompactStorage(QDir::tempPath()));
    QVERIFY(created.Active());
    QCOMPARE(names(created), QStringList{QStringLiteral("b.png")});
    QCOMPARE(created.Storage().record(0).field(ThumbRecord::Categories), QStringLiteral("Famille"));
    QCOMPARE(created.PerformOperation(), TPerformOperation::poCreateOpen);
}

QTEST_MAIN(TestStorageThumbGrid)
#include "tst_storagethumbgrid.moc"
