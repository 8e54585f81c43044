#include "app/listfiles.h"

#include "browse/catalogue.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace
{

QByteArray readAll(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestListFiles : public QObject
{
    Q_OBJECT

private slots:
    // The lists come back sorted without regard to case, whatever line ends
    // and encoding the files were written with; missing files give empty lists.
    void loadSortsAndDecodes()
    {
        QTemporaryDir folder;
        QVERIFY(writeAll(folder.filePath(ListFiles::CatalogueFileName),
                         "/photos/z/|ZZBrwse.ltb|DATA|3|0A1B2C3D||False\r\n"
                         "/photos/B/|ZZBrwse.ltb|DATA|3|0A1B2C3D||False\r\n"
                         "/photos/a/|ZZBrwse.ltb|DATA|3|0A1B2C3D||False\r\n"));
        // Written by an older Windows copy: Windows-1252, bare LF.
        QVERIFY(writeAll(folder.filePath(ListFiles::KeywordsFileName), "\xe9t\xe9\nmer\nArbre\n"));

        ListFiles lists;
        lists.load(folder.path());
        QCOMPARE(lists.StrHolderPaths.lines(),
                 QStringList({"/photos/a/|ZZBrwse.ltb|DATA|3|0A1B2C3D||False",
                              "/photos/B/|ZZBrwse.ltb|DATA|3|0A1B2C3D||False",
                              "/photos/z/|ZZBrwse.ltb|DATA|3|0A1B2C3D||False"}));
        QCOMPARE(lists.StrHolderKeyword(),
                 QStringList({QStringLiteral("Arbre"), QStringLiteral("mer"), QString::fromUtf8("été")}));
        QVERIFY(lists.StrHolderCategory().isEmpty());
    }

    // Saving creates the data folder with its parents and writes UTF-8 with
    // CR LF after every line; an empty list gives an empty file.
    void saveCreatesFolderAndWritesCrLf()
    {
        QTemporaryDir root;
        const QString dataFolder = root.filePath(QStringLiteral("prog/Data/"));
        ListFiles lists;
        lists.StrHolderPaths.addEntry(
            Browse::CatalogueEntry::fromLine(QStringLiteral("/b/|ZZBrwse.ltb|V|3|00000001||False")));
        lists.StrHolderPaths.addEntry(
            Browse::CatalogueEntry::fromLine(QStringLiteral("/a/|ZZBrwse.ltb|V|3|00000001||False")));
        QCOMPARE(lists.Tags.add(Catalogue::TagKind::Category, QString::fromUtf8("Forêt")), Catalogue::EntryStatus::Ok);
        QVERIFY(lists.save(dataFolder));
        QCOMPARE(readAll(dataFolder + ListFiles::CatalogueFileName),
                 QByteArray("/a/|ZZBrwse.ltb|V|3|00000001||False\r\n/b/|ZZBrwse.ltb|V|3|00000001||False\r\n"));
        QCOMPARE(readAll(dataFolder + ListFiles::CategoriesFileName), QByteArray("For\xc3\xaat\r\n"));
        QVERIFY(QFile::exists(dataFolder + ListFiles::KeywordsFileName));
        QCOMPARE(readAll(dataFolder + ListFiles::KeywordsFileName), QByteArray());

        ListFiles again;
        again.load(dataFolder);
        QCOMPARE(again.StrHolderPaths.lines(), lists.StrHolderPaths.lines());
        QCOMPARE(again.StrHolderCategory(), lists.StrHolderCategory());
    }

    // When the data folder cannot be created (a file is in the way), nothing
    // is written and the failure is reported.
    void saveFailsWhenTheFolderCannotBeMade()
    {
        QTemporaryDir root;
        QVERIFY(writeAll(root.filePath(QStringLiteral("Data")), "not a folder"));
        ListFiles lists;
        lists.Tags.add(Catalogue::TagKind::Keyword, QStringLiteral("mer"));
        QString error;
        QVERIFY(!lists.save(root.filePath(QStringLiteral("Data/")), &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(readAll(root.filePath(QStringLiteral("Data"))), QByteArray("not a folder"));
    }
};

QTEST_GUILESS_MAIN(TestListFiles)
#include "tst_listfiles.moc"
