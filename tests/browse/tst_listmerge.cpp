/*
 * Checks that list files written by more than one process end up with the changes of them all. One
 * data-driven test feeds base, own and other lists straight to the three-way merge. The others run
 * the vistello-cli program against a data folder while an object in this process still holds what
 * it loaded earlier, then save and read the file back. The order load, outside change, own
 * removal, save is what creates the conflict; loading later would leave nothing to merge. All
 * folders lie in one temporary directory shared by the tests, so each test uses folder names of
 * its own.
 */
#include "browse/catalogue.h"
#include "catalogue/tagrules.h"
#include "util/mergedlines.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using CatalogueFile = Browse::Catalogue;

/**
 * The list files kept by two programs at once (the window and vistello-cli,
 * or two windows sharing a data folder): neither erases the other's entries,
 * and what one erased on purpose stays erased.
 */
class TestListMerge : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString folderWithPicture(const QString &name)
    {
        // The final slash lets callers append file names directly. A folder or picture that cannot
        // be made gives an empty string, which callers can check before scanning.
        const QString folder = m_dir.filePath(name) + u'/';
        QImage image(20, 16, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        return QDir().mkpath(folder) && image.save(folder + "a.png") ? folder : QString();
    }

    // Runs the tool to its end and gives its exit code. A program that does not start, or is still
    // running after the default wait of 30 seconds, gives -1, so a comparison with 0 fails.
    int cli(const QStringList &arguments)
    {
        QProcess run;
        run.start(QStringLiteral(VISTELLO_CLI), arguments);
        if (!run.waitForFinished())
            return -1;
        return run.exitCode();
    }

private slots:
    void threeWayMerge_data()
    {
        QTest::addColumn<QStringList>("base");
        QTest::addColumn<QStringList>("mine");
        QTest::addColumn<QStringList>("theirs");
        QTest::addColumn<QStringList>("merged");
        QTest::newRow("they added") << QStringList{"a"} << QStringList{"a"} << QStringList{"a", "b"}
                                    << QStringList{"a", "b"};
        QTest::newRow("both added") << QStringList{"a"} << QStringList{"a", "c"} << QStringList{"a", "b"}
                                    << QStringList{"a", "b", "c"};
        // "a" is in base but not in mine, so it counts as erased here and is dropped from theirs;
        // "c" is not in base, so it counts as added there and stays.
        QTest::newRow("I erased, they added")
            << QStringList{"a", "b"} << QStringList{"b"} << QStringList{"a", "b", "c"} << QStringList{"b", "c"};
        QTest::newRow("they erased") << QStringList{"a", "b"} << QStringList{"a", "b"} << QStringList{"a"}
                                     << QStringList{"a"};
        QTest::newRow("same line added by both, once")
            << QStringList{} << QStringList{"x"} << QStringList{"x"} << QStringList{"x"};
        // A changed line is an erased one plus an added one: "a|1" goes, "z" is kept from theirs,
        // and "a|2" comes after it. Own additions follow the other side's lines.
        QTest::newRow("an entry replaced here")
            << QStringList{"a|1"} << QStringList{"a|2"} << QStringList{"a|1", "z"} << QStringList{"z", "a|2"};
        QTest::newRow("no file yet") << QStringList{} << QStringList{"a"} << QStringList{} << QStringList{"a"};
    }

    void threeWayMerge()
    {
        QFETCH(QStringList, base);
        QFETCH(QStringList, mine);
        QFETCH(QStringList, theirs);
        QFETCH(QStringList, merged);
        QCOMPARE(MergedLines::merge(base, mine, theirs), merged);
    }

    // The window's catalogue is loaded; vistello-cli, another process, adds an
    // entry; the window then erases one of its own and saves: the tool's entry
    // is kept, the erased one stays erased.
    void windowKeepsTheToolsEntries()
    {
        const QString data = m_dir.filePath("Data") + u'/';
        const QString first = folderWithPicture("first");
        const QString second = folderWithPicture("second");
        QVERIFY(!first.isEmpty() && !second.isEmpty());
        QCOMPARE(cli({"scan", "--jobs", "1", "--data", data, first}), 0);

        CatalogueFile window;
        QVERIFY(window.load(data + CatalogueFile::FileName));
        QCOMPARE(window.count(), 1);

        // Runs after the window loaded, so the window still knows one entry while the file now has
        // two.
        QCOMPARE(cli({"scan", "--jobs", "1", "--data", data, second}), 0);
        window.RemoveCatalogueEntry(0);
        bool othersChanged = false;
        // Base is {first}, mine is empty and the file holds {first, second}, so {second} is
        // written. The save also takes the merged list into the window, hence the count of 1 after
        // the removal had left it at 0.
        QVERIFY(window.save(data + CatalogueFile::FileName, nullptr, &othersChanged));
        QVERIFY(othersChanged);
        QCOMPARE(window.count(), 1);
        QCOMPARE(window.entry(0).folder, second);

        CatalogueFile saved;
        QVERIFY(saved.load(data + CatalogueFile::FileName));
        QCOMPARE(saved.lines(), window.lines());
    }

    // The known tags: the window (KnownTags here) removes a category while
    // the tool adds another; both changes reach the file.
    void knownTagsKeepTheToolsEntries()
    {
        using ::Catalogue::KnownTags;
        using ::Catalogue::TagKind;
        const QString data = m_dir.filePath("Tags") + u'/';
        const QString folder = folderWithPicture("tagged");
        QVERIFY(!folder.isEmpty());
        QCOMPARE(cli({"update", folder}), 0);
        KnownTags first;
        QCOMPARE(first.add(TagKind::Category, QStringLiteral("Famille")), ::Catalogue::EntryStatus::Ok);
        QCOMPARE(first.add(TagKind::Category, QStringLiteral("Voyage")), ::Catalogue::EntryStatus::Ok);
        QVERIFY(first.save(data));

        KnownTags window;
        // What is loaded here is the base for the later save: Famille and Voyage, without the
        // tool's Mer.
        window.load(data);
        QCOMPARE(cli({"tag", "--data", data, "--add-known", "--category", "Mer", folder + "a.png"}), 0);
        QVERIFY(window.removeAt(TagKind::Category, window.indexOf(TagKind::Category, QStringLiteral("Voyage"))));
        // Base {Famille, Voyage}, mine {Famille}, file {Famille, Voyage, Mer}: Voyage was erased
        // here and Mer added there, which leaves Famille and Mer.
        QVERIFY(window.save(data));
        QCOMPARE(window.list(TagKind::Category), QStringList({"Famille", "Mer"}));
        KnownTags saved;
        saved.load(data);
        QCOMPARE(saved.list(TagKind::Category), QStringList({"Famille", "Mer"}));
    }

    // Several tools writing one catalogue at once lose none of the entries.
    void concurrentWritersLoseNothing()
    {
        const QString data = m_dir.filePath("Shared") + u'/';
        QList<QProcess *> runs;
        QStringList folders;
        // All six processes are started before the first is waited for, so that their writes can
        // overlap. Waiting inside this loop would run them one after the other.
        for (int i = 0; i < 6; ++i) {
            folders << folderWithPicture(QStringLiteral("many%1").arg(i));
            auto *run = new QProcess(this);
            run->start(QStringLiteral(VISTELLO_CLI), {"scan", "--jobs", "1", "--data", data, folders.last()});
            runs << run;
        }
        for (QProcess *run : runs) {
            QVERIFY(run->waitForFinished());
            QCOMPARE(run->exitCode(), 0);
        }
        CatalogueFile saved;
        QVERIFY(saved.load(data + CatalogueFile::FileName));
        QCOMPARE(saved.count(), 6);
        // The lock file must be gone once the last writer has finished.
        QVERIFY(!QFile::exists(data + CatalogueFile::FileName + ".lock"));
    }
};

QTEST_MAIN(TestListMerge)
#include "tst_listmerge.moc"
