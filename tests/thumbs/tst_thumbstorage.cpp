/*
 * Exercises ThumbStorage on real compound files, from creating and opening through editing, saving
 * and compacting. writeTree and readTree go through Cfb::CompoundFile directly and map element
 * paths to bytes, so broken input can be built and saved output checked without the class under
 * test. Tests usually close a storage before reading its file back, because an open writer holds
 * the file and record edits reach it at save() or close(). Expected stream names follow the
 * MaxNumber counter, which starts at -1 in a user storage and at 0 in a folder storage.
 */
#include "thumbs/thumbstorage.h"

#include "compoundfile/compoundfile.h"
#include "coretexts/coretexts.h"
#include "util/kovexstrutil.h"
#include "util/textlines.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace
{
// Element path ("Header/HeaderList", "Thumbnails/" for a storage) to stream bytes.
using Tree = QMap<QString, QByteArray>;

// Writes a compound file holding exactly the given elements, so that a test
// can build the broken and foreign files ThumbStorage must cope with.
bool writeTree(const QString &path, const Tree &tree)
{
    Cfb::CompoundFile file;
    if (!file.create(path))
        return false;
    for (auto it = tree.begin(); it != tree.end(); ++it) {
        // The parts before the last name storages, and the last one names a stream:
        // "Header/HeaderList" gives "Header" and "HeaderList", while "Thumbnails/" gives
        // "Thumbnails" and an empty part.
        const QStringList parts = it.key().split(u'/');
        Cfb::Storage storage = file.root();
        for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
            Cfb::Storage sub;
            // Several paths share a storage, so it is created for the first one and reopened for
            // the rest: "Header/HeaderList" creates Header and "Header/ThumbsListNames" finds it
            // there.
            if (storage.hasElement(parts.at(i)) ? !storage.openStorage(parts.at(i), &sub)
                                                : !storage.createStorage(parts.at(i), &sub))
                return false;
            storage = sub;
        }
        // A path ending in a slash stands for a storage, which the loop above has already made;
        // there is no stream to write.
        if (parts.last().isEmpty())
            continue;
        Cfb::Stream stream;
        if (!storage.createStream(parts.last(), &stream) || !stream.writeAll(it.value()))
            return false;
    }
    // A failure reported while closing counts as a failed write, so the caller's QVERIFY catches
    // it.
    return file.close();
}

// Collects a storage and everything below it by recursion. It returns void because QVERIFY leaves
// the function with a plain return; a failed check therefore marks the test as failed and ends
// this level, while the calling level goes on.
void readStorage(const Cfb::Storage &storage, const QString &prefix, Tree *tree)
{
    const QList<Cfb::ElementInfo> elements = storage.elements();
    for (const Cfb::ElementInfo &element : elements) {
        if (element.type == Cfb::ElementType::Storage) {
            Cfb::Storage sub;
            QVERIFY(storage.openStorage(element.name, &sub));
            // Storages get a key of their own with a trailing slash and no bytes, the notation
            // writeTree takes. Without it an empty Thumbnails storage would leave no trace in the
            // map.
            tree->insert(prefix + element.name + u'/', QByteArray());
            readStorage(sub, prefix + element.name + u'/', tree);
        } else {
            Cfb::Stream stream;
            QByteArray bytes;
            QVERIFY(storage.openStream(element.name, &stream));
            QVERIFY(stream.readAll(&bytes));
            tree->insert(prefix + element.name, bytes);
        }
    }
}

Tree readTree(const QString &path)
{
    Tree tree;
    Cfb::CompoundFile file;
    // A file that cannot be opened gives an empty tree. Looking up a missing key also gives empty
    // bytes, so the warning is what tells this case from an empty stream in the test output.
    if (!file.open(path, Cfb::CompoundFile::OpenMode::ReadOnly)) {
        qWarning() << "cannot open" << path << file.errorString();
        return tree;
    }
    readStorage(file.root(), QString(), &tree);
    // Nothing was written through this read-only handle, so the result of closing is dropped
    // deliberately.
    static_cast<void>(file.close());
    return tree;
}

// Gives the raw bytes for before-and-after comparisons. An unreadable file gives an empty array,
// the same as an empty file.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A stand-in picture: distinct bytes per thumbnail, never a real image.
QByteArray picture(int seed, int size = 2000)
{
    QByteArray bytes(size, '\0');
    // The pattern repeats every 256 bytes and the seed shifts it: byte 0 is 13 for seed 1 and 26
    // for seed 2. As 13 is odd, seeds from 0 to 255 all start with a different byte, so a picture
    // read from the wrong stream shows up in a comparison.
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + seed * 13) & 0xff);
    return bytes;
}

// Leaves StreamName empty: addThumbnail fills it in with the number it takes, whereas a caller of
// insertRecord has to set it beforehand.
ThumbRecord imageRecord(const QString &path)
{
    ThumbRecord record;
    record.setField(ThumbRecord::ImagePath, path);
    record.setField(ThumbRecord::FileDateTime, QStringLiteral("05/03/2024 14:07:09"));
    record.setField(ThumbRecord::FileSize, qint64(12345));
    record.setField(ThumbRecord::FileExtension, QStringLiteral(".jpg"));
    record.setField(ThumbRecord::ColorClass, QStringLiteral("16000000"));
    return record;
}

// A complete header with the counter at 4, so the next stream number is 5. Tests that break
// something else use it to make sure the header is not what gets refused.
const QByteArray validHeader
    = "Version=1.0\r\nMaxNumber=4\r\nFilePath=\r\nThumbSizeCreation=100\r\nThumb256Colors=True\r\n";
} // namespace

class TestThumbStorage : public QObject
{
    Q_OBJECT
private slots:
    // The messages checked below are the English ones.
    void initTestCase() { QVERIFY(CoreTexts::setEnglish(true)); }
    // QtTest calls init() before each test function and again before each data row, so rows that
    // use the same file name do not meet each other's files.
    void init();

    void kindOf_data();
    void kindOf();
    void newUserStorage();
    void newFolderStorage();
    void openRefusesBrokenFiles_data();
    void openRefusesBrokenFiles();
    void fileInUseIsNotBroken();
    void readsForeignText_data();
    void readsForeignText();
    void writesUtf8WithCrLf();
    void longRecordTextSavedAsWhole();
    void headerKeepsOtherLines_data();
    void headerKeepsOtherLines();
    void numbersAreNeverReused();
    void invalidFileHasNoStream();
    void duplicatesShareTheirStream();
    void copiesIntoSelection();
    void refusesUnstorableInput();
    void readOnlyRefusesChanges();
    void closingUnchangedWritesNothing();
    void unsavedChangesDoNotReachTheFile();
    void compactKeepsEveryElement();
    void compactRefusesBrokenOrBusyFiles();
    void independentReaderAgrees();
    void readsAsWholeStreams_data();
    void readsAsWholeStreams();

private:
    // Only builds a name inside the current directory; the file need not exist.
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Owned here and replaced by every init(), which deletes the previous directory with its
    // contents. The storages are locals of the test functions, so they are gone by then.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestThumbStorage::init()
{
    // The new directory is made before the assignment releases the old one, so the two never share
    // a path.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestThumbStorage::kindOf_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<StorageKind>("kind");
    QTest::newRow("folder") << "/p/ZZBrwse.ltb" << StorageKind::Folder;
    QTest::newRow("folder, upper case") << "/p/ZZBRWSE.LTB" << StorageKind::Folder;
    QTest::newRow("selection") << "/d/TempSearchResult.lts" << StorageKind::Selection;
    QTest::newRow("album") << "/d/trip.lta" << StorageKind::Album;
    QTest::newRow("ciphered kind is an album") << "/d/trip.lte" << StorageKind::Album;
    QTest::newRow("other extension") << "/d/trip.dat" << StorageKind::Album;
    // The ".ltb" belongs to the directory, not to the file name. Looking for the last dot in the
    // whole path would wrongly give Folder.
    QTest::newRow("no extension") << "/d.ltb/trip" << StorageKind::Album;
}

void TestThumbStorage::kindOf()
{
    QFETCH(QString, name);
    QFETCH(StorageKind, kind);
    QCOMPARE(ThumbStorage::kindOf(name), kind);
}

void TestThumbStorage::newUserStorage()
{
    ThumbStorage storage;
    QVERIFY2(storage.createUserStorage(path("album.lta"), 100, true), qPrintable(storage.errorString()));
    // The counter holds the last number used, so -1 means none yet and the first thumbnail added
    // becomes number 0.
    QCOMPARE(storage.maxNumber(), -1);
    // A new storage counts as modified before any record is added, and stays so until it is saved
    // or closed.
    QVERIFY(storage.isModified());

    // Before the first close the file holds the header and an empty record
    // list at once: a copy taken now (a program that ended here) opens with
    // no records.
    QVERIFY(QFile::copy(path("album.lta"), path("abandoned.lta")));
    const Tree tree = readTree(path("abandoned.lta"));
    QCOMPARE(tree.keys(), QStringList({"Header/", "Header/HeaderList", "Header/ThumbsListNames", "Thumbnails/"}));
    QCOMPARE(
        tree.value("Header/HeaderList"),
        QByteArray("Version=1.0\r\nMaxNumber=-1\r\nFilePath=\r\nThumbSizeCreation=100\r\nThumb256Colors=True\r\n"));
    QCOMPARE(tree.value("Header/ThumbsListNames"), QByteArray());
    ThumbStorage abandoned;
    QVERIFY2(abandoned.open(path("abandoned.lta")), qPrintable(abandoned.errorString()));
    QCOMPARE(abandoned.recordCount(), 0);
    QCOMPARE(abandoned.maxNumber(), -1);
    QVERIFY(abandoned.close());

    QVERIFY2(storage.close(), qPrintable(storage.errorString()));
    // No records means a stream of zero bytes, not a lone line end, which would be read back as an
    // empty record.
    QCOMPARE(readTree(path("album.lta")).value("Header/ThumbsListNames"), QByteArray());
    QVERIFY2(storage.open(path("album.lta")), qPrintable(storage.errorString()));
    QCOMPARE(storage.kind(), StorageKind::Album);
    QCOMPARE(storage.recordCount(), 0);
    QCOMPARE(storage.maxNumber(), -1);
    // The five lines written at creation come back in order; the FilePath line is present but
    // empty, since a user storage belongs to no folder.
    QCOMPARE(storage.headerList().size(), 5);
    QCOMPARE(storage.headerList().at(2), QStringLiteral("FilePath="));
    QVERIFY(!storage.isModified());
}

void TestThumbStorage::newFolderStorage()
{
    // A new folder storage numbers its first thumbnails 0, 1, 2 and stores 3,
    // the next free number.
    ThumbStorage storage;
    // The doubled slash at the end of the folder path is reduced to one in the FilePath line
    // checked below.
    QVERIFY2(storage.createFolderStorage(path("ZZBrwse.ltb"), QStringLiteral("/photos/summer//"), 160, false),
             qPrintable(storage.errorString()));
    QVERIFY(storage.isFolderStorage());
    QCOMPARE(storage.headerList(),
             QStringList({"Version=1.0", "MaxNumber=0", "FilePath=/photos/summer/", "ThumbSizeCreation=160",
                          "Thumb256Colors=False"}));
    for (int i = 0; i < 3; ++i) {
        QString name;
        // The picture is written under the current counter and the counter is advanced only
        // afterwards, so the rounds use 0, 1 and 2 and leave 3. Writing at the counter itself does
        // not raise it. The extension ".BMP" is stored in lower case, hence "0.bmp" further down.
        QVERIFY(storage.writeThumbnailStream(storage.maxNumber(), QStringLiteral(".BMP"), picture(i), &name));
        ThumbRecord record = imageRecord(QStringLiteral("/photos/summer/%1.jpg").arg(i));
        record.setField(ThumbRecord::StreamName, name);
        // Position -1 appends. The record carries the name returned by the write, which is its
        // only link to the picture.
        QVERIFY(storage.insertRecord(-1, record));
        int next = 0;
        QVERIFY(storage.takeStreamNumber(&next));
    }
    QVERIFY(storage.close());

    const Tree tree = readTree(path("ZZBrwse.ltb"));
    QCOMPARE(tree.value("Thumbnails/0.bmp"), picture(0));
    QCOMPARE(tree.value("Thumbnails/2.bmp"), picture(2));
    QVERIFY(tree.value("Header/HeaderList").startsWith("Version=1.0\r\nMaxNumber=3\r\nFilePath=/photos/summer/\r\n"));
    QVERIFY(storage.open(path("ZZBrwse.ltb")));
    QCOMPARE(storage.maxNumber(), 3);
    QCOMPARE(storage.record(1).streamName(), QStringLiteral("1.bmp"));
    QCOMPARE(storage.headerValue(QStringLiteral("ThumbSizeCreation")), QStringLiteral("160"));
}

void TestThumbStorage::openRefusesBrokenFiles_data()
{
    QTest::addColumn<Tree>("tree"); // empty: a file that is not a compound file
    QTest::addColumn<ThumbStorage::ErrorKind>("kind");
    QTest::addColumn<QString>("reason");

    // Has every element a storage needs. The two lambdas below work on copies of it, so each row
    // built with them differs from a good file in one point and the reason for the refusal is
    // unambiguous.
    const Tree good{{"Header/HeaderList", validHeader}, {"Header/ThumbsListNames", ""}, {"Thumbnails/", ""}};
    const auto without = [good](const QString &key) {
        Tree tree = good;
        tree.remove(key);
        return tree;
    };
    const auto withHeader = [good](const QByteArray &header) {
        Tree tree = good;
        tree["Header/HeaderList"] = header;
        return tree;
    };
    QTest::newRow("not a compound file") << Tree() << ThumbStorage::ErrorKind::Format << "STG: ";
    QTest::newRow("no Thumbnails") << without("Thumbnails/") << ThumbStorage::ErrorKind::Format << "Thumbnails";
    QTest::newRow("no records") << without("Header/ThumbsListNames") << ThumbStorage::ErrorKind::Format
                                << "Header/ThumbsListNames";
    QTest::newRow("no header lines") << without("Header/HeaderList") << ThumbStorage::ErrorKind::Format
                                     << "Header/HeaderList";
    QTest::newRow("no Header") << Tree{{"Thumbnails/", ""}} << ThumbStorage::ErrorKind::Format << "Header";
    // Without a trailing slash writeTree makes "Header" a stream, so the name exists but has the
    // wrong type. The message must tell this from a missing element.
    QTest::newRow("Header is a stream") << Tree{{"Header", "x"}, {"Thumbnails/", ""}} << ThumbStorage::ErrorKind::Format
                                        << "not a storage";
    QTest::newRow("records stream is a storage")
        << Tree{{"Header/HeaderList", validHeader}, {"Header/ThumbsListNames/", ""}, {"Thumbnails/", ""}}
        << ThumbStorage::ErrorKind::Format << "not a stream";
    // The whole value has to be a number; reading the leading 12 and dropping the "a" would
    // continue from a counter the file does not state.
    QTest::newRow("counter not a number") << withHeader("Version=1.0\r\nMaxNumber=12a\r\n")
                                          << ThumbStorage::ErrorKind::Format << "\"12a\" is not a valid integer";
    QTest::newRow("counter empty") << withHeader("Version=1.0\r\nMaxNumber=\r\n") << ThumbStorage::ErrorKind::Format
                                   << "\"\" is not a valid integer";
    // 99999999999 is beyond 2147483647 and must be refused instead of being cut down to 32 bits.
    QTest::newRow("counter too large") << withHeader("MaxNumber=99999999999\r\n") << ThumbStorage::ErrorKind::Format
                                       << "not a valid integer";
    QTest::newRow("no counter line") << withHeader("Version=1.0\r\nFilePath=\r\n") << ThumbStorage::ErrorKind::Format
                                     << "no \"MaxNumber=\" line";
}

void TestThumbStorage::openRefusesBrokenFiles()
{
    QFETCH(Tree, tree);
    QFETCH(ThumbStorage::ErrorKind, kind);
    QFETCH(QString, reason);

    const QString file = path("broken.ltb");
    if (tree.isEmpty()) {
        // The QFile lives in this block, so it is flushed and closed before the bytes are read
        // below and before the storage tries to open the file.
        QFile text(file);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("Version=1.0\r\nMaxNumber=0\r\n");
    } else {
        QVERIFY(writeTree(file, tree));
    }
    const QByteArray before = fileBytes(file);

    ThumbStorage storage;
    // The default mode allows writing, which is why the unchanged bytes checked below mean
    // something: the refusal happens although the file could have been altered.
    QVERIFY(!storage.open(file));
    QCOMPARE(storage.errorKind(), kind);
    QVERIFY2(storage.errorString().contains(reason), qPrintable(storage.errorString()));
    QVERIFY(!storage.isOpen());
    // A refused file is left exactly as it was: no element is created.
    QCOMPARE(fileBytes(file), before);
}

// A file someone else holds is "in use", never "broken": callers that rebuild
// broken folder storages must not delete it.
void TestThumbStorage::fileInUseIsNotBroken()
{
    const QString file = path("held.ltb");
    ThumbStorage holder;
    QVERIFY(holder.createFolderStorage(file, m_dir->path(), 100, true));
    ThumbStorage second;
    // The lock also works between two objects in one process, so the second opening fails while
    // holder is alive and open.
    QVERIFY(!second.open(file));
    QCOMPARE(second.errorKind(), ThumbStorage::ErrorKind::InUse);
    // Creating over a held file is refused for the same reason. That second opens the file after
    // holder has closed it shows that the attempt did not damage it.
    QVERIFY(!second.createUserStorage(file, 100, true));
    QCOMPARE(second.errorKind(), ThumbStorage::ErrorKind::InUse);
    QVERIFY(holder.close());
    QVERIFY(second.open(file));
}

void TestThumbStorage::readsForeignText_data()
{
    QTest::addColumn<QByteArray>("records");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("CR LF") << QByteArray("/a/1.bmp|0.bmp\r\n/a/2.bmp|1.bmp\r\n")
                           << QStringList{"/a/1.bmp|0.bmp", "/a/2.bmp|1.bmp"};
    QTest::newRow("bare LF") << QByteArray("/a/1.bmp|0.bmp\n/a/2.bmp|1.bmp\n")
                             << QStringList{"/a/1.bmp|0.bmp", "/a/2.bmp|1.bmp"};
    // The last line counts even without a line end, while the final line end in the rows above
    // adds no empty record.
    QTest::newRow("bare CR, no final end")
        << QByteArray("/a/1.bmp|0.bmp\r/a/2.bmp|1.bmp") << QStringList{"/a/1.bmp|0.bmp", "/a/2.bmp|1.bmp"};
    // 0xC9 announces a two-byte UTF-8 sequence, but the 't' after it is no continuation byte. The
    // line is therefore not valid UTF-8 and is read as Windows-1252, where 0xC9 and 0xE9 are the
    // two accented letters.
    QTest::newRow("Windows-1252") << QByteArray("C:\\Photos\\\xC9t\xE9.jpg|0.jpg\r\n")
                                  << QStringList{QStringLiteral("C:\\Photos\\\u00C9t\u00E9.jpg|0.jpg")};
    QTest::newRow("UTF-8") << QByteArray("/Photos/\xC3\x89t\xC3\xA9.jpg|0.jpg\r\n")
                           << QStringList{QStringLiteral("/Photos/\u00C9t\u00E9.jpg|0.jpg")};
}

void TestThumbStorage::readsForeignText()
{
    QFETCH(QByteArray, records);
    QFETCH(QStringList, lines);
    // The header lines end in bare LF in every row, so splitting the header is checked along with
    // the records.
    QVERIFY(writeTree(path("foreign.lta"),
                      {{"Header/HeaderList", "Version=1.0\nMaxNumber=4\nFilePath=\n"},
                       {"Header/ThumbsListNames", records},
                       {"Thumbnails/", ""}}));
    ThumbStorage storage;
    QVERIFY2(storage.open(path("foreign.lta")), qPrintable(storage.errorString()));
    QCOMPARE(storage.records(), lines);
    QCOMPARE(storage.headerList(), QStringList({"Version=1.0", "MaxNumber=4", "FilePath="}));
    QCOMPARE(storage.maxNumber(), 4);
}

void TestThumbStorage::writesUtf8WithCrLf()
{
    // Saving a file read as Windows-1252 writes it back as UTF-8, every line
    // ended by CR LF, the last one included.
    QVERIFY(writeTree(path("old.lta"),
                      {{"Header/HeaderList", "Version=1.0\nMaxNumber=4\nFilePath=\n"},
                       {"Header/ThumbsListNames", "/a/\xE9t\xE9.jpg|InvalidFile\n/a/b.jpg|3.jpg"},
                       {"Thumbnails/3.jpg", "pic"}}));
    ThumbStorage storage;
    QVERIFY(storage.open(path("old.lta")));
    // Closing writes nothing unless the storage is marked modified. The flag forces a save
    // although no record has changed.
    storage.setModified(true);
    QVERIFY(storage.close());
    const Tree tree = readTree(path("old.lta"));
    QCOMPARE(tree.value("Header/ThumbsListNames"),
             QByteArray("/a/\xC3\xA9t\xC3\xA9.jpg|InvalidFile\r\n/a/b.jpg|3.jpg\r\n"));
    QCOMPARE(tree.value("Header/HeaderList"), QByteArray("Version=1.0\r\nMaxNumber=4\r\nFilePath=\r\n"));
    QCOMPARE(tree.value("Thumbnails/3.jpg"), QByteArray("pic"));
}

// Record text of several megabytes is written a piece at a time; the file
// must be the very one writing the text whole gives, sector for sector.
void TestThumbStorage::longRecordTextSavedAsWhole()
{
    QByteArray records;
    // Gives about 3.3 million bytes. The run of 'k' grows from 0 to 149 and starts again, so the
    // lines differ in length, and the two-byte letters in the path can fall anywhere in a piece.
    for (int i = 0; i < 30000; ++i)
        records += "/photos/\xC3\xA9t\xC3\xA9/IMG_" + QByteArray::number(i) + ".JPG|" + QByteArray::number(i % 7)
            + ".jpg|" + QByteArray(i % 150, 'k') + "\n";
    Tree tree{{"Header/HeaderList", validHeader},
              {"Header/ThumbsListNames", records},
              {"Thumbnails/0.jpg", picture(1)},
              {"Thumbnails/1.jpg", picture(2, 6000)}};
    QVERIFY(writeTree(path("pieces.lta"), tree));
    // Both files start out byte for byte the same, so any difference at the end comes from the way
    // the text was written.
    QVERIFY(QFile::copy(path("pieces.lta"), path("whole.lta")));
    ThumbStorage storage;
    QVERIFY(storage.open(path("pieces.lta")));
    // Replacing one line, the last of 30000, is enough to have the whole text written again at
    // close.
    QVERIFY(storage.setRecord(29999, QStringLiteral("/last|1.jpg")));
    QVERIFY(storage.close());
    const Tree saved = readTree(path("pieces.lta"));
    // The expected text is worked out apart from the storage: split the original, change the last
    // line, and join again with CR LF.
    QStringList lines = TextLines::splitLines(records);
    lines.last() = QStringLiteral("/last|1.jpg");
    QCOMPARE(saved.value("Header/ThumbsListNames"), TextLines::joinLines(lines));

    Cfb::CompoundFile file;
    QVERIFY(file.open(path("whole.lta")));
    Cfb::Storage header;
    Cfb::Stream stream;
    QVERIFY(file.root().openStorage("Header", &header));
    // Whole-file equality includes the sector layout, so the streams are replaced in a fixed
    // order, the records first and the header lines after them, each destroyed, created anew and
    // written in one call.
    for (const char *name : {"ThumbsListNames", "HeaderList"}) {
        QVERIFY(header.destroyElement(name));
        QVERIFY(header.createStream(name, &stream));
        QVERIFY(stream.writeAll(saved.value(QStringLiteral("Header/") + name)));
    }
    QVERIFY(file.close());
    QVERIFY(fileBytes(path("pieces.lta")) == fileBytes(path("whole.lta")));
}

void TestThumbStorage::headerKeepsOtherLines_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QStringList>("saved");
    // Only the counter's line changes; lines the program does not know stay.
    QTest::newRow("extra lines") << QByteArray("Version=1.0\r\nMaxNumber=4\r\nFilePath=/p/\r\nThumbSizeCreation=100\r\n"
                                               "Thumb256Colors=True\r\nComment=kept\r\nMaxNumber=77\r\n")
                                 << QStringList{"Version=1.0",           "MaxNumber=5",         "FilePath=/p/",
                                                "ThumbSizeCreation=100", "Thumb256Colors=True", "Comment=kept",
                                                "MaxNumber=77"};
    // A header of one line gets the counter back in place instead of a failed save.
    QTest::newRow("counter alone") << QByteArray("MaxNumber=4\r\n") << QStringList{"MaxNumber=5"};
    // The counter is written where it was read, so that it is read back.
    QTest::newRow("counter first") << QByteArray("MaxNumber=4\r\nVersion=1.0\r\nFilePath=\r\n")
                                   << QStringList{"MaxNumber=5", "Version=1.0", "FilePath="};
}

void TestThumbStorage::headerKeepsOtherLines()
{
    QFETCH(QByteArray, header);
    QFETCH(QStringList, saved);
    QVERIFY(
        writeTree(path("h.lta"), {{"Header/HeaderList", header}, {"Header/ThumbsListNames", ""}, {"Thumbnails/", ""}}));
    ThumbStorage storage;
    QVERIFY2(storage.open(path("h.lta")), qPrintable(storage.errorString()));
    // The first MaxNumber line counts: in the row that also holds "MaxNumber=77" the counter is
    // still 4.
    QCOMPARE(storage.maxNumber(), 4);
    int number = 0;
    // The counter is raised first and then handed out, so 4 gives 5. Taking a number changes the
    // header, which is why the close that follows saves it.
    QVERIFY(storage.takeStreamNumber(&number));
    QCOMPARE(number, 5);
    QVERIFY(storage.close());
    // Opening again reads the saved lines from the file, not from what the object still
    // remembered.
    QVERIFY(storage.open(path("h.lta")));
    QCOMPARE(storage.headerList(), saved);
    QCOMPARE(storage.maxNumber(), 5);
}

void TestThumbStorage::numbersAreNeverReused()
{
    ThumbStorage storage;
    QVERIFY(storage.createUserStorage(path("numbers.lta"), 100, true));
    int index = -1;
    for (int i = 0; i < 3; ++i) {
        // The counter goes from -1 to 0, 1 and 2, giving 0.bmp, 1.jpg and 2.bmp. Position -1
        // appends, so index and number agree here, which they no longer do after the insertion
        // further down.
        QVERIFY2(storage.addThumbnail(imageRecord(QStringLiteral("/p/%1.jpg").arg(i)), picture(i),
                                      i == 1 ? QStringLiteral(".jpg") : QStringLiteral(".bmp"), -1, &index),
                 qPrintable(storage.errorString()));
        QCOMPARE(index, i);
    }
    QCOMPARE(storage.maxNumber(), 2);
    QCOMPARE(storage.record(1).streamName(), QStringLiteral("1.jpg"));

    // Deleting the last thumbnail destroys its stream; its number stays used.
    QVERIFY(storage.deleteThumbnail(2));
    QVERIFY(!storage.hasThumbnailStream(QStringLiteral("2.bmp")));
    // The counter stands at 2 although 2.bmp is gone, so the new stream is 3.bmp. Inserting at 0
    // shifts the other records: the order is now 3.bmp, 0.bmp, 1.jpg.
    QVERIFY(
        storage.addThumbnail(imageRecord(QStringLiteral("/p/new.jpg")), picture(9), QStringLiteral(".bmp"), 0, &index));
    QCOMPARE(index, 0);
    QCOMPARE(storage.record(0).streamName(), QStringLiteral("3.bmp"));
    QVERIFY(storage.close());

    QVERIFY(storage.open(path("numbers.lta")));
    QCOMPARE(storage.maxNumber(), 3);
    QCOMPARE(storage.recordCount(), 3);
    QByteArray bytes;
    QVERIFY(storage.readThumbnail(0, &bytes));
    QCOMPARE(bytes, picture(9));
    // Index 2 now holds the record of 1.jpg, so its picture is the one made with seed 1.
    QVERIFY(storage.readThumbnail(2, &bytes));
    QCOMPARE(bytes, picture(1));
    QVERIFY(storage.deleteThumbnail(0));
    // Removing index 0 left two records, so the new one lands at index 2. Its number is 4 because
    // 3 was used before the file was closed, which shows that the counter survives reopening.
    QVERIFY(storage.addThumbnail(imageRecord(QStringLiteral("/p/again.jpg")), picture(3), QStringLiteral(".bmp")));
    QCOMPARE(storage.record(2).streamName(), QStringLiteral("4.bmp"));

    // Writing a stream numbered past the counter raises the counter.
    QVERIFY(storage.writeThumbnailStream(40, QStringLiteral(".jpg"), picture(4)));
    QCOMPARE(storage.maxNumber(), 40);

    // A record whose stream has gone is removed all the same.
    QVERIFY(storage.insertRecord(-1, QStringLiteral("/p/lost.jpg|17.jpg")));
    QVERIFY(storage.deleteThumbnail(storage.recordCount() - 1));
    QCOMPARE(storage.findImage(QStringLiteral("/p/lost.jpg")), -1);
}

void TestThumbStorage::invalidFileHasNoStream()
{
    ThumbStorage storage;
    QVERIFY(storage.createFolderStorage(path("ZZBrwse.ltb"), QStringLiteral("/p"), 100, true));
    ThumbRecord record = imageRecord(QStringLiteral("/p/broken.jpg"));
    record.setField(ThumbRecord::StreamName, ThumbRecord::invalidFileName());
    record.setField(ThumbRecord::ColorClass, QString());
    for (int field : {ThumbRecord::ImageWidth, ThumbRecord::ImageHeight, ThumbRecord::ImagePixels})
        record.setField(field, qint64(0));
    // The stream name "InvalidFile" makes addThumbnail keep the record without storing a picture,
    // so empty bytes and an extension are accepted and the extension goes unused.
    QVERIFY(storage.addThumbnail(record, QByteArray(), QStringLiteral(".bmp")));
    QCOMPARE(storage.maxNumber(), 1); // the number is spent all the same
    QVERIFY(storage.close());

    const Tree tree = readTree(path("ZZBrwse.ltb"));
    QCOMPARE(tree.keys(), QStringList({"Header/", "Header/HeaderList", "Header/ThumbsListNames", "Thumbnails/"}));
    // The line still has fifteen bars: the colour class is empty, width, height and pixels are 0,
    // and the seven bars after them delimit the empty fields 9 to 15.
    QCOMPARE(tree.value("Header/ThumbsListNames"),
             QByteArray("/p/broken.jpg|InvalidFile|05/03/2024 14:07:09|12345|.jpg||0|0|0|||||||\r\n"));
    QVERIFY(storage.open(path("ZZBrwse.ltb")));
    QByteArray bytes;
    // There is no stream to read, so this reports failure, yet the record can still be deleted.
    QVERIFY(!storage.readThumbnail(0, &bytes));
    QVERIFY(storage.deleteThumbnail(0));
    QCOMPARE(storage.recordCount(), 0);
}

void TestThumbStorage::duplicatesShareTheirStream()
{
    ThumbStorage storage;
    QVERIFY(storage.createUserStorage(path("dup.lta"), 100, true));
    QVERIFY(storage.addThumbnail(imageRecord(QStringLiteral("/p/a.jpg")), picture(1), QStringLiteral(".jpg")));
    int copy = -1;
    // The second argument is the position of the copy, so it goes before the original and the
    // original moves to index 1.
    QVERIFY(storage.duplicateThumbnail(0, 0, &copy));
    QCOMPARE(copy, 0);
    QCOMPARE(storage.records().at(0), storage.records().at(1));
    // The duplicate uses up a number, taking the counter from 0 to 1, although both records keep
    // naming 0.jpg and no stream is added.
    QCOMPARE(storage.maxNumber(), 1);

    // The stream goes with the last record that names it, not the first.
    QVERIFY(storage.deleteThumbnail(0));
    QVERIFY(storage.hasThumbnailStream(QStringLiteral("0.jpg")));
    QByteArray bytes;
    QVERIFY(storage.readThumbnail(0, &bytes));
    QCOMPARE(bytes, picture(1));
    QVERIFY(storage.duplicateThumbnail(0));
    // Record 0 now names "0.JPG". When record 1 with "0.jpg" is deleted, the search for other
    // users of the stream has to match the two, otherwise the shared picture would be destroyed
    // too early.
    QVERIFY(storage.setRecord(0, storage.records().at(0).toUpper())); // stream names ignore case
    QVERIFY(storage.deleteThumbnail(1));
    QVERIFY(storage.hasThumbnailStream(QStringLiteral("0.jpg")));
    QVERIFY(storage.deleteThumbnail(0));
    QVERIFY(!storage.hasThumbnailStream(QStringLiteral("0.jpg")));
    QCOMPARE(storage.recordCount(), 0);
}

void TestThumbStorage::copiesIntoSelection()
{
    // Copying stream 12.jpg into a selection whose counter is 4 gives 5.jpg,
    // the same bytes and the source file's path in field 15.
    QVERIFY(writeTree(path("src.ltb"),
                      {{"Header/HeaderList", "Version=1.0\r\nMaxNumber=12\r\nFilePath=/p/\r\n"},
                       {"Header/ThumbsListNames",
                        "/p/a.jpg|12.jpg|d|1|.jpg|256|1|1|1|V|3|ABCD0123|c|k|desc|\r\n"
                        "/p/b.pcx|InvalidFile|d|1|.pcx||0|0|0|V|3|ABCD0123|||||\r\n"},
                       {"Thumbnails/12.jpg", picture(12)}}));
    QVERIFY(writeTree(path("sel.lts"),
                      {{"Header/HeaderList", validHeader},
                       {"Header/ThumbsListNames", "/q/x.jpg|4.bmp\r\n"},
                       {"Thumbnails/4.bmp", picture(4)}}));
    ThumbStorage source;
    ThumbStorage selection;
    ThumbStorage album;
    QVERIFY(source.open(path("src.ltb")));
    QVERIFY(selection.open(path("sel.lts")));
    QVERIFY(album.createUserStorage(path("album.lta"), 100, true));

    int index = -1;
    QVERIFY2(selection.copyThumbnailFrom(source, 0, 0, &index), qPrintable(selection.errorString()));
    QCOMPARE(index, 0);
    const ThumbRecord copied = selection.record(0);
    QCOMPARE(copied.streamName(), QStringLiteral("5.jpg"));
    // The path comes from the source storage itself; in the source record field 15 was empty.
    QCOMPARE(copied.field(ThumbRecord::SourceStorage), source.path());
    QCOMPARE(copied.field(ThumbRecord::Description), QStringLiteral("desc"));
    QCOMPARE(copied.field(ThumbRecord::VolumeSerial), QStringLiteral("ABCD0123"));
    QByteArray bytes;
    QVERIFY(selection.readThumbnail(0, &bytes));
    QCOMPARE(bytes, picture(12));

    // A record without a picture stays marked so; outside a selection field 15 is empty.
    QVERIFY(album.copyThumbnailFrom(source, 1, -1, &index));
    QCOMPARE(album.record(index).streamName(), ThumbRecord::invalidFileName());
    QVERIFY(album.copyThumbnailFrom(selection, 0));
    // The counter of the album went from -1 to 0 for the record without a picture and to 1 for
    // this one, hence 1.jpg, while 0 names no stream.
    QCOMPARE(album.record(1).streamName(), QStringLiteral("1.jpg"));
    // The copied record had a path in field 15, set when it entered the selection. The album
    // clears it instead of taking it over.
    QCOMPARE(album.record(1).field(ThumbRecord::SourceStorage), QString());
    QCOMPARE(album.maxNumber(), 1);
    // Copying out of a storage only reads it, so closing the source will not rewrite its file.
    QVERIFY(!source.isModified());
}

void TestThumbStorage::refusesUnstorableInput()
{
    ThumbStorage folder;
    // The folder path is checked before anything is created, which is why no file may exist
    // afterwards. A bar is refused here as well as a line end.
    QVERIFY(!folder.createFolderStorage(path("bar.ltb"), QStringLiteral("/p/a|b"), 100, true));
    QCOMPARE(folder.errorKind(), ThumbStorage::ErrorKind::Refused);
    QVERIFY(!folder.createFolderStorage(path("lf.ltb"), QStringLiteral("/p/a\nb"), 100, true));
    QVERIFY(!QFile::exists(path("bar.ltb")));
    QVERIFY(!QFile::exists(path("lf.ltb")));

    ThumbStorage storage;
    QVERIFY(storage.createUserStorage(path("refuse.lta"), 100, true));
    QVERIFY(!storage.addThumbnail(imageRecord(QStringLiteral("/p/a|b.jpg")), picture(0), QStringLiteral(".bmp")));
    QVERIFY2(storage.errorString().contains(QLatin1String("field 0")), qPrintable(storage.errorString()));
    QCOMPARE(storage.maxNumber(), -1); // nothing spent on a refused record
    // The CR LF would turn one record into two when the stream is read back.
    QVERIFY(!storage.insertRecord(-1, QStringLiteral("/p/a.jpg\r\n/p/b.jpg")));
    // Sixteen bars would make seventeen fields, one more than a record has; fifteen are the most a
    // line may hold.
    QVERIFY(!storage.insertRecord(-1, QString(16, u'|')));
    // With no records in the list, position 5 is past the end; just -1 or an index within reach is
    // accepted.
    QVERIFY(!storage.insertRecord(5, QStringLiteral("/p/a.jpg")));
    QVERIFY(!storage.setHeaderList({QStringLiteral("Version=1.0\rMaxNumber=0")}));
    QVERIFY(!storage.deleteThumbnail(0));
    QCOMPARE(storage.errorKind(), ThumbStorage::ErrorKind::Refused);
    // An extension must bring its dot, since the name is the number followed directly by the
    // extension; "bmp" would give "0bmp".
    QVERIFY(!storage.writeThumbnailStream(0, QStringLiteral("bmp"), picture(0)));
    QCOMPARE(storage.recordCount(), 0);
}

void TestThumbStorage::readOnlyRefusesChanges()
{
    ThumbStorage storage;
    QVERIFY(storage.createUserStorage(path("ro.lta"), 100, true));
    QVERIFY(storage.addThumbnail(imageRecord(QStringLiteral("/p/a.jpg")), picture(0), QStringLiteral(".bmp")));
    QVERIFY(storage.close());
    const QByteArray before = fileBytes(path("ro.lta"));

    QVERIFY(storage.open(path("ro.lta"), ThumbStorage::OpenMode::ReadOnly));
    QVERIFY(storage.isReadOnly());
    QByteArray bytes;
    QVERIFY(storage.readThumbnail(0, &bytes));
    int number = 0;
    // Taking a number counts as a change, because the counter is part of the saved header.
    QVERIFY(!storage.takeStreamNumber(&number));
    QVERIFY(!storage.deleteThumbnail(0));
    QVERIFY(!storage.addThumbnail(imageRecord(QStringLiteral("/p/b.jpg")), picture(1), QStringLiteral(".bmp")));
    // An explicit save is refused even though nothing is pending, but closing succeeds, as it has
    // nothing to write.
    QVERIFY(!storage.save());
    QCOMPARE(storage.errorKind(), ThumbStorage::ErrorKind::Refused);
    QVERIFY(storage.close());
    QCOMPARE(fileBytes(path("ro.lta")), before);
}

void TestThumbStorage::closingUnchangedWritesNothing()
{
    ThumbStorage storage;
    QVERIFY(storage.createFolderStorage(path("same.ltb"), QStringLiteral("/p/"), 100, true));
    for (int i = 0; i < 3; ++i)
        QVERIFY(
            storage.addThumbnail(imageRecord(QStringLiteral("/p/%1.jpg").arg(i)), picture(i), QStringLiteral(".bmp")));
    QVERIFY(storage.close());

    // A date far in the past makes a rewrite visible even if it produced identical bytes, as it
    // would set the current time.
    const QDateTime old = QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6));
    {
        // The file is closed at the end of the block, before the storage opens it, so the handle
        // neither blocks the opening nor touches the time later.
        QFile file(path("same.ltb"));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    const QByteArray before = fileBytes(path("same.ltb"));

    // Reading records and pictures is no change; neither is opening read-only.
    QVERIFY(storage.open(path("same.ltb")));
    QByteArray bytes;
    QVERIFY(storage.readThumbnail(1, &bytes));
    QCOMPARE(storage.findImage(QStringLiteral("/p/2.jpg")), 2);
    QVERIFY(!storage.isModified());
    QVERIFY(storage.close());
    QVERIFY(storage.open(path("same.ltb"), ThumbStorage::OpenMode::ReadOnly));
    QVERIFY(storage.close());

    QCOMPARE(fileBytes(path("same.ltb")), before);
    QCOMPARE(QFileInfo(path("same.ltb")).lastModified(), old);
}

void TestThumbStorage::unsavedChangesDoNotReachTheFile()
{
    // Saving destroys and rewrites both text streams, but commits only once both
    // are written; a copy of the file taken before the next save (a program
    // killed there) opens with the last saved records and their pictures.
    ThumbStorage storage;
    QVERIFY(storage.createUserStorage(path("live.lta"), 100, true));
    QVERIFY(storage.addThumbnail(imageRecord(QStringLiteral("/p/0.jpg")), picture(0), QStringLiteral(".bmp")));
    QVERIFY(storage.addThumbnail(imageRecord(QStringLiteral("/p/1.jpg")), picture(1), QStringLiteral(".bmp")));
    QVERIFY(storage.save());
    QVERIFY(!storage.isModified());
    QVERIFY(storage.deleteThumbnail(0));
    QVERIFY(storage.addThumbnail(imageRecord(QStringLiteral("/p/2.jpg")), picture(2), QStringLiteral(".bmp")));
    // The copy is taken while the storage holds a deletion and an addition that are not committed.
    // It must show the state of the last save: two records, counter 1 and the first picture
    // intact, even though that stream has been deleted in the open storage.
    QVERIFY(QFile::copy(path("live.lta"), path("killed.lta")));
    QVERIFY(storage.close());

    ThumbStorage killed;
    QVERIFY2(killed.open(path("killed.lta")), qPrintable(killed.errorString()));
    QCOMPARE(killed.recordCount(), 2);
    QCOMPARE(killed.maxNumber(), 1);
    QByteArray bytes;
    QVERIFY(killed.readThumbnail(0, &bytes));
    QCOMPARE(bytes, picture(0));

    QVERIFY(storage.open(path("live.lta")));
    QCOMPARE(storage.records().size(), 2);
    // After the close, one old record and the new one remain; the new one took number 2, as 0 and
    // 1 were in use at the save.
    QCOMPARE(storage.record(1).imagePath(), QStringLiteral("/p/2.jpg"));
    QCOMPARE(storage.maxNumber(), 2);
    QVERIFY(storage.close());
    const Tree tree = readTree(path("live.lta"));
    QVERIFY(tree.contains("Header/ThumbsListNames"));
    QVERIFY(tree.contains("Header/HeaderList"));
}

void TestThumbStorage::compactKeepsEveryElement()
{
    ThumbStorage storage;
    QVERIFY(storage.createFolderStorage(path("big.ltb"), QStringLiteral("/p/"), 100, true));
    // At 8192 bytes the pictures exceed the 4096-byte limit below which a compound file normally
    // keeps streams in the mini stream, so deleting them frees full sectors.
    for (int i = 0; i < 40; ++i)
        QVERIFY(storage.addThumbnail(imageRecord(QStringLiteral("/p/%1.jpg").arg(i)), picture(i, 8192),
                                     i % 2 ? QStringLiteral(".jpg") : QStringLiteral(".bmp")));
    // One picture small enough for the mini stream, one record without a picture.
    QVERIFY(
        storage.addThumbnail(imageRecord(QStringLiteral("/p/small.jpg")), picture(99, 300), QStringLiteral(".jpg")));
    QVERIFY(storage.insertRecord(-1, QStringLiteral("/p/bad.pcx|InvalidFile")));
    QVERIFY(storage.close());
    const qint64 fullSize = QFileInfo(path("big.ltb")).size();
    QVERIFY(storage.open(path("big.ltb")));
    // Index 0 is deleted each time because the remaining records move up. The first thirty go,
    // leaving ten large pictures, the small one and the record without a picture.
    for (int i = 0; i < 30; ++i)
        QVERIFY(storage.deleteThumbnail(0));
    QVERIFY(storage.close());
    const Tree before = readTree(path("big.ltb"));
    QCOMPARE(before.size(), 4 + 11); // two storages, two text streams, eleven pictures
    const qint64 onDisk = QFileInfo(path("big.ltb")).size();
    const QFile::Permissions permissions = QFile::permissions(path("big.ltb"));

    qint64 sizeBefore = 0;
    qint64 sizeAfter = 0;
    QString error;
    QVERIFY2(ThumbStorage::compact(path("big.ltb"), &error, &sizeBefore, &sizeAfter), qPrintable(error));
    QCOMPARE(sizeBefore, onDisk);
    // Deleting streams leaves free sectors inside the file instead of shortening it, so before
    // compacting it is at least as large as with all pictures present.
    QVERIFY(sizeBefore >= fullSize);
    QCOMPARE(sizeAfter, QFileInfo(path("big.ltb")).size());
    // Ten 8 KB pictures are left of forty: the file shrinks to about their size.
    QVERIFY2(sizeAfter < sizeBefore / 2, qPrintable(QStringLiteral("%1 -> %2").arg(sizeBefore).arg(sizeAfter)));
    // Compacting may rearrange sectors but not content, so the comparison is by element name and
    // bytes, not by raw file.
    QCOMPARE(readTree(path("big.ltb")), before);
    QCOMPARE(QFile::permissions(path("big.ltb")), permissions);
    // No temporary file may be left next to the compacted one.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"big.ltb"});

    QVERIFY(storage.open(path("big.ltb")));
    // 40 pictures, the small one and the record without a picture make 42, less 30 deleted. The
    // counter is 41 because the 41 calls to addThumbnail each took a number and insertRecord took
    // none.
    QCOMPARE(storage.recordCount(), 12);
    QCOMPARE(storage.maxNumber(), 41);
}

void TestThumbStorage::compactRefusesBrokenOrBusyFiles()
{
    QString error;
    QVERIFY(!ThumbStorage::compact(path("missing.ltb"), &error));
    QVERIFY(!error.isEmpty());

    // A compound file that is no storage file is not rewritten.
    QVERIFY(writeTree(path("other.ltb"), {{"Header/HeaderList", validHeader}, {"Thumbnails/", ""}}));
    const QByteArray other = fileBytes(path("other.ltb"));
    QVERIFY(!ThumbStorage::compact(path("other.ltb"), &error));
    QVERIFY2(error.contains(QLatin1String("ThumbsListNames")), qPrintable(error));
    QCOMPARE(fileBytes(path("other.ltb")), other);

    // Nor is a file that another owner has open.
    ThumbStorage storage;
    QVERIFY(storage.createUserStorage(path("busy.lta"), 100, true));
    // Saving completes the file but keeps it open, so compact is refused because the file is held
    // and not because its content is unfinished.
    QVERIFY(storage.save());
    const QByteArray busy = fileBytes(path("busy.lta"));
    QVERIFY(!ThumbStorage::compact(path("busy.lta"), &error));
    QCOMPARE(fileBytes(path("busy.lta")), busy);
    QVERIFY(storage.close());
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList({"busy.lta", "other.ltb"}));
}

void TestThumbStorage::independentReaderAgrees()
{
    // Debian's olefile reads what we write: element names and text bytes.
    const QString python = QStringLiteral("/usr/bin/python3");
    // execute() gives a negative value when the program cannot be started and Python's own exit
    // code when the import fails, so either case skips the test instead of failing it.
    if (QProcess::execute(python, {"-c", "import olefile"}) != 0)
        QSKIP("/usr/bin/python3 with python3-olefile is not installed");

    ThumbStorage storage;
    QVERIFY(storage.createFolderStorage(path("ZZBrwse.ltb"), QStringLiteral("/p/\u00E9t\u00E9/"), 100, true));
    for (int i = 0; i < 3; ++i)
        QVERIFY(storage.addThumbnail(imageRecord(QStringLiteral("/p/\u00E9t\u00E9/%1.jpg").arg(i)), picture(i, 5000),
                                     QStringLiteral(".jpg")));
    QVERIFY(storage.close());
    const Tree ours = readTree(path("ZZBrwse.ltb"));

    // Prints one JSON object in the notation of Tree: storages end in a slash and have an empty
    // value. Stream bytes are written as hex because JSON strings cannot carry arbitrary bytes.
    const char *script = R"(
import json, sys, olefile
ole = olefile.OleFileIO(sys.argv[1])
out = {}
for entry in ole.listdir(streams=True, storages=True):
    name = '/'.join(entry)
    if ole.get_type(entry) == olefile.STGTY_STORAGE:
        out[name + '/'] = ''
    else:
        out[name] = ole.openstream(entry).read().hex()
print(json.dumps(out))
)";
    QProcess process;
    process.start(python, {"-c", QString::fromLatin1(script), path("ZZBrwse.ltb")});
    QVERIFY(process.waitForFinished(60000));
    QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
    const QJsonObject theirs = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    // The key list is compared first, so a missing or extra element is caught before the values
    // are. The pictures start at 1.jpg because a folder storage begins with counter 0 and
    // addThumbnail raises it before use.
    QCOMPARE(theirs.keys(),
             QStringList({"Header/", "Header/HeaderList", "Header/ThumbsListNames", "Thumbnails/", "Thumbnails/1.jpg",
                          "Thumbnails/2.jpg", "Thumbnails/3.jpg"}));
    for (auto it = ours.begin(); it != ours.end(); ++it)
        QCOMPARE(QByteArray::fromHex(theirs.value(it.key()).toString().toLatin1()), it.value());
    QVERIFY(QByteArray::fromHex(theirs.value("Header/ThumbsListNames").toString().toLatin1())
                .startsWith("/p/\xC3\xA9t\xC3\xA9/0.jpg|1.jpg|"));
}

void TestThumbStorage::readsAsWholeStreams_data()
{
    QTest::addColumn<bool>("onTouch"); // records left in the file, the directory read as reached
    QTest::addColumn<bool>("windows1252"); // some lines not UTF-8: the stream is read whole
    QTest::newRow("checked at the opening") << false << true;
    QTest::newRow("checked on touch, UTF-8") << true << false;
    QTest::newRow("checked on touch, Windows-1252 lines") << true << true;
}

void TestThumbStorage::readsAsWholeStreams()
{
    QFETCH(bool, onTouch);
    QFETCH(bool, windows1252);
    // The records are held compactly and decoded line by line; what they
    // give must be what the whole streams give, read with the compound file
    // alone: every line and field, every picture, and after edits the bytes
    // a list of strings would have written.
    Tree tree{{"Header/HeaderList", "Version=1.0\r\nMaxNumber=600\r\nFilePath=\r\n"}, {"Thumbnails/", ""}};
    // The text begins with a UTF-8 byte order mark, so the first record also checks that the
    // storage treats it as TextLines does.
    QByteArray lines = "\xEF\xBB\xBF";
    for (int i = 0; i < 600; ++i) {
        // In the Windows-1252 rows every fiftieth line from number 7 on is not valid UTF-8, so the
        // two encodings are mixed within one stream.
        const QByteArray name = windows1252 && i % 50 == 7
            ? QByteArray("/p/\xE9t\xE9 ") + QByteArray::number(i) // Windows-1252
            : QByteArray("/p/\xC3\xA9t\xC3\xA9 ") + QByteArray::number(i);
        const QByteArray stream = QByteArray::number(i) + (i % 2 ? ".jpg" : ".bmp");
        // Every ninth record, from number 4 on, has no picture. The eight bars after ".jpg" put
        // the category into field 12, and fields 13 to 15 are missing from the line, so field 15
        // must read as empty below. Every fourth line ends in a bare LF and the others in CR LF.
        lines += name + "|" + (i % 9 == 4 ? QByteArray("InvalidFile") : stream) + "|05/03/2024 14:07:09|"
            + QByteArray::number(i * 31) + "|.jpg||||||||cat;" + QByteArray::number(i % 3) + (i % 4 ? "\r\n" : "\n");
        // The sizes 700 and 5000 lie on both sides of the usual 4096-byte mini stream limit, so
        // both ways of storing a picture are read.
        if (i % 9 != 4)
            tree.insert("Thumbnails/" + QString::fromLatin1(stream), picture(i, i % 3 ? 700 : 5000));
    }
    tree.insert("Header/ThumbsListNames", lines);
    QVERIFY(writeTree(path("big.lta"), tree));
    // The reference is the whole stream, split by TextLines without the storage taking part.
    const QStringList whole = TextLines::splitLines(readTree(path("big.lta")).value("Header/ThumbsListNames"));
    QCOMPARE(whole.size(), 600);

    ThumbStorage storage;
    const auto check = onTouch ? ThumbStorage::Check::OnTouch : ThumbStorage::Check::AtOpen;
    QVERIFY2(storage.open(path("big.lta"), ThumbStorage::OpenMode::ReadWrite, check),
             qPrintable(storage.errorString()));
    QCOMPARE(storage.recordCount(), 600);
    for (int i = 0; i < storage.recordCount(); ++i) {
        QCOMPARE(storage.recordLine(i), whole.at(i));
        for (const int field : {0, 1, 3, 12, 15})
            QCOMPARE(storage.recordField(i, field), KovexStrUtil::ExtractField(whole.at(i), u'|', field));
        const QString stream = KovexStrUtil::ExtractField(whole.at(i), u'|', ThumbRecord::StreamName);
        if (stream == ThumbRecord::invalidFileName())
            continue;
        QByteArray bytes;
        QVERIFY(storage.readThumbnail(i, &bytes));
        QCOMPARE(bytes, tree.value("Thumbnails/" + stream));
    }
    QCOMPARE(storage.findImage(ThumbRecord::fromLine(whole.at(57)).imagePath()), 57);
    QCOMPARE(storage.findImage(QStringLiteral("/p/nowhere")), -1);

    // Edits through both ways of reading, the list handed out kept in step.
    QStringList model = whole;
    QVERIFY(storage.removeRecord(3));
    model.removeAt(3);
    QCOMPARE(storage.records(), model);
    // The move has the meaning of QStringList::move: the record ends up at index 200 after it has
    // been taken out of position 0.
    QVERIFY(storage.moveRecord(0, 200));
    model.move(0, 200);
    // A save in between: lines left in the file are then read from the new stream.
    QVERIFY(storage.save());
    QCOMPARE(storage.records(), model);
    for (int i = 0; i < storage.recordCount(); i += 7)
        QCOMPARE(storage.recordField(i, ThumbRecord::ImagePath), KovexStrUtil::ExtractField(model.at(i), u'|', 0));
    QVERIFY(storage.setRecord(10, QStringLiteral("/q/\u00FC.jpg|InvalidFile")));
    model[10] = QStringLiteral("/q/\u00FC.jpg|InvalidFile");
    // Removing record 3 and moving record 0 left the list starting with the original records 1, 2
    // and 4, so index 1 is record 2 and its stream 2.bmp goes too.
    QVERIFY(storage.deleteThumbnail(1));
    model.removeAt(1);
    QVERIFY(storage.addThumbnail(imageRecord(QStringLiteral("/q/new.jpg")), picture(9), QStringLiteral(".jpg"), 5));
    // The storage picks the stream name itself, here 601.jpg because the counter was 600, so the
    // model takes over the finished line instead of predicting it.
    model.insert(5, storage.recordLine(5));
    QCOMPARE(storage.records(), model);
    for (int i = 0; i < storage.recordCount(); ++i)
        QCOMPARE(storage.recordLine(i), model.at(i));
    QVERIFY(storage.close());
    // The saved stream must equal the model joined with CR LF in UTF-8, whatever line ends and
    // encodings the original lines had.
    QCOMPARE(readTree(path("big.lta")).value("Header/ThumbsListNames"), TextLines::joinLines(model));
}

QTEST_GUILESS_MAIN(TestThumbStorage)
#include "tst_thumbstorage.moc"
