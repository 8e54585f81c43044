// Saving a copy of a storage without a window: what the copy holds, and that
// a failed or refused copy leaves the existing file and the original alone.

#include "albums/albumfiles.h"
#include "albumsfixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace AlbumsTest;

class TestAlbumFiles : public QObject
{
    Q_OBJECT
private slots:
    void defaultSuffix_data();
    void defaultSuffix();
    void copyHoldsRecordsChangedSinceOpening();
    void refusedCopiesChangeNothing_data();
    void refusedCopiesChangeNothing();
    void emptyOrClosedStorageIsNotSaved();

private:
    // Makes a closed storage of count small thumbnails and returns its path, or an empty string if
    // any step failed. A count of 0 gives a valid storage without records.
    QString makeSelection(const QString &name, int count);
    // One folder serves all the tests and rows, so file names must differ between them; the checks
    // for leftover files filter by name.
    QTemporaryDir m_dir;
};

void TestAlbumFiles::defaultSuffix_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::newRow("no extension") << "/a/vacances"
                                  << "/a/vacances.lts";
    QTest::newRow("own extension kept") << "/a/vacances.lta"
                                        << "/a/vacances.lta";
    // The dot belongs to the folder "a.b", not to the file name, so the suffix is still added.
    QTest::newRow("dotted folder") << "/a.b/vacances"
                                   << "/a.b/vacances.lts";
    // An empty name must stay empty; ".lts" would turn a cancelled choice into a file name.
    QTest::newRow("cancelled") << ""
                               << "";
}

void TestAlbumFiles::defaultSuffix()
{
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QCOMPARE(Albums::withDefaultSuffix(typed), saved);
}

QString TestAlbumFiles::makeSelection(const QString &name, int count)
{
    const QString path = m_dir.filePath(name);
    ThumbStorage storage;
    // The chain stops at the first failure. close() comes last and is checked too, as the callers
    // read the file from disk afterwards.
    if (!storage.createUserStorage(path, 100, true) || !addBitmaps(storage, QStringLiteral("/p/"), 0, count, 20)
        || !storage.close())
        return QString();
    return path;
}

void TestAlbumFiles::copyHoldsRecordsChangedSinceOpening()
{
    const QString source = makeSelection(QStringLiteral("result.lts"), 3);
    QVERIFY(!source.isEmpty());
    ThumbStorage storage;
    QVERIFY(storage.open(source));
    // A keyword set while the storage is shown, not yet written by a close.
    ThumbRecord record = storage.record(1);
    record.setField(ThumbRecord::Keywords, QStringLiteral("plage"));
    QVERIFY(storage.setRecord(1, record));
    const QString target = m_dir.filePath(QStringLiteral("vacances.lts"));
    QString error;
    QVERIFY2(Albums::saveStorageCopy(storage, target, &error), qPrintable(error));
    QVERIFY(storage.isOpen());
    // Saving the copy also settles the pending keyword: the original stays open but no longer
    // counts as modified.
    QVERIFY(!storage.isModified());
    {
        // The block ends the read-only view of the copy before the files are compared below.
        ThumbStorage copy;
        QVERIFY2(copy.open(target, ThumbStorage::OpenMode::ReadOnly), qPrintable(copy.errorString()));
        QCOMPARE(copy.recordCount(), 3);
        QCOMPARE(copy.record(1).field(ThumbRecord::Keywords), QStringLiteral("plage"));
        QCOMPARE(copy.kind(), StorageKind::Selection);
    }
    QVERIFY(storage.close());
    // Equal bytes after the close show that the keyword reached the original as well, and that
    // closing wrote nothing the copy lacks.
    QCOMPARE(readFile(target), readFile(source));
    QCOMPARE(pictures(target).size(), 3);
    // Nothing but the copy is left in the folder.
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("vacances*")}, QDir::Files),
             QStringList({QStringLiteral("vacances.lts")}));
}

void TestAlbumFiles::refusedCopiesChangeNothing_data()
{
    // The word picks the branch that sets up the refusal in the test; the row's name goes into the
    // file names.
    QTest::addColumn<QString>("why");
    QTest::newRow("target in use") << "in use";
    QTest::newRow("target is a link") << "link";
    QTest::newRow("source unreadable") << "missing source";
    QTest::newRow("target is the source") << "same";
}

void TestAlbumFiles::refusedCopiesChangeNothing()
{
    QFETCH(QString, why);
    // Each row gets three files of its own, such as "src-target in use.lts", "old-target in
    // use.lta" and "other-target in use.lta".
    const QString source = makeSelection(QStringLiteral("src-%1.lts").arg(QTest::currentDataTag()), 2);
    QVERIFY(!source.isEmpty());
    QString target = m_dir.filePath(QStringLiteral("old-%1.lta").arg(QTest::currentDataTag()));
    const QString other = m_dir.filePath(QStringLiteral("other-%1.lta").arg(QTest::currentDataTag()));
    writeFile(target, "old album");
    writeFile(other, "linked to");
    ThumbStorage holder;
    QString from = source;
    if (why == QLatin1String("in use")) {
        QFile::remove(target);
        // The holder stays open across the copy attempt, which is what puts the target in use.
        QVERIFY(holder.createUserStorage(target, 100, true));
        QVERIFY(holder.save());
    } else if (why == QLatin1String("link")) {
        // QFile::link() does not replace an existing file, so the plain one has to go first.
        QFile::remove(target);
        QVERIFY(QFile::link(other, target));
    } else if (why == QLatin1String("missing source")) {
        // Only the path handed to the copy is wrong; the real source stays and is still compared
        // afterwards.
        from = source + QStringLiteral(".none");
    } else {
        // The "old-" file is no longer the target but stays in the folder, so the count at the end
        // holds for this row too.
        target = source;
    }
    // Taken after the set-up, since the branches change what is at target. In the link row this
    // reads through the link and gives "linked to".
    const QByteArray targetBefore = readFile(target);
    const QByteArray otherBefore = readFile(other);
    const QByteArray sourceBefore = readFile(source);
    QString error;
    QVERIFY(!Albums::copyStorageFile(from, target, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(readFile(target), targetBefore);
    // Matters most in the link row, where a copy written through the link would land in this file.
    QCOMPARE(readFile(other), otherBefore);
    QCOMPARE(readFile(source), sourceBefore);
    if (holder.isOpen())
        QVERIFY(holder.close());
    // No temporary file is left behind.
    const QStringList left
        = QDir(m_dir.path())
              .entryList({QStringLiteral("*-%1*").arg(QTest::currentDataTag())}, QDir::Files | QDir::System);
    // The three are the "src-", "old-" and "other-" files; a link counts as one, and a fourth
    // would be a leftover of the refused copy.
    QCOMPARE(left.size(), 3);
}

void TestAlbumFiles::emptyOrClosedStorageIsNotSaved()
{
    const QString empty = makeSelection(QStringLiteral("empty.lts"), 0);
    const QString target = m_dir.filePath(QStringLiteral("never.lts"));
    ThumbStorage storage;
    QString error;
    // The storage has not been opened yet; the second attempt has it open but with no records.
    // Neither may create the target.
    QVERIFY(!Albums::saveStorageCopy(storage, target, &error));
    QVERIFY(storage.open(empty));
    QVERIFY(!Albums::saveStorageCopy(storage, target, &error));
    QVERIFY(!QFileInfo::exists(target));
    QVERIFY(storage.close());
}

QTEST_GUILESS_MAIN(TestAlbumFiles)
#include "tst_albumfiles.moc"
