// The folder commands without the tree: new folder, clipboard, paste, delete.

#include "fileops/folderverbs.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace FileOps;

namespace
{

// Tests the folder commands on temporary folders and on clipboard data built in memory, with no
// window and no system clipboard. writeFile makes the parent folders a file needs before writing
// it, and returns false if a step fails. A command then runs, given a host for its questions where
// it takes one, and tree lists what is on disk, so a single comparison shows entries missing as
// well as entries too many. initTestCase points the trash into m_dataHome before a test can use
// it.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly)
        && file.write(bytes) == bytes.size();
}

/** Every entry under folder, relative, sorted. */
QStringList tree(const QString &folder)
{
    QStringList entries;
    // Hidden entries have to be asked for, or a lost ".hidden" would go unnoticed. The iterator
    // promises no order, hence the sort below.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        entries.append(QDir(folder).relativeFilePath(it.next()));
    entries.sort();
    return entries;
}

} // namespace

class TestFolderVerbs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void newFolderTakesAFreeName();
    void clipboardRoundTrip_data();
    void clipboardRoundTrip();
    void pastesFoldersWhole_data();
    void pastesFoldersWhole();
    void aFolderCannotGoIntoItself();
    void deletesAFolderToTheTrash();

private:
    QTemporaryDir m_dataHome;
};

void TestFolderVerbs::initTestCase()
{
    // The trash lies under XDG_DATA_HOME, so this keeps deleted folders out of the user's own
    // trash and lets the last test find them.
    qputenv("XDG_DATA_HOME", m_dataHome.path().toLocal8Bit());
}

void TestFolderVerbs::newFolderTakesAFreeName()
{
    QTemporaryDir dir;
    const QString base = QStringLiteral("Nouveau dossier");
    QCOMPARE(FolderVerbs::createNewFolder(dir.path(), base), dir.filePath(base));
    // The plain name is now a folder and "(2)" a file, so the next free name is "(3)": numbering
    // starts at 2 and files count as well as folders.
    QVERIFY(writeFile(dir.filePath(QStringLiteral("Nouveau dossier (2)")), "a file takes the name too"));
    QCOMPARE(FolderVerbs::createNewFolder(dir.path(), base), dir.filePath(QStringLiteral("Nouveau dossier (3)")));
    QString error;
    // A missing parent is not created: the returned path is empty and the error text is filled in.
    QVERIFY(FolderVerbs::createNewFolder(dir.filePath(QStringLiteral("absent")), base, &error).isEmpty());
    QVERIFY(!error.isEmpty());
}

void TestFolderVerbs::clipboardRoundTrip_data()
{
    QTest::addColumn<bool>("cut");
    QTest::newRow("copy") << false;
    QTest::newRow("cut") << true;
}

void TestFolderVerbs::clipboardRoundTrip()
{
    QFETCH(bool, cut);
    // An accent, a space and a semicolon are characters that encoding or splitting could damage.
    // The files need not exist, as only their paths travel.
    const QStringList paths{QStringLiteral("/tmp/été 2020"), QStringLiteral("/tmp/a;b")};
    // The unique_ptr takes ownership of the data the call returns.
    const std::unique_ptr<QMimeData> data(FolderVerbs::clipboardData(paths, cut));
    QCOMPARE(data->urls().size(), 2);
    // The first line of GNOME's format is the action and the file URLs follow it, one to a line.
    QCOMPARE(QString::fromUtf8(data->data(QStringLiteral("x-special/gnome-copied-files")).split('\n').value(0)),
             cut ? QStringLiteral("cut") : QStringLiteral("copy"));
    const FolderVerbs::ClipboardFiles files = FolderVerbs::clipboardFiles(data.get());
    QCOMPARE(files.paths, paths);
    QCOMPARE(files.cut, cut);

    // What another file manager puts there, with GNOME's list alone.
    QMimeData other;
    other.setData(QStringLiteral("x-special/gnome-copied-files"),
                  QByteArray(cut ? "cut" : "copy") + "\nfile:///tmp/%C3%A9t%C3%A9%202020");
    // No URL list was set here, so the path can come only from GNOME's lines, with %C3%A9 decoded
    // to é and %20 to a space.
    QCOMPARE(FolderVerbs::clipboardFiles(&other).paths, QStringList({QStringLiteral("/tmp/été 2020")}));
    QCOMPARE(FolderVerbs::clipboardFiles(&other).cut, cut);
}

void TestFolderVerbs::pastesFoldersWhole_data()
{
    QTest::addColumn<bool>("cut");
    QTest::newRow("copied") << false;
    QTest::newRow("cut") << true;
}

void TestFolderVerbs::pastesFoldersWhole()
{
    QFETCH(bool, cut);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("Vacances"));
    QVERIFY(writeFile(source + "/a.jpg", "a"));
    QVERIFY(writeFile(source + "/Plage/b.jpg", "b"));
    // A subfolder and a hidden file show whether the folder is taken whole, and not just its
    // visible files.
    QVERIFY(writeFile(source + "/.hidden", "h"));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("to/Vacances")))); // the name is taken
    QVERIFY(writeFile(dir.filePath(QStringLiteral("single.jpg")), "s"));

    class KeepBoth : public FileOperationHost
    {
        ConflictChoice askConflict(const QString &, const QString &, bool *forAll) override
        {
            *forAll = false;
            return ConflictChoice::KeepBoth;
        }
    } host;
    const FileOperationResult result
        = FolderVerbs::paste({{source, dir.filePath(QStringLiteral("single.jpg"))}, cut}, dir.filePath("to"), host);
    // The count is of the two pasted entries, not of the three files inside the folder.
    QCOMPARE(result.count(FileStatus::Done), 2);
    // The folder already there stays empty and nothing is merged into it; single.jpg had no
    // conflict and keeps its name. Sorting goes by character code, so ".hidden" comes before
    // "Plage" and "Plage" before "a.jpg".
    QCOMPARE(tree(dir.filePath(QStringLiteral("to"))),
             QStringList({"Vacances", "Vacances (2)", "Vacances (2)/.hidden", "Vacances (2)/Plage",
                          "Vacances (2)/Plage/b.jpg", "Vacances (2)/a.jpg", "single.jpg"}));
    // Both sources must be gone after a cut and still be there after a copy.
    QCOMPARE(QFileInfo::exists(source), !cut);
    QCOMPARE(QFileInfo::exists(dir.filePath(QStringLiteral("single.jpg"))), !cut);
}

void TestFolderVerbs::aFolderCannotGoIntoItself()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("A"));
    QVERIFY(QDir().mkpath(source + "/B"));
    FileOperationHost host;
    // Pasting A into A/B would have the copy contain itself without end. It has to fail before
    // anything is written, which leaves B empty.
    const FileOperationResult result = FolderVerbs::paste({{source}, false}, source + "/B", host);
    QCOMPARE(result.count(FileStatus::Failed), 1);
    QCOMPARE(tree(source), QStringList({"B"}));
}

void TestFolderVerbs::deletesAFolderToTheTrash()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Old photos"));
    QVERIFY(writeFile(folder + "/a.jpg", "a"));
    FileOperationHost host;
    QCOMPARE(FolderVerbs::deleteFolder(folder, host).count(FileStatus::Done), 1);
    QVERIFY(!QFileInfo::exists(folder));
    // The folder goes to the trash as one entry, with its files still inside it.
    QVERIFY(QFileInfo::exists(m_dataHome.filePath(QStringLiteral("Trash/files/Old photos/a.jpg"))));
}

// QMimeData and QUrl need no display, so the application has no GUI.
QTEST_GUILESS_MAIN(TestFolderVerbs)
#include "tst_folderverbs.moc"
