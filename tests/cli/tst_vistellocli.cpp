/*
 * Runs the built vistello-cli executable as a separate process and compares its exit code, output
 * and error text with what each verb promises. The tests make their own input in a fresh temporary
 * folder, either a storage written through ThumbStorage or a folder of small images, then start
 * the tool and often read its files back with a second run of list. Exit code 0 is success, 1 a
 * failure with a file or folder, and 2 a wrong command line. The place of the executable comes
 * from an environment variable, read once before the tests.
 */
#include "compoundfile/compoundfile.h"
#include "thumbs/makingfixtures.h"
#include "thumbs/thumbstorage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace
{
// The exit code starts at -1 and keeps that value when the tool could not be run to a normal end.
struct Result {
    int exitCode = -1;
    QString out;
    QString err;
};

// Makes bytes that depend on the seed, so each thumbnail has its own content. The values wrap at
// 256: with seed 1 they begin 1, 6, 11, and byte 51 is 256, stored as 0.
QByteArray picture(int seed, int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 5 + seed) & 0xff);
    return bytes;
}
} // namespace

class TestVistelloCli : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void helpAndVersion();
    void usageErrors_data();
    void usageErrors();
    void fileErrors_data();
    void fileErrors();
    void listPrintsHeaderThenRecords();
    void treePrintsElementsWithSizes();
    void compactShrinksAndKeepsContent();
    void updateMakesThenRefreshes();
    void updateThreadsAndStorageFile();
    void updateWithoutImagesMakesNothing();
    void updateKeepsADamagedStorageAside();
    void updateRefusesAStorageThatIsALink();

private:
    Result runCli(const QStringList &arguments) const;
    // Returns the full path of the new storage, or an empty string if a step failed, which the
    // callers must check.
    QString makeStorage(const QString &name, int thumbnails, int deleted = 0) const;
    QString path(const QString &name) const { return m_dir->filePath(name); }

    QString m_binary;
    std::unique_ptr<QTemporaryDir> m_dir;
};

// When a check in here fails, QtTest does not run the test functions, so they need not test
// m_binary again.
void TestVistelloCli::initTestCase()
{
    const QString binaryDir = qEnvironmentVariable("VISTELLO_BINARY_DIR");
    QVERIFY2(!binaryDir.isEmpty(), "VISTELLO_BINARY_DIR is not set; run through ctest");
    m_binary = binaryDir + QStringLiteral("/cli/vistello-cli");
    QVERIFY2(QFileInfo(m_binary).isExecutable(), qPrintable(m_binary));
}

void TestVistelloCli::init()
{
    // Replacing the pointer destroys the previous QTemporaryDir, which removes its folder with
    // whatever the last test left there.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

Result TestVistelloCli::runCli(const QStringList &arguments) const
{
    QProcess process;
    process.start(m_binary, arguments);
    Result result;
    // Covers a tool that does not start, runs longer than a minute or crashes. The caller then
    // gets -1 and empty texts, so its comparison of the exit code fails.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = process.exitCode();
    // QProcess has collected both channels while waiting, so they can be read one after the other
    // once the process has ended.
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

QString TestVistelloCli::makeStorage(const QString &name, int thumbnails, int deleted) const
{
    ThumbStorage storage;
    // The accented folder name puts characters of two UTF-8 bytes into the header and the records.
    // The 100 and true come back in listings as ThumbSizeCreation=100 and Thumb256Colors=True.
    if (!storage.createFolderStorage(path(name), QStringLiteral("/photos/\u00E9t\u00E9"), 100, true))
        return QString();
    for (int i = 0; i < thumbnails; ++i) {
        ThumbRecord record;
        record.setField(ThumbRecord::ImagePath, QStringLiteral("/photos/\u00E9t\u00E9/%1.jpg").arg(i));
        // Sizes of 1000, 1001 and so on let a listing show which record is which.
        record.setField(ThumbRecord::FileSize, qint64(1000 + i));
        // 6000 bytes is above the 4096-byte limit under which a compound file keeps a stream in
        // its mini stream, so each picture takes ordinary sectors.
        if (!storage.addThumbnail(record, picture(i, 6000), QStringLiteral(".bmp")))
            return QString();
    }
    for (int i = 0; i < deleted; ++i) {
        // Index 0 is deleted each time, since the records behind it move up. From 30 records and
        // 25 deletions the last five remain.
        if (!storage.deleteThumbnail(0))
            return QString();
    }
    // The path is handed out only after a successful close, because the tool opens the file from
    // another process and needs it complete.
    return storage.close() ? path(name) : QString();
}

void TestVistelloCli::helpAndVersion()
{
    const Result help = runCli({QStringLiteral("--help")});
    QCOMPARE(help.exitCode, 0);
    for (const char *verb : {"list FILE", "tree FILE", "compact FILE"})
        QVERIFY2(help.out.contains(QLatin1String(verb)), qPrintable(help.out));
    // Help that was asked for goes to standard output; usage errors go to standard error.
    QCOMPARE(help.err, QString());

    const Result version = runCli({QStringLiteral("--version")});
    QCOMPARE(version.exitCode, 0);
    // Only the name in front is checked, so a new version number does not break the test.
    QVERIFY2(version.out.startsWith(QLatin1String("vistello-cli ")), qPrintable(version.out));
}

// Each row is a command line and a piece of the message it must cause. The files and folders named
// are not created anywhere.
void TestVistelloCli::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing") << QStringList() << "missing verb";
    QTest::newRow("unknown verb") << QStringList{"show", "x.ltb"} << "unknown verb 'show'";
    QTest::newRow("no file") << QStringList{"list"} << "list takes exactly one FILE";
    QTest::newRow("two files") << QStringList{"tree", "a.ltb", "b.ltb"} << "tree takes exactly one FILE";
    QTest::newRow("unknown option") << QStringList{"--frobnicate", "list", "x.ltb"} << "frobnicate";
    QTest::newRow("update without folder") << QStringList{"update"} << "update takes exactly one FOLDER";
    QTest::newRow("update, two folders") << QStringList{"update", "a", "b"} << "update takes exactly one FOLDER";
    QTest::newRow("no jobs") << QStringList{"update", "--jobs", "0", "a"} << "--jobs takes a number";
    // Together with the row above this covers a number out of range and a word, and both ways of
    // writing an option's value, after a space and after an equals sign.
    QTest::newRow("jobs not a number") << QStringList{"update", "--jobs=many", "a"} << "--jobs takes a number";
    QTest::newRow("storage not a folder storage")
        << QStringList{"update", "--storage", "x.lta", "a"} << "a folder storage file ends in .ltb";
    QTest::newRow("format") << QStringList{"update", "--format", "png", "a"} << "--format takes bmp or jpg";
    QTest::newRow("option of update elsewhere")
        << QStringList{"list", "--jobs", "2", "x.ltb"} << "list does not take --jobs";
}

void TestVistelloCli::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const Result result = runCli(arguments);
    // Code 2 and not 1, although the named files do not exist: the arguments are judged before any
    // file is opened.
    QCOMPARE(result.exitCode, 2);
    QCOMPARE(result.out, QString());
    QVERIFY2(result.err.startsWith(QLatin1String("vistello-cli: ")), qPrintable(result.err));
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
    // Every usage error also points the reader to the help option.
    QVERIFY2(result.err.contains(QLatin1String("--help")), qPrintable(result.err));
}

// The file names must match those made in fileErrors(), except missing.ltb, which is left
// uncreated. The loop gives two rows for each of three verbs, and two more rows follow for a
// storage without its records.
void TestVistelloCli::fileErrors_data()
{
    QTest::addColumn<QString>("verb");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");
    for (const char *verb : {"list", "tree", "compact"}) {
        QTest::addRow("%s, missing", verb) << verb << "missing.ltb"
                                           << "no such file";
        QTest::addRow("%s, not a compound file", verb) << verb << "text.ltb"
                                                       << "STG: ";
    }
    QTest::newRow("list, no records stream") << "list"
                                             << "abandoned.lta"
                                             << "ThumbsListNames is missing";
    QTest::newRow("compact, no records stream") << "compact"
                                                << "abandoned.lta"
                                                << "ThumbsListNames is missing";
}

void TestVistelloCli::fileErrors()
{
    QFETCH(QString, verb);
    QFETCH(QString, file);
    QFETCH(QString, reason);
    {
        // The file is written inside its own block so that its destructor closes it, and flushes
        // the text, before the tool reads it.
        QFile text(path("text.ltb"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a compound file\r\n");
    }
    {
        // A compound file with the header but no ThumbsListNames.
        Cfb::CompoundFile file;
        QVERIFY(file.create(path("abandoned.lta")));
        Cfb::Storage root = file.root();
        Cfb::Storage header;
        Cfb::Storage thumbs;
        Cfb::Stream lines;
        QVERIFY(root.createStorage("Header", &header) && root.createStorage("Thumbnails", &thumbs));
        // The header stream is present and readable, so the error has to come from the records
        // stream that is left out.
        QVERIFY(header.createStream("HeaderList", &lines) && lines.writeAll("Version=1.0\r\nMaxNumber=-1\r\n"));
        // Closing completes the compound file; the tool must find a valid one to get as far as
        // looking for the stream.
        QVERIFY(file.close());
    }

    const Result result = runCli({verb, path(file)});
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(result.out, QString());
    // The error names the file exactly as it was given on the command line.
    QVERIFY2(result.err.startsWith(QStringLiteral("vistello-cli: %1: ").arg(path(file))), qPrintable(result.err));
    QVERIFY2(result.err.contains(reason), qPrintable(result.err));
    // One line break, standing at the end, means the message is a single line that a script can
    // read.
    QCOMPARE(result.err.count(u'\n'), 1);
    QVERIFY(result.err.endsWith(u'\n'));
}

void TestVistelloCli::listPrintsHeaderThenRecords()
{
    const QString file = makeStorage(QStringLiteral("ZZBrwse.ltb"), 2);
    QVERIFY(!file.isEmpty());
    const Result result = runCli({QStringLiteral("list"), file});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.err, QString());
    // The five header lines come first, then one line per record. Line ends are plain \n here,
    // although the file itself holds \r\n. Thumbnail streams of this storage are numbered from 1,
    // so two additions give MaxNumber=2.
    QCOMPARE(result.out,
             QStringLiteral("Version=1.0\nMaxNumber=2\nFilePath=/photos/\u00E9t\u00E9/\n"
                            "ThumbSizeCreation=100\nThumb256Colors=True\n"
                            "/photos/\u00E9t\u00E9/0.jpg|1.bmp||1000||||||||||||\n"
                            "/photos/\u00E9t\u00E9/1.jpg|2.bmp||1001||||||||||||\n"));
}

void TestVistelloCli::treePrintsElementsWithSizes()
{
    const QString file = makeStorage(QStringLiteral("ZZBrwse.ltb"), 2);
    QVERIFY(!file.isEmpty());
    const Result result = runCli({QStringLiteral("tree"), file});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.err, QString());

    // Each storage line ends in "/"; its elements follow it, indented by two spaces.
    QMap<QString, QString> elements;
    QString storage;
    const QStringList lines = result.out.split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        if (!line.startsWith(u' ')) {
            QVERIFY2(line.endsWith(u'/'), qPrintable(line));
            storage = line;
            elements.insert(storage, QString());
        } else {
            // Exactly two spaces are accepted: a third would mean an element nested deeper than
            // the parser below can place.
            QVERIFY2(line.startsWith(QLatin1String("  ")) && line.at(2) != u' ', qPrintable(line));
            const QStringList parts = line.trimmed().split(u' ');
            QCOMPARE(parts.size(), 2);
            // The storage's line still ends in its slash, so the key becomes, for example,
            // "Thumbnails/1.bmp" with the value "6000".
            elements.insert(storage + parts.at(0), parts.at(1));
        }
    }
    // Both record lines have the same length, as they differ only in single digits, so one is
    // measured and doubled. It is measured after conversion to UTF-8, where each accented letter
    // takes two bytes, and with the \r\n of the file.
    const qint64 records
        = QStringLiteral("/photos/\u00E9t\u00E9/0.jpg|1.bmp||1000||||||||||||\r\n").toUtf8().size() * 2;
    // The accented letters are written as bytes here. Each escape ends where it should, because
    // neither t nor the slash is a hexadecimal digit.
    const qint64 header = QByteArray("Version=1.0\r\nMaxNumber=2\r\nFilePath=/photos/\xC3\xA9t\xC3\xA9/\r\n"
                                     "ThumbSizeCreation=100\r\nThumb256Colors=True\r\n")
                              .size();
    const QMap<QString, QString> expected{{"Header/", ""},
                                          {"Header/HeaderList", QString::number(header)},
                                          {"Header/ThumbsListNames", QString::number(records)},
                                          {"Thumbnails/", ""},
                                          {"Thumbnails/1.bmp", "6000"},
                                          {"Thumbnails/2.bmp", "6000"}};
    // Comparing whole maps also catches an element too many, not just a missing one or a wrong
    // size.
    QCOMPARE(elements, expected);
}

void TestVistelloCli::compactShrinksAndKeepsContent()
{
    // Five of thirty pictures remain, 30,000 of 180,000 bytes, so most of the file is space that
    // compacting can give back.
    const QString file = makeStorage(QStringLiteral("ZZBrwse.ltb"), 30, 25);
    QVERIFY(!file.isEmpty());
    // Listing and size are taken first, because compact changes the file in place.
    const Result listBefore = runCli({QStringLiteral("list"), file});
    const qint64 sizeBefore = QFileInfo(file).size();

    const Result result = runCli({QStringLiteral("compact"), file});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.err, QString());
    const qint64 sizeAfter = QFileInfo(file).size();
    QCOMPARE(result.out, QStringLiteral("before: %1 bytes\nafter: %2 bytes\n").arg(sizeBefore).arg(sizeAfter));
    // Half is a loose bound: the remaining pictures are a sixth of the original data, which leaves
    // room for the header, the records and the file's own tables.
    QVERIFY2(sizeAfter < sizeBefore / 2, qPrintable(result.out));

    const Result listAfter = runCli({QStringLiteral("list"), file});
    QCOMPARE(listAfter.exitCode, 0);
    // The listing must be identical, including MaxNumber and the stream names, so compacting does
    // not renumber the thumbnails.
    QCOMPARE(listAfter.out, listBefore.out);
}

void TestVistelloCli::updateMakesThenRefreshes()
{
    QDir folder(path("photos"));
    QVERIFY(folder.mkpath("."));
    QVERIFY(MakingFixtures::writeImage(folder.filePath("a.png"), MakingFixtures::colourful(QSize(300, 200))));
    QVERIFY(MakingFixtures::writeImage(folder.filePath("b.jpg"), MakingFixtures::colourful(QSize(64, 48))));
    // The extension is that of an image but the content is not, so the file gets a record that
    // says it could not be read.
    QVERIFY(MakingFixtures::writeBytes(folder.filePath("c.bmp"), "not a bitmap"));

    const Result made = runCli({"update", "--jobs", "2", folder.path()});
    QCOMPARE(made.exitCode, 0);
    QCOMPARE(made.err, QString());
    const QString storage = folder.filePath("ZZBrwse.ltb");
    // The unreadable file counts among the three added as well as under not readable. The text
    // between MaxNumber and the number of jobs is not checked.
    QVERIFY2(made.out.startsWith(storage
                                 + ": 3 records, 3 added, 0 made again, 0 kept, 0 removed, 1 not readable, "
                                   "0 empty; MaxNumber=3; "),
             qPrintable(made.out));
    QVERIFY(made.out.endsWith(" 2 jobs\n"));
    const Result list = runCli({"list", storage});
    const QStringList lines = list.out.split(u'\n', Qt::SkipEmptyParts);
    // Five header lines and three records. Here the streams are numbered from 0, so b.jpg has
    // 1.bmp, while c.bmp has InvalidFile in place of a stream name.
    QCOMPARE(lines.size(), 8);
    QCOMPARE(lines.at(2), "FilePath=" + folder.absolutePath() + u'/');
    QVERIFY(lines.at(5).startsWith(folder.filePath("a.png") + "|0.bmp|"));
    QVERIFY(lines.at(6).startsWith(folder.filePath("b.jpg") + "|1.bmp|"));
    QVERIFY(lines.at(7).startsWith(folder.filePath("c.bmp") + "|InvalidFile|"));

    // Run again after a file went and one was edited.
    QVERIFY(QFile::remove(folder.filePath("a.png")));
    // Touching the file makes its record out of date, so the next run has to make that thumbnail
    // again.
    QVERIFY(MakingFixtures::touch(folder.filePath("b.jpg")));
    const Result refreshed = runCli({"update", folder.path()});
    QCOMPARE(refreshed.exitCode, 0);
    // b.jpg is made again, c.bmp is kept and a.png's record is removed. c.bmp is not tried again,
    // so nothing counts as not readable this time. The counter goes up from 3 to 5 although there
    // is one record fewer.
    QVERIFY2(refreshed.out.startsWith(storage
                                      + ": 2 records, 0 added, 1 made again, 1 kept, 1 removed, 0 not readable, "
                                        "0 empty; MaxNumber=5; "),
             qPrintable(refreshed.out));

    // An unchanged refresh prints the counter the file holds, and "list"
    // takes the folder for its storage.
    const Result unchanged = runCli({"update", folder.path()});
    QCOMPARE(unchanged.exitCode, 0);
    const Result listed = runCli({"list", folder.path()});
    QCOMPARE(listed.exitCode, 0);
    QCOMPARE(listed.err, QString());
    // The second header line holds the counter. value(1) gives an empty string when the listing is
    // too short, which the next check then reports.
    const QString savedCounter = listed.out.split(u'\n').value(1);
    QVERIFY2(savedCounter.startsWith("MaxNumber="), qPrintable(listed.out));
    // The separators on both sides make the match exact: without the closing one, MaxNumber=5
    // would also be found in MaxNumber=51.
    QVERIFY2(unchanged.out.contains("; " + savedCounter + "; "), qPrintable(unchanged.out + savedCounter));
    QCOMPARE(runCli({"list", folder.path() + u'/'}).out, listed.out);
}

void TestVistelloCli::updateThreadsAndStorageFile()
{
    QDir folder(path("photos"));
    QVERIFY(folder.mkpath("."));
    // Twelve images in turn jpg and png, growing from 100 by 80 to 540 by 410, take different
    // times to make, so several threads can finish them out of order.
    for (int i = 0; i < 12; ++i)
        QVERIFY(MakingFixtures::writeImage(folder.filePath(QString("p%1.%2").arg(i).arg(i % 2 ? "png" : "jpg")),
                                           MakingFixtures::colourful(QSize(100 + i * 40, 80 + i * 30), i)));
    // One thread or four, the storage files hold the same.
    QCOMPARE(runCli({"update", "--jobs", "1", "--storage", path("one.ltb"), folder.path()}).exitCode, 0);
    // The same two options as above, this time with their values after an equals sign.
    QCOMPARE(runCli({"update", "--jobs=4", "--storage=" + path("four.ltb"), folder.path()}).exitCode, 0);
    // With --storage the folder itself must stay without a storage file.
    QVERIFY(!QFileInfo::exists(folder.filePath("ZZBrwse.ltb")));
    const Result one = runCli({"list", path("one.ltb")});
    QCOMPARE(one.exitCode, 0);
    // The listings must match line for line, so record order and stream numbers may not depend on
    // which thread finished first.
    QCOMPARE(runCli({"list", path("four.ltb")}).out, one.out);
    // Five header lines and twelve records. This also rules out that the two listings agree merely
    // because both are empty.
    QCOMPARE(one.out.count(u'\n'), 5 + 12);
}

void TestVistelloCli::updateWithoutImagesMakesNothing()
{
    QDir folder(path("empty"));
    QVERIFY(folder.mkpath("."));
    QVERIFY(MakingFixtures::writeBytes(folder.filePath("notes.txt"), "no pictures here"));
    const Result result = runCli({"update", folder.path()});
    // A folder without images is not a failure, and no empty storage is left in it.
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(result.out.contains("nothing to do"), qPrintable(result.out));
    QVERIFY(!QFileInfo::exists(folder.filePath("ZZBrwse.ltb")));

    const Result missing = runCli({"update", path("missing")});
    // A folder that does not exist is a failure, unlike one without images.
    QCOMPARE(missing.exitCode, 1);
    QCOMPARE(missing.err, "vistello-cli: " + path("missing") + ": no such folder\n");
}

void TestVistelloCli::updateKeepsADamagedStorageAside()
{
    QDir folder(path("photos"));
    QVERIFY(folder.mkpath("."));
    QVERIFY(MakingFixtures::writeImage(folder.filePath("a.png"), MakingFixtures::colourful(QSize(30, 30))));
    // A plain text file takes the storage's name, so the update finds something there that it
    // cannot open as a storage.
    QVERIFY(MakingFixtures::writeBytes(folder.filePath("ZZBrwse.ltb"), "not a compound file"));
    // The file is not ours: it is kept under another name and a storage is made.
    const Result result = runCli({"update", folder.path()});
    // Setting the old file aside is reported on standard error, but the update itself succeeded
    // and the exit code stays 0.
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(result.err.contains("kept as " + folder.filePath("ZZBrwse.ltb.damaged")), qPrintable(result.err));
    QFile kept(folder.filePath("ZZBrwse.ltb.damaged"));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // The file set aside must be unchanged, byte for byte.
    QCOMPARE(kept.readAll(), QByteArray("not a compound file"));
    ThumbStorage storage;
    QVERIFY(storage.open(folder.filePath("ZZBrwse.ltb")));
    QCOMPARE(storage.recordCount(), 1);
    // The storage is closed before salvage runs on the same file from another process.
    QVERIFY(storage.close());

    // salvage on demand leaves a whole storage and a file that is none alone.
    const Result whole = runCli({"salvage", folder.filePath("ZZBrwse.ltb")});
    QCOMPARE(whole.exitCode, 1);
    QVERIFY2(whole.err.contains("nothing to salvage"), qPrintable(whole.err));
    // The file set aside is no compound file, so salvage fails, and it must not put a second
    // .damaged copy beside it.
    const Result none = runCli({"salvage", folder.filePath("ZZBrwse.ltb.damaged")});
    QCOMPARE(none.exitCode, 1);
    QVERIFY(!QFileInfo::exists(folder.filePath("ZZBrwse.ltb.damaged.damaged")));
}

void TestVistelloCli::updateRefusesAStorageThatIsALink()
{
    QDir folder(path("linked"));
    QVERIFY(folder.mkpath("."));
    QVERIFY(MakingFixtures::writeImage(folder.filePath("a.png"), MakingFixtures::colourful(QSize(30, 30))));
    QVERIFY(MakingFixtures::writeBytes(path("victim.txt"), "the user's text"));
    // A relative link is resolved from the folder that holds it, so this one leads from linked/ up
    // to victim.txt.
    QVERIFY(QFile::link("../victim.txt", folder.filePath("ZZBrwse.ltb")));
    const Result result = runCli({"update", folder.path()});
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains("symbolic link"), qPrintable(result.err));
    QFile victim(path("victim.txt"));
    QVERIFY(victim.open(QIODevice::ReadOnly));
    // The content of the link's target must be as it was: refusing the storage has to come before
    // anything is written through the link.
    QCOMPARE(victim.readAll(), QByteArray("the user's text"));

    // A dangling link makes no file at its target.
    QVERIFY(QFile::remove(folder.filePath("ZZBrwse.ltb")));
    QVERIFY(QFile::link("../made.txt", folder.filePath("ZZBrwse.ltb")));
    // The link's target does not exist this time, so a plain check for existence would report no
    // storage at all; the update must still fail.
    QCOMPARE(runCli({"update", folder.path()}).exitCode, 1);
    QVERIFY(!QFileInfo::exists(path("made.txt")));
}

QTEST_GUILESS_MAIN(TestVistelloCli)
#include "tst_vistellocli.moc"
