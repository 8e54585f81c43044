/*
 * Checks how a report's lines are saved with a backup, read back, tested for write protection and
 * printed. The saving tests work on real files in temporary folders and compare raw bytes, so line
 * ends and the moment a backup appears are pinned down too. Printing is checked from outside: the
 * lines go to a PDF, whose text and page count are then read with the poppler tools when these are
 * installed.
 */
#include "batch/reporttext.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace ReportText;

namespace
{
QByteArray bytesOf(const QString &fileName)
{
    // A file that cannot be opened gives empty bytes, so a missing file fails the comparisons
    // below, which all expect some text.
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

/** Saving, reading and printing the report's text. */
class tst_ReportText : public QObject
{
    Q_OBJECT

private slots:
    void backupNames_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("backup");
        QTest::newRow("txt") << "/d/list.txt"
                             << "/d/list.BAK";
        QTest::newRow("no extension") << "/d/list"
                                      << "/d/list.BAK";
        QTest::newRow("two dots") << "/d/a.b.txt"
                                  << "/d/a.b.BAK";
        // The dot belongs to the folder, not to the file name, so .BAK is appended to the whole
        // path instead of replacing everything after "/d".
        QTest::newRow("dot folder") << "/d.x/list"
                                    << "/d.x/list.BAK";
        QTest::newRow("itself") << "/d/list.BAK"
                                << "/d/list.BAK";
    }
    void backupNames()
    {
        QFETCH(QString, file);
        QFETCH(QString, backup);
        QCOMPARE(backupName(file), backup);
    }

    // A second save keeps the previous content under the .BAK name.
    void secondSaveKeepsBackup()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("errors.txt");
        QVERIFY(saveLines(file, {"first", "text"}));
        QVERIFY(!QFile::exists(dir.filePath("errors.BAK")));
        QVERIFY(saveLines(file, {"second"}));
        // Every line ends with a line feed, the last one included, and reading back must not turn
        // that final one into a third, empty line.
        QCOMPARE(bytesOf(dir.filePath("errors.BAK")), QByteArray("first\ntext\n"));
        QCOMPARE(bytesOf(file), QByteArray("second\n"));
        QStringList lines;
        QVERIFY(readLines(dir.filePath("errors.BAK"), &lines));
        QCOMPARE(lines, (QStringList{"first", "text"}));
    }

    // A file whose backup name is its own is saved over, never deleted.
    void backupOfItselfIsSkipped()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("old.BAK");
        QVERIFY(saveLines(file, {"one"}));
        QVERIFY(saveLines(file, {"two"}));
        QCOMPARE(bytesOf(file), QByteArray("two\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"old.BAK"});
    }

    // A write that cannot happen leaves the file and its backup as they were.
    void failedSaveKeepsTheFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("keep.txt");
        QVERIFY(saveLines(file, {"kept"}));
        // The second save creates keep.BAK, so that the failed saves below have both a file and a
        // backup they could spoil.
        QVERIFY(saveLines(file, {"kept too"}));
        // A folder in the way of the temporary file's rename.
        QVERIFY(QDir(dir.path()).mkdir("sub.txt"));
        QString error;
        QVERIFY(!saveLines(dir.filePath("sub.txt"), {"x"}, &error));
        QVERIFY(!error.isEmpty());
        // Here the parent folder does not exist, so the save fails at an earlier point than with
        // the folder in the way above.
        QVERIFY(!saveLines(dir.filePath("missing/folder.txt"), {"x"}, &error));
        QCOMPARE(bytesOf(file), QByteArray("kept too\n"));
        QCOMPARE(bytesOf(dir.filePath("keep.BAK")), QByteArray("kept\n"));
    }

    void readOnlyFiles()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("ro.txt");
        // A file that does not exist yet counts as writable, not as read-only.
        QVERIFY(!isFileReadOnly(file));
        QVERIFY(saveLines(file, {"x"}));
        QVERIFY(!isFileReadOnly(file));
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        QVERIFY(isFileReadOnly(file));
    }

    // Printed to PDF, the lines come out in order, one page after another.
    void printsLinesInOrder()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath("report.pdf");
        QStringList lines;
        for (int i = 1; i <= 120; ++i)
            lines.append(QStringLiteral("line %1 >> text").arg(i));
        {
            // The writer lives in its own block because its destruction completes the PDF, which
            // has to be whole before the tools below read it.
            QPdfWriter writer(pdf);
            writer.setResolution(300);
            QFont font(QStringLiteral("Arial"));
            font.setPixelSize(13);
            QVERIFY(printLines(&writer, lines, font));
        }
        // The skip comes after printing, so the result of printLines is checked even on a machine
        // without the tools.
        if (QStandardPaths::findExecutable("pdftotext").isEmpty()
            || QStandardPaths::findExecutable("pdfinfo").isEmpty())
            QSKIP("poppler-utils is not installed");
        QProcess text;
        text.start("pdftotext", {"-layout", pdf, "-"});
        QVERIFY(text.waitForFinished());
        const QString out = QString::fromUtf8(text.readAllStandardOutput());
        int position = 0;
        for (const QString &line : lines) {
            const int found = out.indexOf(line, position);
            QVERIFY2(found >= 0, qPrintable(line));
            position = found + line.size();
        }
        QProcess info;
        info.start("pdfinfo", {pdf});
        QVERIFY(info.waitForFinished());
        const QByteArray infoText = info.readAllStandardOutput();
        // The spaces reproduce pdfinfo's column layout. Only a single page is refused; the exact
        // count may vary with the font and the page.
        QVERIFY2(!infoText.contains("Pages:           1\n"), infoText.constData());
    }
};

// Laying out fonts for the PDF needs a GUI application object, so the guiless main of the other
// tests would not do here.
QTEST_MAIN(tst_ReportText)
#include "tst_reporttext.moc"
