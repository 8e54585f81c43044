// A search over catalogued storages: which storages are read, the results
// in catalogue order with the result limit, disks present and absent, and
// storages that cannot be read.

#include "search/searchrun.h"
#include "search/searchscope.h"

#include "searchfixture.h"

#include "browse/catalogue.h"
#include "browse/folderplacement.h"
#include "platform/fake/fakevolumetable.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Search;
using SearchFixture::Image;

namespace
{

/**
 * A fixed disk with two catalogued folders and a CD-ROM whose storage lies in
 * the data folder, its disk taken out of the drive unless kept.
 */
struct Catalogued {
    QTemporaryDir dir;
    Platform::FakeVolumeTable volumes;
    Platform::ScopedVolumeTable installed{&volumes};
    QString data = dir.filePath("Data") + u'/';
    QString fixed = dir.filePath("fixed/photos") + u'/';
    QString fixedSub = dir.filePath("fixed/photos/2024") + u'/';
    QString cd = dir.filePath("cd") + u'/';
    QString fixedStorage = fixed + Browse::FolderStorageName;
    QString subStorage = fixedSub + Browse::FolderStorageName;
    QString cdStorage = data + "5ZZBrwse1.LTB";
    QStringList catalogue;

    static QString entry(const QString &folder, const QString &storage, int driveType, const QString &serial)
    {
        Browse::CatalogueEntry e;
        e.folder = folder;
        e.storageName = storage;
        e.volumeName = QStringLiteral("LABEL");
        e.driveType = QString::number(driveType);
        e.diskSerial = serial;
        return e.toLine();
    }

    bool write(const QList<Image> &fixedImages, const QList<Image> &subImages, const QList<Image> &cdImages,
               bool cdInDrive = false)
    {
        QDir().mkpath(cd);
        volumes.addVolume(cd, Platform::DriveType::CdRom, QStringLiteral("PHOTOS2001"), QStringLiteral("CD00CAFE"));
        const bool written = SearchFixture::writeStorage(fixedStorage, fixed, fixedImages, "System", "0000F1ED", 3)
            && SearchFixture::writeStorage(subStorage, fixedSub, subImages, "System", "0000F1ED", 3)
            && SearchFixture::writeStorage(cdStorage, cd, cdImages, "PHOTOS2001", "CD00CAFE", 5);
        if (!cdInDrive)
            volumes.removeVolume(cd);
        // Catalogue order: the CD first, then the fixed folders.
        catalogue = {entry(cd, "5ZZBrwse1.LTB", 5, "CD00CAFE"), entry(fixed, Browse::FolderStorageName, 3, "0000F1ED"),
                     entry(fixedSub, Browse::FolderStorageName, 3, "0000F1ED")};
        return written;
    }

    QStringList everything(bool includeRemovable = true) const
    {
        return cataloguedStorages(catalogue, {dir.path() + u'/'}, includeRemovable, data, {dir.path() + u'/'});
    }
};

SearchCriteria categories(const QString &text)
{
    SearchFormValues values;
    values.categories = text;
    return SearchCriteria::fromForm(values);
}

/** Runs criteria over storages into a new result file at resultPath. */
SearchOutcome searchInto(const QString &resultPath, const SearchCriteria &criteria, const QStringList &storages,
                         int threads = 0, std::function<bool(const SearchProgress &)> progress = {},
                         qint64 openRecordLimit = SearchRun::OpenRecordLimit)
{
    SearchResultFile result;
    if (!result.create(resultPath, 120, false))
        qFatal("result file: %s", qPrintable(result.errorString()));
    SearchRun run(criteria, storages);
    run.setThreadCount(threads);
    run.setOpenRecordLimit(openRecordLimit);
    run.progress = std::move(progress);
    run.result = [&result](const SearchHit &hit) { return result.add(hit); };
    const SearchOutcome outcome = run.run();
    if (!result.finish())
        qFatal("result file: %s", qPrintable(result.errorString()));
    return outcome;
}

QList<Image> numbered(const QString &prefix, int count)
{
    QList<Image> images;
    for (int i = 0; i < count; ++i)
        images.append({.name = prefix + QString::number(i) + ".jpg", .categories = "Mer"});
    return images;
}

} // namespace

class TestSearchRun : public QObject
{
    Q_OBJECT
private slots:
    void scopeSelectsCatalogueEntries();
    void findsAcrossDisksInCatalogueOrder();
    void deletedImagesOfPresentDisksAreDropped();
    void limitKeepsTheFirstResultsInOrder();
    void heldOrDamagedStoragesAreSkipped();
    void currentFileMayBeTheShownResult();
    void stoppingKeepsWhatWasFound();
    void storagesTheCallerHoldsAreReadInPlace();
};

void TestSearchRun::scopeSelectsCatalogueEntries()
{
    Catalogued c;
    QVERIFY(c.write({{.name = "a.jpg"}}, {{.name = "b.jpg"}}, {{.name = "c.jpg"}}));
    const QString cdLine = c.catalogue.at(0);
    const QString fixedLine = c.catalogue.at(1);
    const QString subLine = c.catalogue.at(2);
    const QStringList mounts{"/", c.cd};

    // A mount point selects everything under it; a folder only its own entry, with or without its final "/".
    QVERIFY(IsEntryInSearchPaths(cdLine, {c.cd}, mounts));
    QVERIFY(IsEntryInSearchPaths(subLine, {"/"}, mounts));
    QVERIFY(IsEntryInSearchPaths(fixedLine, {c.fixed.chopped(1)}, mounts));
    QVERIFY(!IsEntryInSearchPaths(subLine, {c.fixed}, mounts));
    QVERIFY(!IsEntryInSearchPaths(fixedLine, {c.fixed.toUpper()}, mounts));
    QVERIFY(!IsEntryInSearchPaths(fixedLine, {}, mounts));

    // The CD's storage is found in the data folder; a storage found nowhere still names its folder.
    QCOMPARE(ResolveCatalogueFile(cdLine, c.data), c.cdStorage);
    QCOMPARE(ResolveCatalogueFile(fixedLine, c.data), c.fixedStorage);
    QCOMPARE(ResolveCatalogueFile(Catalogued::entry("/nowhere/", "5ZZBrwse9.LTB", 2, "1"), c.data),
             QStringLiteral("/nowhere/5ZZBrwse9.LTB"));
    QCOMPARE(ResolveCatalogueFile("|x.ltb|", c.data), QString());

    QCOMPARE(c.everything(), QStringList({c.cdStorage, c.fixedStorage, c.subStorage}));
    QCOMPARE(c.everything(false), QStringList({c.fixedStorage, c.subStorage}));
    // Two entries naming one storage read it once.
    QCOMPARE(
        cataloguedStorages(c.catalogue + QStringList{fixedLine}, {c.dir.path()}, true, c.data, {c.dir.path() + u'/'}),
        QStringList({c.cdStorage, c.fixedStorage, c.subStorage}));
    QCOMPARE(searchPathsOf({"", "/a/", "/b/"}, "/c/"), QStringList({"/a/", "/b/", "/c/"}));
    QCOMPARE(searchPathsOf({"/a/"}, "/a/"), QStringList({"/a/"}));
    QCOMPARE(storagesToSearch(0, c.fixedStorage, c.catalogue, {}, true, c.data), QStringList({c.fixedStorage}));
    QCOMPARE(storagesToSearch(1, c.fixedStorage, c.catalogue, {}, true, c.data), QStringList());
}

// A category search over two disks, one of them out of its drive: the
// results come in catalogue order and remember their storages.
void TestSearchRun::findsAcrossDisksInCatalogueOrder()
{
    Catalogued c;
    QVERIFY(c.write({{.name = "a.jpg", .categories = "Mercure"}, {.name = "b.jpg", .categories = "Montagne"}},
                    {{.name = "c.jpg", .categories = "Plage;Mer"}},
                    {{.name = "d.jpg", .categories = "Mer"}, {.name = "e.jpg", .categories = "Forêt"}}));
    const QString result = c.data + SearchResultFile::FileName;
    const SearchOutcome outcome = searchInto(result, categories("mer"), c.everything());
    QCOMPARE(outcome.results, 3);
    QCOMPARE(outcome.recordsRead, qint64(5));
    QCOMPARE(outcome.storagesDone, 3);
    QVERIFY(!outcome.limitReached && !outcome.stopped);
    QCOMPARE(SearchFixture::imagePaths(result), QStringList({c.cd + "d.jpg", c.fixed + "a.jpg", c.fixedSub + "c.jpg"}));

    ThumbStorage stored;
    QVERIFY(stored.open(result, ThumbStorage::OpenMode::ReadOnly));
    QCOMPARE(stored.kind(), StorageKind::Selection);
    QCOMPARE(stored.record(0).field(ThumbRecord::SourceStorage), c.cdStorage);
    QCOMPARE(stored.record(1).field(ThumbRecord::SourceStorage), c.fixedStorage);
    QByteArray picture;
    QVERIFY(stored.readThumbnail(0, &picture));
    QCOMPARE(picture, QByteArray("d.jpg"));
    QVERIFY(stored.close());
    QVERIFY(!QFile::exists(c.data + "~TempSearchResult.lts"));
}

// A record of a disk in its drive whose image was deleted is no result; the
// same record of a disk out of its drive is.
void TestSearchRun::deletedImagesOfPresentDisksAreDropped()
{
    for (const bool cdInDrive : {false, true}) {
        Catalogued c;
        QVERIFY(c.write({{.name = "a.jpg"}, {.name = "b.jpg"}}, {}, {{.name = "c.jpg"}, {.name = "d.jpg"}}, cdInDrive));
        QVERIFY(QFile::remove(c.fixed + "a.jpg"));
        QVERIFY(QFile::remove(c.cd + "c.jpg"));
        QList<bool> present;
        SearchRun run(SearchCriteria(), c.everything());
        QStringList found;
        run.result = [&](const SearchHit &hit) {
            found.append(hit.source->record(hit.index).imagePath());
            present.append(hit.diskPresent);
            return true;
        };
        QCOMPARE(run.run().results, cdInDrive ? 2 : 3);
        if (cdInDrive) {
            QCOMPARE(found, QStringList({c.cd + "d.jpg", c.fixed + "b.jpg"}));
            QCOMPARE(present, QList<bool>({true, true}));
        } else {
            QCOMPARE(found, QStringList({c.cd + "c.jpg", c.cd + "d.jpg", c.fixed + "b.jpg"}));
            QCOMPARE(present, QList<bool>({false, false, true}));
        }
    }
}

// The 1000th result ends the run: the result holds exactly the first 1000 in
// catalogue order, however many threads read ahead, and when the workers may
// hold no more than one storage open ahead of the caller.
void TestSearchRun::limitKeepsTheFirstResultsInOrder()
{
    Catalogued c;
    QVERIFY(c.write(numbered("f", 450), numbered("s", 450), numbered("c", 450)));
    QStringList expected;
    for (const auto &[folder, prefix] : {std::pair{c.cd, "c"}, std::pair{c.fixed, "f"}, std::pair{c.fixedSub, "s"}})
        for (int i = 0; i < 450; ++i)
            expected.append(folder + prefix + QString::number(i) + ".jpg");
    expected = expected.mid(0, SearchRun::ResultLimit);
    for (const int threads : {1, 8}) {
        for (const qint64 openRecords : {SearchRun::OpenRecordLimit, qint64(1)}) {
            const QString result = c.data + SearchResultFile::FileName;
            const SearchOutcome outcome
                = searchInto(result, categories("mer"), c.everything(), threads, {}, openRecords);
            QVERIFY(outcome.limitReached);
            QCOMPARE(outcome.results, SearchRun::ResultLimit);
            QCOMPARE(SearchFixture::imagePaths(result), expected);
        }
    }
}

// A storage another holder has open and one that is no storage file are
// skipped, counted and left as they were; the run goes on past them.
void TestSearchRun::heldOrDamagedStoragesAreSkipped()
{
    Catalogued c;
    QVERIFY(c.write({{.name = "a.jpg"}}, {{.name = "b.jpg"}}, {{.name = "c.jpg"}}));
    QFile damaged(c.subStorage);
    QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("not a storage file");
    damaged.close();
    ThumbStorage held;
    QVERIFY(held.open(c.cdStorage));
    SearchRun run(SearchCriteria(), c.everything() + QStringList{c.dir.filePath("gone.ltb")});
    const SearchOutcome outcome = run.run();
    QCOMPARE(outcome.results, 1);
    QCOMPARE(outcome.storagesSkipped, 2);
    QCOMPARE(outcome.storagesMissing, 1);
    QCOMPARE(outcome.skipped.size(), 2);
    QVERIFY(outcome.skipped.at(0).startsWith(c.cdStorage));
    QVERIFY(held.close());
    QVERIFY(damaged.open(QIODevice::ReadOnly));
    QCOMPARE(damaged.readAll(), QByteArray("not a storage file"));
}

// Searching the shown result itself with scope "current file" reads the
// earlier result, and its records still name the storages they came from.
void TestSearchRun::currentFileMayBeTheShownResult()
{
    Catalogued c;
    QVERIFY(c.write({{.name = "Sunset.jpg", .categories = "Mer"}, {.name = "Dune.jpg", .categories = "Mer"}}, {},
                    {{.name = "Sunrise.jpg", .categories = "Montagne"}}));
    const QString result = c.data + SearchResultFile::FileName;
    QCOMPARE(searchInto(result, categories("mer;montagne"), c.everything()).results, 3);

    SearchFormValues values;
    values.fileName = QStringLiteral("sun");
    const QStringList current = storagesToSearch(0, result, c.catalogue, {}, true, c.data);
    QCOMPARE(searchInto(result, SearchCriteria::fromForm(values), current).results, 2);
    QCOMPARE(SearchFixture::imagePaths(result), QStringList({c.cd + "Sunrise.jpg", c.fixed + "Sunset.jpg"}));
    ThumbStorage stored;
    QVERIFY(stored.open(result, ThumbStorage::OpenMode::ReadOnly));
    QCOMPARE(stored.record(0).field(ThumbRecord::SourceStorage), c.cdStorage);
    QCOMPARE(stored.record(1).field(ThumbRecord::SourceStorage), c.fixedStorage);
}

void TestSearchRun::stoppingKeepsWhatWasFound()
{
    Catalogued c;
    QVERIFY(c.write(numbered("f", 3), numbered("s", 3), numbered("c", 2)));
    const QString result = c.data + SearchResultFile::FileName;
    QList<int> done;
    const SearchOutcome outcome
        = searchInto(result, categories("mer"), c.everything(), 4, [&](const SearchProgress &p) {
              done.append(p.storagesDone);
              return p.storagesDone < 1;
          });
    QVERIFY(outcome.stopped);
    QCOMPARE(outcome.results, 2);
    QCOMPARE(outcome.storagesTotal, 3);
    QCOMPARE(SearchFixture::imagePaths(result), QStringList({c.cd + "c0.jpg", c.cd + "c1.jpg"}));
    QCOMPARE(done.last(), 1);
}

void TestSearchRun::storagesTheCallerHoldsAreReadInPlace()
{
    Catalogued c;
    QVERIFY(c.write({{.name = "a.jpg"}}, {{.name = "b.jpg"}}, {}));
    ThumbStorage shown;
    QVERIFY(shown.open(c.fixedStorage));
    const QString result = c.data + SearchResultFile::FileName;
    SearchResultFile file;
    QVERIFY(file.create(result, 120, false));
    SearchRun run(SearchCriteria(), c.everything());
    run.setOpenStorages({{shown.path(), &shown}});
    run.result = [&file](const SearchHit &hit) { return file.add(hit); };
    const SearchOutcome outcome = run.run();
    QVERIFY(file.finish());
    QCOMPARE(outcome.storagesSkipped, 0);
    QCOMPARE(SearchFixture::imagePaths(result), QStringList({c.fixed + "a.jpg", c.fixedSub + "b.jpg"}));
}

QTEST_GUILESS_MAIN(TestSearchRun)
#include "tst_searchrun.moc"
