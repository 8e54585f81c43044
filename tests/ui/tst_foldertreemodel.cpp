#include "ui/foldertreemodel.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFileSystemModel>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

// The folder tree's entries (home, the volumes, "/") over one folder model:
// every folder reachable from each entry that holds it, changes seen in
// every place, and a path found under its nearest entry.
class TestFolderTreeModel : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString folder(const QString &relative) const { return QDir::cleanPath(m_dir.filePath(relative)); }

    // The row of child named name under parent, once the model has read parent.
    static QModelIndex childNamed(FolderTreeModel &model, const QModelIndex &parent, const QString &name)
    {
        if (model.canFetchMore(parent))
            model.fetchMore(parent);
        for (int row = 0; row < model.rowCount(parent); ++row) {
            const QModelIndex child = model.index(row, 0, parent);
            if (child.data().toString() == name)
                return child;
        }
        return QModelIndex();
    }

    // The row of path reached from entry, one folder at a time as the user opens them.
    static QModelIndex walk(FolderTreeModel &model, int entry, const QString &from, const QString &path)
    {
        QModelIndex at = model.index(entry, 0);
        const QStringList parts = QDir(from).relativeFilePath(path).split(u'/', Qt::SkipEmptyParts);
        for (const QString &part : parts) {
            if (!at.isValid())
                return at;
            QModelIndex next;
            if (!QTest::qWaitFor([&] { return (next = childNamed(model, at, part)).isValid(); }, 10000))
                return QModelIndex();
            at = next;
        }
        return at;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        for (const char *path : {"home/Pictures/2026", "home/Documents", "usb/DCIM"})
            QVERIFY(QDir().mkpath(m_dir.filePath(QLatin1String(path))));
    }

    void entriesAndPaths()
    {
        FolderTreeModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The temporary folder stands for "/": the tester reads every folder the model holds.
        const QString top = folder(QStringLiteral("."));
        model.setRoots({folder("home"), folder("usb"), folder("gone"), top});
        // A folder that does not exist is no entry.
        QCOMPARE(model.roots(), QStringList({folder("home"), folder("usb"), top}));
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.index(0, 0).data().toString(), folder("home"));
        QCOMPARE(model.index(2, 0).data().toString(), top);
        QCOMPARE(model.filePath(model.index(1, 0)), folder("usb"));

        // The same folder under its own entry and under "/": one path, two places.
        const QModelIndex underHome = walk(model, 0, folder("home"), folder("home/Pictures/2026"));
        QVERIFY(underHome.isValid());
        const QModelIndex underRoot = walk(model, 2, top, folder("home/Pictures/2026"));
        QVERIFY(underRoot.isValid());
        QVERIFY(underHome != underRoot);
        QCOMPARE(model.filePath(underHome), folder("home/Pictures/2026"));
        QCOMPARE(model.filePath(underRoot), folder("home/Pictures/2026"));
        QCOMPARE(model.filePath(underRoot.parent()), folder("home/Pictures"));
        QVERIFY(!model.index(0, 0).parent().isValid());

        // A path is found under the nearest entry.
        const QModelIndex found = model.index(folder("home/Pictures/2026"));
        QCOMPARE(found, underHome);
        QModelIndex entry = found;
        while (entry.parent().isValid())
            entry = entry.parent();
        QCOMPARE(entry.row(), 0);
        QModelIndex usbTop = model.index(folder("usb/DCIM"));
        while (usbTop.parent().isValid())
            usbTop = usbTop.parent();
        QCOMPARE(usbTop.row(), 1);
        QCOMPARE(model.index(folder("home")), model.index(0, 0));
        QVERIFY(!model.index(QString()).isValid());
    }

    // A folder made on disk appears under every entry that holds it; the
    // rows shown in a view stay right (the tester checks every signal).
    void changesReachEveryPlace()
    {
        FolderTreeModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QString top = folder(QStringLiteral("."));
        model.setRoots({folder("home"), top});
        QTreeView view;
        view.setModel(&model);
        const QModelIndex underHome = walk(model, 0, folder("home"), folder("home/Pictures"));
        const QModelIndex underRoot = walk(model, 1, top, folder("home/Pictures"));
        QVERIFY(underHome.isValid() && underRoot.isValid());
        view.expand(underHome);
        view.expand(underRoot);
        const QPersistentModelIndex keptHome(underHome);
        const QPersistentModelIndex keptRoot(underRoot);
        QTRY_COMPARE(model.rowCount(keptHome), 1);
        QTRY_COMPARE(model.rowCount(keptRoot), 1);

        QVERIFY(QDir().mkpath(folder("home/Pictures/0-first")));
        QVERIFY(QDir().mkpath(folder("home/Pictures/zz-last")));
        QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(keptHome), 3, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(keptRoot), 3, 10000);
        QVERIFY(childNamed(model, keptHome, QStringLiteral("0-first")).isValid());
        QVERIFY(childNamed(model, keptRoot, QStringLiteral("zz-last")).isValid());
        QCOMPARE(model.filePath(keptHome), folder("home/Pictures"));
        QCOMPARE(model.filePath(keptRoot), folder("home/Pictures"));

        QVERIFY(QDir(folder("home/Pictures/0-first")).removeRecursively());
        QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(keptHome), 2, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(keptRoot), 2, 10000);
        QCOMPARE(model.filePath(keptRoot), folder("home/Pictures"));
    }

    // A folder's name edited in the tree renames it on disk.
    void renameInPlace()
    {
        QVERIFY(QDir().mkpath(folder("home/Nouveau dossier")));
        FolderTreeModel model;
        model.setRoots({folder("home"), folder(QStringLiteral("."))});
        const QModelIndex made = walk(model, 0, folder("home"), folder("home/Nouveau dossier"));
        QVERIFY(made.isValid());
        QVERIFY(!(model.flags(made) & Qt::ItemIsEditable));
        model.setReadOnly(false);
        QVERIFY(model.flags(made) & Qt::ItemIsEditable);
        QVERIFY(model.setData(made, QStringLiteral("Vacances")));
        QVERIFY(QFileInfo(folder("home/Vacances")).isDir());
        QVERIFY(!QFileInfo::exists(folder("home/Nouveau dossier")));
    }

    // The desktop's entries: home first, "/" last, no system file system between.
    void defaultEntries()
    {
        const QStringList roots = FolderTreeModel::defaultRoots();
        QVERIFY(roots.size() >= 2);
        QCOMPARE(roots.first(), QDir::cleanPath(QDir::homePath()));
        QCOMPARE(roots.last(), QStringLiteral("/"));
        for (const QString &root : roots.mid(1, roots.size() - 2)) {
            QVERIFY2(root.startsWith(QStringLiteral("/media/")) || root.startsWith(QStringLiteral("/run/media/"))
                         || root.startsWith(roots.first() + u'/'),
                     qPrintable(root));
            QVERIFY2(QStorageInfo(root).fileSystemType() != "tmpfs", qPrintable(root));
        }
    }
};

QTEST_MAIN(TestFolderTreeModel)
#include "tst_foldertreemodel.moc"
