/*
 * Runs ThumbMaker against real picture files and checks the records, picture streams and view
 * events that come out of it. A test writes pictures into a temporary "images" folder, lets
 * createStorage() build a folder storage from them, changes files or records, and calls refresh().
 * RecordingHost receives the maker's callbacks, so a test can compare what the view was told with
 * what the storage holds. Many tests close the storage and open it again first, so that they read
 * what was saved and not what was in memory. The user storage tests also need a fake volume table,
 * installed before writeAlbum() runs.
 */
#include "thumbs/thumbmaker.h"

#include "imaging/picturefixtures.h"
#include "thumbs/makingfixtures.h"
#include "thumbs/thumbfolderlisting.h"
#include "thumbs/thumbstorage.h"

#include "platform/fake/fakevolumetable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace MakingFixtures;

namespace
{
/** Writes down what a ThumbMaker shows, and asks it to stop when told to. */
class RecordingHost : public ThumbMakerHost
{
public:
    QStringList added; // file names, in the order their records came
    // Runs parallel to added: thumbAdded() appends to both, so entry i here belongs to file name i
    // there.
    QList<bool> addedValid;
    QStringList deleted; // file names of the records removed
    int batches = 0; // calls removing many records at once
    QList<int> limits;
    QList<int> selected;
    // Holds the immediate flag of each repaint() call: true for a paint asked for at once, false
    // for an ordinary one.
    QList<bool> repaints;
    QStringList errors;
    QStringList trace; // what the view was told, in order
    // Stays -1 until makingStarted() is called, so a run that announced 0 files differs from one
    // that announced nothing.
    int started = -1;
    int abortAfter = -1; // the owner presses Escape once this many thumbnails were added
    // One pending request, set by a test or by thumbAdded() and used up by takeUserAbort().
    bool abortRequested = false;
    // Follows setLayoutLocked(). Tests expect false after a run, also after one in which
    // thumbnails could not be added.
    bool locked = false;

    void makingStarted(int count) override
    {
        started = count;
        trace.append(QStringLiteral("started %1").arg(count));
    }
    void setLimit(int limit) override
    {
        limits.append(limit);
        trace.append(QStringLiteral("limit %1").arg(limit));
    }
    void setLayoutLocked(bool value) override
    {
        locked = value;
        trace.append(value ? QStringLiteral("lock") : QStringLiteral("unlock"));
    }
    bool layoutLocked() const override { return locked; }
    void updateLayout() override { trace.append(QStringLiteral("layout")); }
    void repaint(bool immediate) override
    {
        repaints.append(immediate);
        trace.append(immediate ? QStringLiteral("paint now") : QStringLiteral("paint"));
    }
    void thumbAdded(int index, const QString &fileName, const QString &dateText, bool valid) override
    {
        Q_UNUSED(index)
        Q_UNUSED(dateText)
        added.append(QFileInfo(fileName).fileName());
        // Appended before the check below, so both lists are complete when the abort is requested.
        addedValid.append(valid);
        // Equality makes the request come once: with abortAfter = 10 it is set at the tenth
        // thumbnail and not again at the eleventh. The default -1 matches no size, as the list
        // holds at least one name here.
        if (added.size() == abortAfter)
            abortRequested = true;
    }
    bool deleteThumbnail(ThumbStorage &storage, int index) override
    {
        // The name is read before the base class does the removal, because afterwards the index
        // may stand for another record or for none.
        deleted.append(QFileInfo(storage.record(index).imagePath()).fileName());
        return ThumbMakerHost::deleteThumbnail(storage, index);
    }
    void deleteThumbnails(ThumbStorage &storage, const QList<int> &indices) override
    {
        // All names are collected before the base call, while every index still fits the storage.
        // Their order is the order in which the maker passes the indices.
        for (const int index : indices)
            deleted.append(QFileInfo(storage.record(index).imagePath()).fileName());
        ++batches;
        ThumbMakerHost::deleteThumbnails(storage, indices);
    }
    void selectThumb(int index) override { selected.append(index); }
    // Reads and clears in one step, so one key press can stop one loop only and leaves nothing
    // behind for the next.
    bool takeUserAbort() override { return std::exchange(abortRequested, false); }
    // Drops a request made before the work. userAbortKeepsWhatWasMade() sets one before a run and
    // still expects all 100 records.
    void clearUserAbort() override { abortRequested = false; }
    void showError(const QString &text) override { errors.append(text); }
};

// Options that give records the volume fields "PHOTOS", 5 and "1234ABCD", which several tests look
// for word for word. A test that depends on the number of workers passes jobs itself.
ThumbMakingOptions cdRom(int jobs = 0)
{
    ThumbMakingOptions options;
    options.volumeName = QStringLiteral("PHOTOS");
    options.driveType = 5;
    options.diskSerial = QStringLiteral("1234ABCD");
    options.jobs = jobs;
    return options;
}

// The names come in record order, so a comparison with a literal list checks both the numbering
// and the place of each record.
QStringList streamNames(const ThumbStorage &storage)
{
    return fields(storage, ThumbRecord::StreamName);
}

// A file that cannot be opened gives an empty array, the same as an empty file. Callers that
// compare two results have to know that the file is there.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

// Qt Test calls the private slots as tests. A slot whose name ends in _data fills the rows for the
// slot of the same name, which then runs once per row and reads its values with QFETCH.
class TestThumbMaker : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void thumbnailSizes_data();
    void thumbnailSizes();
    void colourClasses_data();
    void colourClasses();
    void invalidMissingAndEmptyFiles();
    void hugeProgressiveJpegIsInvalid();
    void uprightSizesInTheRecord();
    void newFolderStorage();
    void workerThreadsChangeNothing();
    void userAbortKeepsWhatWasMade();
    void refreshAfterDeleteAndEdit();
    void refreshAddsNewFilesInOrder();
    void refreshKeepsDuplicates();
    void refreshRemovesVanishedFilesAsOneByOne_data();
    void refreshRemovesVanishedFilesAsOneByOne();
    void refreshShowsUnchangedRecordsInSteps();
    void refreshWritesOnlyWhatChanged_data();
    void refreshWritesOnlyWhatChanged();
    void refreshErrorsKeepOldRecords();
    void userStorageDiskRefresh();
    void userStorageAbortKeepsUnmadeRecords();

private:
    // Ends with a slash, so that image() can append a name directly. The same text is expected in
    // the header's FilePath entry.
    QString folder() const { return m_dir->filePath(QStringLiteral("images")) + u'/'; }
    QString image(const QString &name) const { return folder() + name; }
    // The storage lies beside the "images" folder and not in it, so writing it does not change the
    // folder that is being listed.
    QString storageFile(const QString &name = QStringLiteral("ZZBrwse.ltb")) const { return m_dir->filePath(name); }
    /** Creates the folder storage of folder() through a ThumbMaker and closes it. */
    bool createStorage(RecordingHost &host, const ThumbMakingOptions &options = cdRom(),
                       const QString &name = QStringLiteral("ZZBrwse.ltb"));
    /** Opens the folder storage and refreshes it against folder() as an open with update does. */
    bool refresh(ThumbStorage &storage, RecordingHost &host, const ThumbMakingOptions &options = cdRom());
    /** An album of three pictures of the CD-ROM folder "cd", with tags on "edited.png", and two foreign records. */
    bool writeAlbum(Platform::FakeVolumeTable &volumes);

    // Held by pointer so that init() can replace the directory for each run.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestThumbMaker::init()
{
    // Qt Test calls init() before each test function and each data row. The assignment destroys
    // the previous QTemporaryDir, which deletes its files, so no row sees pictures or storages of
    // the row before.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("images")));
}

bool TestThumbMaker::createStorage(RecordingHost &host, const ThumbMakingOptions &options, const QString &name)
{
    // Declared before the maker, which works on it, and therefore destroyed after it.
    ThumbStorage storage;
    ThumbMaker maker(storage, host, options);
    // The order of this listing decides the order of the records and the stream numbers: the first
    // file gets 0, the next 1.
    const ThumbFolderListing::FolderListing listing = ThumbFolderListing::ListFolder(folder());
    if (!maker.createFolderStorage(storageFile(name), folder(), listing.files)) {
        qWarning() << maker.errorString();
        return false;
    }
    // Changes reach the file on closing, so the result of close() is part of the success of this
    // helper.
    return storage.close();
}

bool TestThumbMaker::refresh(ThumbStorage &storage, RecordingHost &host, const ThumbMakingOptions &options)
{
    // A storage that is already open is used as it is. refreshErrorsKeepOldRecords() relies on
    // this to hand in one opened read-only.
    if (!storage.isOpen() && !storage.open(storageFile()))
        return false;
    ThumbMaker maker(storage, host, options);
    // Asks for records in the folder's order. refreshAddsNewFilesInOrder() starts with d before b
    // and expects a to e afterwards.
    maker.setSortedRecords(true);
    const ThumbFolderListing::FolderListing listing = ThumbFolderListing::ListFolder(folder());
    maker.refreshFolder(listing.files, listing.fileDates);
    // True says only that the storage was open and the refresh ran. What it did is read from the
    // host and from the storage, which stays open for the caller.
    return true;
}

// The rows assume a limit of 100 pixels a side. The scale is a whole percentage taken from the
// longer side and cut, not rounded, and it then applies to both sides.
void TestThumbMaker::thumbnailSizes_data()
{
    QTest::addColumn<QSize>("imageSize");
    QTest::addColumn<QSize>("thumbSize");
    // A whole percentage, computed with a hundredth that lies just below 0.01.
    QTest::newRow("640 x 480: 15 %, not 96 x 72") << QSize(640, 480) << QSize(95, 71);
    // 100 / 300 gives 33 whole percent, and 33 % of 300 is 99, so the long side stops one pixel
    // short of the limit.
    QTest::newRow("100 x 300: 33 %") << QSize(100, 300) << QSize(33, 99);
    // The limit itself still counts as fitting: no scaling takes place at exactly 100.
    QTest::newRow("100 x 100 fits") << QSize(100, 100) << QSize(100, 100);
    QTest::newRow("smaller keeps its size") << QSize(60, 40) << QSize(60, 40);
    // No side below one pixel: the short side of a thin picture would round to 0.
    QTest::newRow("1 x 118") << QSize(1, 118) << QSize(1, 99);
    // 100 / 1024 gives 9 %. The long side becomes 92.16, cut to 92, and the short side 0.54, which
    // is raised to 1.
    QTest::newRow("6 x 1024") << QSize(6, 1024) << QSize(1, 92);
    // 100 / 400 is exactly 25 %, so the long side reaches 100, while the 0.5 of the short side
    // becomes 1.
    QTest::newRow("400 x 2") << QSize(400, 2) << QSize(100, 1);
    // 100 / 30000 is a third of a percent, which is 0 as a whole number. The long side is then
    // expected at the full 100 and not at 0 or 1.
    QTest::newRow("3 x 30000, a scale of 0 %") << QSize(3, 30000) << QSize(1, 100);
}

void TestThumbMaker::thumbnailSizes()
{
    QFETCH(QSize, imageSize);
    QFETCH(QSize, thumbSize);
    QVERIFY(writeImage(image(QStringLiteral("p.png")), colourful(imageSize)));
    ThumbStorage storage;
    // 100 is the thumbnail size and true the reduction to 256 colours; both end up in the
    // storage's header.
    QVERIFY(storage.createFolderStorage(storageFile(), folder(), 100, true));
    RecordingHost host;
    ThumbMaker maker(storage, host, cdRom(1));
    // Starts at a value that is no record index, so the comparison with 0 proves that
    // addThumbnail() set it.
    int index = -1;
    QVERIFY(maker.addThumbnail(folder(), QStringLiteral("p.png"), 0, {}, &index));
    QCOMPARE(index, 0);
    const ThumbRecord record = storage.record(0);
    // The record keeps the image's own size; the stream holds the thumbnail.
    QCOMPARE(record.imageWidth(), imageSize.width());
    QCOMPARE(record.imageHeight(), imageSize.height());
    // One factor is widened first, so that the product is computed in 64 bits.
    QCOMPARE(record.imagePixels(), qint64(imageSize.width()) * imageSize.height());
    QCOMPARE(record.field(ThumbRecord::ColorClass), QStringLiteral("16000000"));
    // The size comes from decoding the stream, not from a field, since the record says nothing
    // about the thumbnail's own size.
    QCOMPARE(streamImage(storage, record.streamName()).size(), thumbSize);
}

// Two things vary separately here: the colour class in the record follows the depth of the file,
// while the depth of the stream follows the storage extension and the reduction.
void TestThumbMaker::colourClasses_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("fileBits");
    QTest::addColumn<QString>("storeExt");
    QTest::addColumn<bool>("reduce");
    QTest::addColumn<QString>("colourClass");
    QTest::addColumn<int>("streamBits"); // 0: a JPEG stream

    // Files of 1, 4 and 8 bits keep their depth in the stream even with the reduction on, as their
    // palettes are small enough already.
    QTest::newRow("4 bits stay 4 bits") << "16.bmp" << 4 << ".bmp" << true << "16" << 4;
    QTest::newRow("1 bit stays 1 bit") << "2.bmp" << 1 << ".bmp" << true << "2" << 1;
    QTest::newRow("8 bits reduced") << "256.bmp" << 8 << ".bmp" << true << "256" << 8;
    // The class remains 16000000 although the stream has only 8 bits, because the record describes
    // the picture and not its thumbnail.
    QTest::newRow("24 bits reduced to 236 colours") << "true.bmp" << 24 << ".bmp" << true << "16000000" << 8;
    QTest::newRow("24 bits kept without the reduction") << "true.bmp" << 24 << ".bmp" << false << "16000000" << 24;
    // The extension is in capitals on purpose: the test expects the stream to be named "7.jpg".
    QTest::newRow("jpg is never reduced") << "true.bmp" << 24 << ".JPG" << true << "16000000" << 0;
    QTest::newRow("jpg of 4 bits") << "16.bmp" << 4 << ".jpg" << true << "16" << 0;
}

void TestThumbMaker::colourClasses()
{
    QFETCH(QString, name);
    QFETCH(int, fileBits);
    QFETCH(QString, storeExt);
    QFETCH(bool, reduce);
    QFETCH(QString, colourClass);
    QFETCH(int, streamBits);
    const QSize size(200, 150);
    QImage picture;
    // Each picture is prepared for the depth it is written in. The 1-bit one passes through
    // Format_Mono, which leaves two colours, and then goes back to Indexed8, which holds one
    // palette index per byte.
    if (fileBits == 4)
        picture = sixteenColours(size);
    else if (fileBits == 1)
        picture = sixteenColours(size).convertToFormat(QImage::Format_Mono).convertToFormat(QImage::Format_Indexed8);
    else if (fileBits == 8)
        picture = colourful(size).convertToFormat(QImage::Format_Indexed8);
    else
        picture = colourful(size);
    QVERIFY(writeBitmap(image(name), picture, fileBits));

    ThumbStorage storage;
    QVERIFY(storage.createFolderStorage(storageFile(), folder(), 100, reduce));
    RecordingHost host;
    // The reduction is set here as well as in the storage above, so that the two agree in every
    // row.
    ThumbMakingOptions options = cdRom(1);
    options.thumbStoreExt = storeExt;
    options.thumb256Colors = reduce;
    ThumbMaker maker(storage, host, options);
    // The number 7 for the first record shows that the stream is named after the number passed in
    // and not after the record's index.
    QVERIFY(maker.addThumbnail(folder(), name, 7, {}));
    const ThumbRecord record = storage.record(0);
    QCOMPARE(record.field(ThumbRecord::ColorClass), colourClass);
    QCOMPARE(record.streamName(), QStringLiteral("7") + storeExt.toLower());
    QByteArray bytes;
    QVERIFY(storage.readThumbnailStream(record.streamName(), &bytes));
    if (streamBits == 0) {
        // A JPEG file begins with the start-of-image marker FF D8. The bitmap checks below do not
        // apply to such a stream, hence the early return.
        QVERIFY(bytes.startsWith("\xFF\xD8"));
        return;
    }
    QCOMPARE(bitmapDepth(bytes), streamBits);
    const QImage thumbnail = QImage::fromData(bytes);
    // 100 / 200 is 50 %, which makes 200 x 150 into 100 x 75.
    QCOMPARE(thumbnail.size(), QSize(100, 75));
    // Only pictures of 8 and 24 bits can exceed the limit of 236 colours. The other branch makes
    // sure that the unreduced picture really has more, without which the first check would prove
    // nothing.
    if (reduce && fileBits >= 8)
        QVERIFY2(colourCount(thumbnail) <= 236, qPrintable(QString::number(colourCount(thumbnail))));
    else if (fileBits == 24)
        QVERIFY(colourCount(thumbnail) > 236);
}

void TestThumbMaker::invalidMissingAndEmptyFiles()
{
    // The length 20 is two marker bytes and 18 characters of text. The file starts like a JPEG, so
    // the extension and the first bytes agree and only decoding shows that it is broken.
    QVERIFY(writeBytes(image(QStringLiteral("broken.jpg")), QByteArray("\xFF\xD8 not really a JPEG", 20)));
    QVERIFY(writeBytes(image(QStringLiteral("empty.png")), QByteArray()));
    QVERIFY(writeImage(image(QStringLiteral("good.png")), colourful(QSize(40, 30))));
    RecordingHost host;
    QVERIFY(createStorage(host, cdRom(3)));

    ThumbStorage storage;
    QVERIFY(storage.open(storageFile()));
    // The empty file has no record and no event; every file used a number all the same.
    QCOMPARE(names(storage), (QStringList{"broken.jpg", "good.png"}));
    QCOMPARE(host.added, (QStringList{"broken.jpg", "good.png"}));
    QCOMPARE(host.addedValid, (QList<bool>{false, true}));
    // Taken from the file on disk, so the expected line below does not depend on how the bytes
    // above are counted.
    const QString brokenSize = QString::number(QFileInfo(image(QStringLiteral("broken.jpg"))).size());
    // Compares the whole line: an invalid file still records its date, size, extension and volume,
    // while the stream name is "InvalidFile" and width, height and pixel count are 0.
    QCOMPARE(storage.records().at(0),
             image(QStringLiteral("broken.jpg")) + QStringLiteral("|InvalidFile|")
                 + ThumbRecord::dateTimeText(firstDate()) + u'|' + brokenSize
                 + QStringLiteral("|.jpg||0|0|0|PHOTOS|5|1234ABCD||||"));
    // Numbers go by position in the listing: broken.jpg took 0, empty.png 1 and good.png 2. The
    // second record therefore has stream 2.
    QCOMPARE(storage.record(1).streamName(), QStringLiteral("2.bmp"));
    QVERIFY(!storage.hasThumbnailStream(QStringLiteral("0.bmp")));
    QVERIFY(!storage.hasThumbnailStream(QStringLiteral("1.bmp")));
    // The counter is the next free number, one above the last one used, and counts the two files
    // without a stream too.
    QCOMPARE(storage.maxNumber(), 3);

    // A file that is not there any more: the zero date and size -1.
    ThumbMaker maker(storage, host, cdRom(1));
    // The new record's place is reported by the call, so the test need not assume where it was
    // inserted.
    int index = -1;
    QVERIFY(maker.addThumbnail(folder(), QStringLiteral("missing.png"), 9, {}, &index));
    const ThumbRecord missing = storage.record(index);
    QCOMPARE(missing.streamName(), ThumbRecord::invalidFileName());
    QCOMPARE(missing.field(ThumbRecord::FileDateTime), QStringLiteral("30/12/1899 00:00:00"));
    QCOMPARE(missing.field(ThumbRecord::FileSize), QStringLiteral("-1"));
}

// A progressive JPEG whose header claims 22 500 x 33 300 pixels would make
// libjpeg hold 2.2 GB of coefficients in each worker: it is refused as
// "InvalidFile" and the other files of the folder get their thumbnails.
void TestThumbMaker::hugeProgressiveJpegIsInvalid()
{
    // The healthy files sort before and after the huge one, which shows that the refusal disturbs
    // neither earlier nor later work.
    QVERIFY(writeImage(image(QStringLiteral("a.png")), colourful(QSize(64, 48), 1)));
    QVERIFY(writeBytes(image(QStringLiteral("huge.jpg")),
                       PictureFixtures::jpegClaiming(colourful(QSize(320, 240)), true, 22500, 33300)));
    // Made by the same helper but with its true size. It shows that a progressive JPEG is accepted
    // as such and that only the claimed size of huge.jpg leads to the refusal.
    QVERIFY(writeBytes(image(QStringLiteral("z.jpg")),
                       PictureFixtures::jpegClaiming(colourful(QSize(320, 240)), true, 320, 240)));
    RecordingHost host;
    QVERIFY(createStorage(host, cdRom(3)));
    ThumbStorage storage;
    QVERIFY(storage.open(storageFile()));
    QCOMPARE(names(storage), (QStringList{"a.png", "huge.jpg", "z.jpg"}));
    QCOMPARE(host.addedValid, (QList<bool>{true, false, true}));
    // The refused file uses up number 1, so z.jpg is stored as 2.bmp.
    QCOMPARE(streamNames(storage), (QStringList{"0.bmp", "InvalidFile", "2.bmp"}));
    QCOMPARE(storage.record(1).imageWidth(), 0);
    // 100 / 320 gives 31 whole percent: 320 becomes 99.2 and 240 becomes 74.4, both cut.
    QCOMPARE(streamImage(storage, QStringLiteral("2.bmp")).size(), QSize(99, 74));
}

// A phone's photo turned a quarter (EXIF orientation 6): fields 6 and 7 hold
// the upright width and height, field 8 their product, the stream is upright.
void TestThumbMaker::uprightSizesInTheRecord()
{
    // The pixels are stored as 400 x 300. Only the orientation tag tells that the picture is to be
    // shown as 300 x 400.
    QVERIFY(writeBytes(
        image(QStringLiteral("phone.jpg")),
        PictureFixtures::withExifOrientation(PictureFixtures::encodedByQt(colourful(QSize(400, 300)), "JPEG"), 6)));
    ThumbStorage storage;
    QVERIFY(storage.createFolderStorage(storageFile(), folder(), 100, true));
    RecordingHost host;
    ThumbMaker maker(storage, host, cdRom(1));
    QVERIFY(maker.addThumbnail(folder(), QStringLiteral("phone.jpg"), 0, {}));
    const ThumbRecord record = storage.record(0);
    QCOMPARE(record.imageWidth(), 300);
    QCOMPARE(record.imageHeight(), 400);
    QCOMPARE(record.imagePixels(), qint64(120000));
    // The scale is 25 % for the long side of 400, so 300 x 400 turned upright gives 75 x 100.
    QCOMPARE(streamImage(storage, record.streamName()).size(), QSize(75, 100));
}

void TestThumbMaker::newFolderStorage()
{
    QVERIFY(writeImage(image(QStringLiteral("a.png")), colourful(QSize(64, 48), 1)));
    QVERIFY(writeImage(image(QStringLiteral("b.bmp")), colourful(QSize(300, 200), 2)));
    QVERIFY(writeImage(image(QStringLiteral("C.JPG")), colourful(QSize(120, 90), 3)));
    RecordingHost host;
    QVERIFY(createStorage(host));

    // The storage is committed with the counter at the next free number.
    ThumbStorage storage;
    // A second ThumbStorage object reads the file, so the checks below cover what createStorage()
    // saved.
    QVERIFY(storage.open(storageFile()));
    QCOMPARE(storage.headerList(),
             (QStringList{"Version=1.0", "MaxNumber=3", "FilePath=" + folder(), "ThumbSizeCreation=100",
                          "Thumb256Colors=True"}));
    // C.JPG comes last, so the order ignores case; by character code the capital C would come
    // before a and b.
    QCOMPARE(names(storage), (QStringList{"a.png", "b.bmp", "C.JPG"}));
    QCOMPARE(streamNames(storage), (QStringList{"0.bmp", "1.bmp", "2.bmp"}));
    for (const QString &stream : streamNames(storage))
        QVERIFY(!streamImage(storage, stream).isNull());
    const ThumbRecord c = storage.record(2);
    // The extension is kept as the file has it, capitals included.
    QCOMPARE(c.field(ThumbRecord::FileExtension), QStringLiteral(".JPG"));
    QCOMPARE(c.field(ThumbRecord::FileDateTime), ThumbRecord::dateTimeText(firstDate()));
    QCOMPARE(c.fileSize(), QFileInfo(image(QStringLiteral("C.JPG"))).size());
    QCOMPARE(c.field(ThumbRecord::VolumeName), QStringLiteral("PHOTOS"));
    QCOMPARE(c.field(ThumbRecord::DriveType), QStringLiteral("5"));
    QCOMPARE(c.field(ThumbRecord::VolumeSerial), QStringLiteral("1234ABCD"));

    // The view follows the work: all files counted first, each new thumbnail selected, unlocked at the end.
    QCOMPARE(host.started, 3);
    QCOMPARE(host.limits.first(), 3);
    QCOMPARE(host.selected, (QList<int>{0, 1, 2}));
    QVERIFY(!host.locked);
}

void TestThumbMaker::workerThreadsChangeNothing()
{
    // Sizes, formats and depths mixed, so that the workers finish out of order.
    for (int i = 0; i < 24; ++i) {
        // Widths run from 40 to 539 and heights from 30 to 429 without following i: picture 14 is
        // 58 x 372, since 14 * 37 = 518 leaves 18 and 14 * 53 = 742 leaves 342.
        const QSize size(40 + (i * 37) % 500, 30 + (i * 53) % 400);
        // Two digits with a leading zero make the order of names equal to the order of i; without
        // the zero, f10 would sort before f2.
        const QString name = QStringLiteral("f%1").arg(i, 2, 10, QLatin1Char('0'));
        switch (i % 4) {
        case 0:
            QVERIFY(writeImage(image(name + ".jpg"), colourful(size, i)));
            break;
        case 1:
            QVERIFY(writeImage(image(name + ".png"), colourful(size, i)));
            break;
        case 2:
            QVERIFY(writeBitmap(image(name + ".bmp"), sixteenColours(size), 4));
            break;
        default:
            QVERIFY(writeBytes(image(name + ".gif"), QByteArray("GIF89a broken")));
        }
    }
    // The run with one worker serves as the reference for the run with six.
    RecordingHost one;
    RecordingHost many;
    QVERIFY(createStorage(one, cdRom(1), QStringLiteral("one.ltb")));
    QVERIFY(createStorage(many, cdRom(6), QStringLiteral("many.ltb")));
    // The view's events must match as well, so results have to be delivered in folder order and
    // not in the order in which workers finish.
    QCOMPARE(many.added, one.added);
    QCOMPARE(many.selected, one.selected);

    ThumbStorage a;
    ThumbStorage b;
    QVERIFY(a.open(storageFile(QStringLiteral("one.ltb"))));
    QVERIFY(b.open(storageFile(QStringLiteral("many.ltb"))));
    // The header holds the number counter, so this also shows that both runs used the same count
    // of numbers.
    QCOMPARE(b.headerList(), a.headerList());
    QCOMPARE(b.records(), a.records());
    for (int i = 0; i < a.recordCount(); ++i) {
        QByteArray one;
        QByteArray many;
        // The broken GIF files have records without a stream, so there are no bytes to compare.
        if (!a.record(i).hasStream())
            continue;
        QVERIFY(a.readThumbnail(i, &one));
        QVERIFY(b.readThumbnail(i, &many));
        // Compared byte for byte, not as decoded pictures. The path in the message tells which
        // file differs.
        QVERIFY2(one == many, qPrintable(a.record(i).imagePath()));
    }
}

void TestThumbMaker::userAbortKeepsWhatWasMade()
{
    for (int i = 0; i < 100; ++i)
        QVERIFY(
            writeImage(image(QStringLiteral("p%1.png").arg(i, 3, 10, QLatin1Char('0'))), colourful(QSize(24, 18), i)));
    // Escape after the tenth thumbnail, while the workers are well ahead.
    RecordingHost host;
    host.abortAfter = 10;
    // Stopping early is not a failure: the storage is still created, saved and closed, and the
    // call returns true.
    QVERIFY(createStorage(host, cdRom(4)));
    QVERIFY(!host.abortRequested); // the loop took the request
    ThumbStorage storage;
    QVERIFY(storage.open(storageFile()));
    QCOMPARE(storage.recordCount(), 10);
    // Pictures that workers had prepared beyond the tenth do not move the counter, so the next
    // thumbnail would get 10.
    QCOMPARE(storage.maxNumber(), 10);
    QCOMPARE(streamNames(storage).last(), QStringLiteral("9.bmp"));
    // No stream without a record may stay behind from the work that was dropped.
    QVERIFY(!storage.hasThumbnailStream(QStringLiteral("10.bmp")));
    QVERIFY(storage.close());

    // An Escape pressed before the work began stops nothing.
    RecordingHost early;
    early.abortRequested = true;
    QVERIFY(createStorage(early, cdRom(4), QStringLiteral("early.ltb")));
    QVERIFY(storage.open(storageFile(QStringLiteral("early.ltb"))));
    QCOMPARE(storage.recordCount(), 100);
}

void TestThumbMaker::refreshAfterDeleteAndEdit()
{
    for (const char *name : {"a.png", "b.png", "c.png", "d.png"})
        QVERIFY(writeImage(image(QString::fromLatin1(name)), colourful(QSize(50, 40))));
    // A file without a thumbnail, which is deleted below, so that the refresh also has to remove a
    // record that owns no stream.
    QVERIFY(writeBytes(image(QStringLiteral("broken.jpg")), QByteArray("not a picture")));
    {
        RecordingHost host;
        QVERIFY(createStorage(host));
        // The user tagged c.png; its record comes from a selection's copy.
        ThumbStorage storage;
        QVERIFY(storage.open(storageFile()));
        QCOMPARE(names(storage), (QStringList{"a.png", "b.png", "broken.jpg", "c.png", "d.png"}));
        // In the folder's order c.png is fourth, after broken.jpg, so its index is 3 and its
        // stream 3.bmp.
        ThumbRecord c = storage.record(3);
        c.setField(ThumbRecord::Categories, QStringLiteral("Mer;Montagne"));
        c.setField(ThumbRecord::Keywords, QStringLiteral("plage"));
        c.setField(ThumbRecord::Description, QStringLiteral("Au bord de l'eau"));
        c.setField(ThumbRecord::SourceStorage, QStringLiteral("/data/sel.lts"));
        QVERIFY(storage.setRecord(3, c));
        QVERIFY(storage.close());
    }
    QVERIFY(QFile::remove(image(QStringLiteral("b.png"))));
    QVERIFY(QFile::remove(image(QStringLiteral("broken.jpg"))));
    // Both the size and the date change. The date is what marks the file as edited, as the "edit"
    // row of refreshWritesOnlyWhatChanged() shows by changing nothing else.
    QVERIFY(writeImage(image(QStringLiteral("c.png")), colourful(QSize(80, 20), 5), editDate()));

    ThumbStorage storage;
    RecordingHost host;
    QVERIFY(refresh(storage, host));
    QVERIFY(storage.isModified());
    // The edited file is listed among the deleted ones, because its old record is removed and a
    // new one is made in its place.
    QCOMPARE(host.deleted, (QStringList{"b.png", "broken.jpg", "c.png"}));
    QCOMPARE(host.added, QStringList{"c.png"});
    QCOMPARE(host.started, 1); // only the edited file is read
    QVERIFY(host.errors.isEmpty());
    // Numbers: 0..4 were used; the re-made thumbnail takes the next, 6 (phase 1 draws it after a +1).
    QCOMPARE(names(storage), (QStringList{"a.png", "c.png", "d.png"}));
    QCOMPARE(streamNames(storage), (QStringList{"0.bmp", "6.bmp", "4.bmp"}));
    // 1.bmp belonged to b.png and 3.bmp to the old c.png. The number 2 is not listed, as
    // broken.jpg had no stream.
    for (const char *gone : {"1.bmp", "3.bmp"})
        QVERIFY2(!storage.hasThumbnailStream(QString::fromLatin1(gone)), gone);
    const ThumbRecord c = storage.record(1);
    QCOMPARE(c.field(ThumbRecord::FileDateTime), ThumbRecord::dateTimeText(editDate()));
    QCOMPARE(c.imageWidth(), 80);
    QCOMPARE(streamImage(storage, c.streamName()).size(), QSize(80, 20));
    // The tags and the source storage are what the user entered or what cannot be read from the
    // picture, so they have to be carried over from the old record to the new one.
    QCOMPARE(c.field(ThumbRecord::Categories), QStringLiteral("Mer;Montagne"));
    QCOMPARE(c.field(ThumbRecord::Keywords), QStringLiteral("plage"));
    QCOMPARE(c.field(ThumbRecord::Description), QStringLiteral("Au bord de l'eau"));
    QCOMPARE(c.field(ThumbRecord::SourceStorage), QStringLiteral("/data/sel.lts"));
    QCOMPARE(storage.maxNumber(), 7);
}

void TestThumbMaker::refreshAddsNewFilesInOrder()
{
    QVERIFY(writeImage(image(QStringLiteral("b.png")), colourful(QSize(30, 30))));
    QVERIFY(writeImage(image(QStringLiteral("d.png")), colourful(QSize(30, 30))));
    {
        RecordingHost host;
        QVERIFY(createStorage(host));
        // Sorted by the user since: d before b.
        ThumbStorage storage;
        QVERIFY(storage.open(storageFile()));
        // Puts d.png first. Each record takes its stream name along, so b.png still has 0.bmp and
        // d.png 1.bmp.
        QVERIFY(storage.setRecords({storage.records().at(1), storage.records().at(0)}));
        QVERIFY(storage.close());
    }
    for (const char *name : {"e.png", "a.png", "c.png"})
        QVERIFY(writeImage(image(QString::fromLatin1(name)), colourful(QSize(30, 30))));

    ThumbStorage storage;
    RecordingHost host;
    QVERIFY(refresh(storage, host));
    // The records follow the folder's order again; new files go where they belong, each selected as it comes.
    QCOMPARE(names(storage), (QStringList{"a.png", "b.png", "c.png", "d.png", "e.png"}));
    QCOMPARE(host.added, (QStringList{"a.png", "c.png", "e.png"}));
    // Each index is the record's final place: a goes in at 0, c at 2 after b, and e at 4.
    // Inserting in ascending order keeps the earlier indices valid.
    QCOMPARE(host.selected, (QList<int>{0, 2, 4}));
    // The new thumbnails start one above the counter.
    QCOMPARE(streamNames(storage), (QStringList{"3.bmp", "0.bmp", "4.bmp", "1.bmp", "5.bmp"}));
    // The counter stood at 2, the new files took 3, 4 and 5, and 6 is the next free number.
    QCOMPARE(storage.maxNumber(), 6);
    QVERIFY(!host.locked);
}

void TestThumbMaker::refreshKeepsDuplicates()
{
    for (const char *name : {"a.png", "b.png", "c.png"})
        QVERIFY(writeImage(image(QString::fromLatin1(name)), colourful(QSize(30, 30))));
    {
        RecordingHost host;
        QVERIFY(createStorage(host));
        ThumbStorage storage;
        QVERIFY(storage.open(storageFile()));
        // Puts a second record of a.png at index 1, right after the first.
        QVERIFY(storage.duplicateThumbnail(0, 1));
        QVERIFY(storage.close());
    }
    QVERIFY(QFile::remove(image(QStringLiteral("c.png"))));

    // The duplicate of a.png neither ends the check (c.png's record goes) nor brings b.png or c.png back twice.
    ThumbStorage storage;
    QVERIFY(storage.open(storageFile()));
    const ThumbFolderListing::FolderListing listing = ThumbFolderListing::ListFolder(folder());
    // The missing c.png is the reason for the mismatch: with the file back, the same storage is
    // found in step below, duplicate included.
    QVERIFY(!ThumbMaker::folderInStep(storage, listing.files, listing.fileDates, true));
    QVERIFY(writeImage(image(QStringLiteral("c.png")), colourful(QSize(30, 30))));
    const ThumbFolderListing::FolderListing withC = ThumbFolderListing::ListFolder(folder());
    QVERIFY(ThumbMaker::folderInStep(storage, withC.files, withC.fileDates, true));
    QVERIFY(QFile::remove(image(QStringLiteral("c.png"))));
    RecordingHost host;
    QVERIFY(refresh(storage, host));
    // Both records of a.png survive, since the file they name still exists.
    QCOMPARE(names(storage), (QStringList{"a.png", "a.png", "b.png"}));
    QCOMPARE(host.deleted, QStringList{"c.png"});
    QVERIFY(host.added.isEmpty());
}

void TestThumbMaker::refreshRemovesVanishedFilesAsOneByOne_data()
{
    QTest::addColumn<QList<int>>("gone"); // of the files p00.png .. p11.png
    QTest::newRow("none") << QList<int>{};
    QTest::newRow("the first") << QList<int>{0};
    QTest::newRow("the last") << QList<int>{11};
    QTest::newRow("every other") << QList<int>{0, 2, 4, 6, 8, 10};
    QTest::newRow("a run") << QList<int>{3, 4, 5, 6};
    // The test gives p05.png a second record, so one vanished file has to remove two records here.
    QTest::newRow("the file with two records") << QList<int>{5};
    QTest::newRow("all but one") << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // The refresh has to cope with ending up without a record.
    QTest::newRow("all") << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
}

// The records of vanished files go in one pass; the file written is the one
// that removing them one at a time, in the order met, writes.
void TestThumbMaker::refreshRemovesVanishedFilesAsOneByOne()
{
    QFETCH(QList<int>, gone);
    const auto fileName = [](int i) { return QStringLiteral("p%1.png").arg(i, 2, 10, QLatin1Char('0')); };
    for (int i = 0; i < 12; ++i)
        QVERIFY(writeImage(image(fileName(i)), colourful(QSize(8, 6), i)));
    {
        RecordingHost host;
        QVERIFY(createStorage(host));
        // The user's second record of p05.png, sharing its picture stream.
        ThumbStorage storage;
        QVERIFY(storage.open(storageFile()));
        // Index 5 is p05.png, and its copy goes to 6, which moves the later records up by one.
        QVERIFY(storage.duplicateThumbnail(5, 6));
        QVERIFY(storage.close());
    }
    // The copy is taken before any file is removed, so both storages start from the same bytes and
    // can be compared byte for byte at the end.
    QVERIFY(QFile::copy(storageFile(), storageFile(QStringLiteral("oracle.ltb"))));
    QSet<QString> goneNames;
    for (const int i : std::as_const(gone)) {
        goneNames.insert(fileName(i));
        QVERIFY(QFile::remove(image(fileName(i))));
    }

    QStringList expectedDeleted;
    {
        ThumbStorage oracle;
        QVERIFY(oracle.open(storageFile(QStringLiteral("oracle.ltb"))));
        // The index advances only past a record that stays, because after a deletion the next
        // record moves into the same place. For the files 3 to 6 the loop deletes five times at
        // index 3: p03, p04, p05 twice and p06.
        for (int i = 0; i < oracle.recordCount();) {
            const QString name = QFileInfo(oracle.record(i).imagePath()).fileName();
            if (!goneNames.contains(name)) {
                ++i;
                continue;
            }
            expectedDeleted.append(name);
            QVERIFY(oracle.deleteThumbnail(i));
        }
        // A refresh that changed the storage steps the counter on.
        int number = 0;
        // Without a deletion the counter must not move either, otherwise the row "none" would
        // write a file that the refresh leaves alone.
        if (oracle.isModified())
            QVERIFY(oracle.takeStreamNumber(&number));
        QVERIFY(oracle.close());
    }

    ThumbStorage storage;
    RecordingHost host;
    QVERIFY(refresh(storage, host));
    QCOMPARE(host.deleted, expectedDeleted);
    QVERIFY(host.errors.isEmpty());
    QVERIFY(host.added.isEmpty());
    // A refresh that removes nothing must not mark the storage as changed.
    QCOMPARE(storage.isModified(), !gone.isEmpty());
    QVERIFY(storage.close());
    // Equal bytes cover the records, the streams, the counter and the layout of the file in one
    // comparison.
    QCOMPARE(fileBytes(storageFile()), fileBytes(storageFile(QStringLiteral("oracle.ltb"))));
    // All records go in one call, however many there are, and no call is made for an empty list.
    QCOMPARE(host.batches, gone.isEmpty() ? 0 : 1);
}

void TestThumbMaker::refreshShowsUnchangedRecordsInSteps()
{
    for (int i = 0; i < 120; ++i)
        QVERIFY(writeBytes(image(QStringLiteral("p%1.jpg").arg(i, 3, 10, QLatin1Char('0'))), "not decoded"));
    {
        RecordingHost host;
        QVERIFY(createStorage(host));
    }
    ThumbStorage storage;
    RecordingHost host;
    QVERIFY(refresh(storage, host));
    // No file is read; the view grows by 50 records at a time, the first step painted at once.
    QCOMPARE(host.started, 0);
    QVERIFY(host.added.isEmpty());
    // 120 records give two full steps of 50 and a rest of 20. The leading 0 empties the view
    // before the records come back.
    QCOMPARE(host.limits, (QList<int>{0, 50, 100, 120}));
    QCOMPARE(host.repaints, (QList<bool>{true, false}));
    QCOMPARE(storage.recordCount(), 120);
    QVERIFY(!storage.isModified());
    QVERIFY(storage.close());

    // Known to be in step (the opener checked it), the refresh shows the same, step by step.
    const ThumbFolderListing::FolderListing listing = ThumbFolderListing::ListFolder(folder());
    QVERIFY(storage.open(storageFile()));
    // Checks the condition under which setFolderKnownInStep() may be used: the caller vouches that
    // folder and storage match.
    QVERIFY(ThumbMaker::folderInStep(storage, listing.files, listing.fileDates, true));
    RecordingHost known;
    // Built by hand and not through refresh(), because the flag has to be set first and the same
    // maker has to run twice.
    ThumbMaker maker(storage, known, cdRom());
    maker.setSortedRecords(true);
    maker.setFolderKnownInStep(true);
    maker.refreshFolder(listing.files, listing.fileDates);
    // Compares the calls to the view with their order and arguments, so the shortcut cannot be
    // told from the full check on the screen.
    QCOMPARE(known.trace, host.trace);
    QCOMPARE(maker.counts().kept, 120);
    QVERIFY(!storage.isModified());
    // The flag holds for one refresh: the next checks again and finds a file gone.
    QVERIFY(QFile::remove(image(QStringLiteral("p007.jpg"))));
    const ThumbFolderListing::FolderListing after = ThumbFolderListing::ListFolder(folder());
    QVERIFY(!ThumbMaker::folderInStep(storage, after.files, after.fileDates, true));
    // The flag is not reset here. Had it lasted, the missing p007.jpg would go unnoticed and the
    // count below would be 0.
    maker.refreshFolder(after.files, after.fileDates);
    QCOMPARE(maker.counts().removed, 1);
    QCOMPARE(storage.recordCount(), 119);
}

void TestThumbMaker::refreshWritesOnlyWhatChanged_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("written");
    QTest::newRow("nothing") << "" << false;
    // A file of 0 bytes gets no record, at every refresh again: nothing to save.
    QTest::newRow("an empty file more") << "empty" << false;
    QTest::newRow("an image more") << "add" << true;
    QTest::newRow("an image gone") << "remove" << true;
    QTest::newRow("an image edited") << "edit" << true;
    QTest::newRow("records out of the folder's order") << "order" << true;
}

void TestThumbMaker::refreshWritesOnlyWhatChanged()
{
    QFETCH(QString, change);
    QFETCH(bool, written);
    for (const char *name : {"a.png", "b.png", "c.png"})
        QVERIFY(writeImage(image(QString::fromLatin1(name)), colourful(QSize(40, 30))));
    QVERIFY(writeBytes(image(QStringLiteral("broken.jpg")), "not a picture"));
    // An empty file is there in all rows. It is the fifth file in the listing after a, b, broken
    // and c, so creating the storage uses the numbers 0 to 4 and leaves the counter at 5.
    QVERIFY(writeBytes(image(QStringLiteral("nothing.png")), QByteArray()));
    {
        RecordingHost host;
        QVERIFY(createStorage(host));
    }
    // This change concerns the storage and not the folder, so it has to be saved before the bytes
    // and the date below are taken.
    if (change == QLatin1String("order")) {
        ThumbStorage storage;
        QVERIFY(storage.open(storageFile()));
        QStringList reversed = storage.records();
        std::reverse(reversed.begin(), reversed.end());
        QVERIFY(storage.setRecords(reversed));
        QVERIFY(storage.close());
    }
    // Dated in the past, so that any write shows in the file's date.
    QVERIFY(touch(storageFile(), firstDate()));
    const QByteArray before = fileBytes(storageFile());
    // Guards the later comparison, as fileBytes() returns an empty array for a file it cannot
    // open.
    QVERIFY(!before.isEmpty());

    // The rows "nothing" and "order" match no branch. "edit" changes only the date of c.png: the
    // date alone makes a file count as edited, even with the same content.
    if (change == QLatin1String("empty"))
        QVERIFY(writeBytes(image(QStringLiteral("zero.jpg")), QByteArray()));
    else if (change == QLatin1String("add"))
        QVERIFY(writeImage(image(QStringLiteral("d.png")), colourful(QSize(40, 30))));
    else if (change == QLatin1String("remove"))
        QVERIFY(QFile::remove(image(QStringLiteral("b.png"))));
    else if (change == QLatin1String("edit"))
        QVERIFY(touch(image(QStringLiteral("c.png"))));

    ThumbStorage storage;
    // A file of 0 bytes has no record, so a folder that holds one is never found in step; without
    // them, the storage is found in step exactly when the refresh writes nothing.
    QVERIFY(storage.open(storageFile()));
    const ThumbFolderListing::FolderListing listing = ThumbFolderListing::ListFolder(folder());
    QVERIFY(!ThumbMaker::folderInStep(storage, listing.files, listing.fileDates, true));
    QStringList files;
    QStringList dates;
    for (qsizetype j = 0; j < listing.files.size(); ++j) {
        // The lists of the listing run parallel, so name and date are copied together; dropping
        // only one of them would pair files with the wrong dates.
        if (listing.found.at(j).size() > 0) {
            files.append(listing.files.at(j));
            dates.append(listing.fileDates.at(j));
        }
    }
    QCOMPARE(ThumbMaker::folderInStep(storage, files, dates, true), !written);
    RecordingHost host;
    QVERIFY(refresh(storage, host));
    // Read before closing, since it is compared with the counter found in the saved file.
    const int maxNumber = storage.maxNumber();
    QCOMPARE(storage.isModified(), written);
    QVERIFY(storage.close());
    const bool unchanged = fileBytes(storageFile()) == before;
    QCOMPARE(unchanged, !written);
    // The date would show a rewrite even if it produced the same bytes, which the comparison above
    // could not.
    QCOMPARE(QFileInfo(storageFile()).lastModified() == firstDate(), !written);
    // What was saved carries the counter as it stood; the numbers taken for the files of 0 bytes are not saved.
    QVERIFY(storage.open(storageFile()));
    QCOMPARE(storage.maxNumber(), written ? maxNumber : 5);
}

void TestThumbMaker::refreshErrorsKeepOldRecords()
{
    QVERIFY(writeImage(image(QStringLiteral("a.png")), colourful(QSize(30, 30))));
    {
        RecordingHost host;
        QVERIFY(createStorage(host));
    }
    QVERIFY(writeImage(image(QStringLiteral("a.png")), colourful(QSize(20, 20)), editDate()));
    QVERIFY(writeImage(image(QStringLiteral("b.png")), colourful(QSize(30, 30))));

    // A storage that takes no stream: the edited file keeps its old record and the new one is not added.
    ThumbStorage storage;
    // Opened here and not by refresh(), which would open it for writing.
    QVERIFY(storage.open(storageFile(), ThumbStorage::OpenMode::ReadOnly));
    const QStringList before = storage.records();
    RecordingHost host;
    QVERIFY(refresh(storage, host));
    // The edited file is named in its own message, while b.png is covered by the closing summary
    // only.
    QCOMPARE(host.errors,
             (QStringList{"Cannot add " + image(QStringLiteral("a.png")), "One or more thumbnails was not added"}));
    QCOMPARE(storage.records(), before);
    // The lock has to be released when adding fails too, otherwise the view would stay frozen
    // after an error.
    QVERIFY(!host.locked);
}

// Reports failure by its result, because QVERIFY returns without a value and so does not fit a
// function that returns bool. The caller wraps the call in QVERIFY.
bool TestThumbMaker::writeAlbum(Platform::FakeVolumeTable &volumes)
{
    const QString cd = m_dir->filePath(QStringLiteral("cd"));
    if (!QDir().mkpath(cd))
        return false;
    // Makes the plain directory appear as a CD-ROM with a name and a serial number, the same that
    // the options below write into the records.
    volumes.addVolume(cd, Platform::DriveType::CdRom, QStringLiteral("PHOTOS"), QStringLiteral("CD000001"));
    for (const char *name : {"edited.png", "gone.png", "kept.png", "later.png"}) {
        if (!writeImage(cd + u'/' + QString::fromLatin1(name), colourful(QSize(30, 30))))
            return false;
    }
    ThumbStorage storage;
    if (!storage.createUserStorage(storageFile(QStringLiteral("album.lta")), 100, true))
        return false;
    // The thumbnails came from the CD's folder storage.
    RecordingHost host;
    ThumbMakingOptions fromCd;
    fromCd.volumeName = QStringLiteral("PHOTOS");
    fromCd.driveType = 5;
    fromCd.diskSerial = QStringLiteral("CD000001");
    fromCd.jobs = 1;
    ThumbMaker maker(storage, host, fromCd);
    // This order, not the alphabetical one, decides the records: kept.png gets index and number 0,
    // edited.png 1, gone.png 2 and later.png 3, and the counter stands at 4.
    for (const char *name : {"kept.png", "edited.png", "gone.png", "later.png"}) {
        int number = 0;
        if (!storage.takeStreamNumber(&number) || !maker.addThumbnail(cd + u'/', QString::fromLatin1(name), number, {}))
            return false;
    }
    ThumbRecord edited = storage.record(1);
    edited.setField(ThumbRecord::Keywords, QStringLiteral("phare"));
    if (!storage.setRecord(1, edited))
        return false;
    // Records of the same disk mounted elsewhere before, and of a disk that is absent: left alone.
    ThumbRecord elsewhere = ThumbRecord::fromLine(storage.records().at(0));
    elsewhere.setField(ThumbRecord::ImagePath, QStringLiteral("/media/old-cd/kept.png"));
    ThumbRecord absent = elsewhere;
    absent.setField(ThumbRecord::VolumeSerial, QStringLiteral("DEADBEEF"));
    // The index -1 appends, so the album ends with these two. Both are copies of the record of
    // kept.png and name its stream as well.
    if (!storage.insertRecord(-1, elsewhere) || !storage.insertRecord(-1, absent) || !storage.close())
        return false;
    // Removed only now, because its thumbnail had to be made from the existing file first.
    if (!QFile::remove(cd + QStringLiteral("/gone.png")))
        return false;
    // Only the dates change, which is enough for both pictures to be made again.
    return touch(cd + QStringLiteral("/edited.png")) && touch(cd + QStringLiteral("/later.png"));
}

void TestThumbMaker::userStorageDiskRefresh()
{
    Platform::FakeVolumeTable volumes;
    // Puts the fake table in place for this scope. It is declared after the table it points to, so
    // it is destroyed before it.
    Platform::ScopedVolumeTable installed(&volumes);
    QVERIFY(writeAlbum(volumes));

    ThumbStorage storage;
    QVERIFY(storage.open(storageFile(QStringLiteral("album.lta"))));
    RecordingHost host;
    ThumbMaker maker(storage, host, ThumbMakingOptions());
    maker.refreshUserStorage();
    // Re-made thumbnails go to the end with the next numbers, as made in a user storage, their tags kept.
    QCOMPARE(names(storage), (QStringList{"kept.png", "kept.png", "kept.png", "edited.png", "later.png"}));
    QCOMPARE(fields(storage, ThumbRecord::ImagePath).at(1), QStringLiteral("/media/old-cd/kept.png"));
    // The vanished file goes first. The old records of the edited files follow, although
    // edited.png stood before gone.png in the album.
    QCOMPARE(host.deleted, (QStringList{"gone.png", "edited.png", "later.png"}));
    QCOMPARE(streamNames(storage).mid(3), (QStringList{"4.bmp", "5.bmp"}));
    // The album used 0 to 3, the two new thumbnails took 4 and 5. Unlike in a folder refresh, no
    // number is skipped before the first.
    QCOMPARE(storage.maxNumber(), 6);
    const ThumbRecord edited = storage.record(3);
    QCOMPARE(edited.field(ThumbRecord::Keywords), QStringLiteral("phare"));
    QCOMPARE(edited.field(ThumbRecord::FileDateTime), ThumbRecord::dateTimeText(editDate()));
    // The old record said "PHOTOS", 5 and "CD000001". The new one was made with default options,
    // which describe no volume, so these fields are not carried over as the tags are.
    QCOMPARE(edited.field(ThumbRecord::VolumeName), QString());
    QCOMPARE(edited.field(ThumbRecord::DriveType), QStringLiteral("-1"));
    QCOMPARE(edited.field(ThumbRecord::VolumeSerial), QString());
    QVERIFY(!storage.hasThumbnailStream(QStringLiteral("1.bmp")));
    QVERIFY(storage.isModified());

    // With the disk taken out, nothing is touched.
    QVERIFY(storage.close());
    // The files remain in the directory; only the volume table no longer knows the disk. The
    // refresh must go by the table and not take the pictures for deleted.
    QVERIFY(volumes.removeVolume(m_dir->filePath(QStringLiteral("cd"))));
    QVERIFY(storage.open(storageFile(QStringLiteral("album.lta"))));
    const QStringList before = storage.records();
    ThumbMaker again(storage, host, ThumbMakingOptions());
    again.refreshUserStorage();
    QCOMPARE(storage.records(), before);
    QVERIFY(!storage.isModified());
}

void TestThumbMaker::userStorageAbortKeepsUnmadeRecords()
{
    Platform::FakeVolumeTable volumes;
    Platform::ScopedVolumeTable installed(&volumes);
    QVERIFY(writeAlbum(volumes));

    // Escape after the first re-made thumbnail: the second changed record stays as it was, tags and picture.
    ThumbStorage storage;
    QVERIFY(storage.open(storageFile(QStringLiteral("album.lta"))));
    RecordingHost host;
    // Two records have to be made again, so stopping after one leaves exactly one of them
    // untouched.
    host.abortAfter = 1;
    ThumbMaker maker(storage, host, ThumbMakingOptions());
    maker.refreshUserStorage();
    // gone.png is removed and edited.png has moved to the end, but later.png keeps its place. An
    // old record is thus given up only when its replacement exists.
    QCOMPARE(names(storage), (QStringList{"kept.png", "later.png", "kept.png", "kept.png", "edited.png"}));
    QCOMPARE(storage.record(1).streamName(), QStringLiteral("3.bmp"));
    QVERIFY(storage.hasThumbnailStream(QStringLiteral("3.bmp")));
    // The picture made before the stop is complete, tags included, at its new place at the end.
    QCOMPARE(storage.record(4).field(ThumbRecord::Keywords), QStringLiteral("phare"));
}

// Runs the tests with a QCoreApplication, so no display is needed. The generated file below has to
// be included because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestThumbMaker)
#include "tst_thumbmaker.moc"
