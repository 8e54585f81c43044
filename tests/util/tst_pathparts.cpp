/*
 * Checks that a path is cut just after its last slash: the folder part keeps that slash and the
 * file name is what follows. Each table row is run through both functions, and the two results are
 * also joined again, so no character may be lost, added or normalised.
 */
#include "util/pathparts.h"

#include <QTest>

class TestPathParts : public QObject
{
    Q_OBJECT

private slots:
    void parts_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("file in a folder") << "/photos/2024/a.jpg"
                                          << "/photos/2024/"
                                          << "a.jpg";
        QTest::newRow("file at the root") << "/a.jpg"
                                          << "/"
                                          << "a.jpg";
        // Without a slash the folder is empty, not ".", otherwise the parts would no longer join
        // to "a.jpg".
        QTest::newRow("bare name") << "a.jpg"
                                   << ""
                                   << "a.jpg";
        // With nothing after the last slash, the whole path is the folder and the name is empty.
        QTest::newRow("folder with its final slash") << "/photos/"
                                                     << "/photos/"
                                                     << "";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
        QTest::newRow("dots and spaces stay") << "/a b/c.d.e"
                                              << "/a b/"
                                              << "c.d.e";
    }

    // The folder and the file name put back together give the path again.
    void parts()
    {
        QFETCH(QString, path);
        QFETCH(QString, folder);
        QFETCH(QString, fileName);
        QCOMPARE(PathParts::folderPart(path), folder);
        QCOMPARE(PathParts::fileNamePart(path), fileName);
        // Holds for any row added later, even one whose expected columns are wrong in a matching
        // way.
        QCOMPARE(PathParts::folderPart(path) + PathParts::fileNamePart(path), path);
    }
};

QTEST_GUILESS_MAIN(TestPathParts)
#include "tst_pathparts.moc"
