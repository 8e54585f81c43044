/*
 * Checks how settings and paths are turned into stored form and back: colours into numbers, a
 * whole settings object through an INI file, and an executable location into the program, data and
 * settings paths. The settings tests go through save and load on a file in a temporary folder,
 * then look at the same file with plain QSettings or write it by hand, so the key names and text
 * forms are pinned as well as the round trip. The path tests inject the answer to "can this folder
 * be written", so they do not depend on the rights of the account running them.
 */
#include "app/mainsettings.h"
#include "util/programpaths.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

class TestMainSettings : public QObject
{
    Q_OBJECT

private slots:
    void colourValues_data()
    {
        QTest::addColumn<quint32>("value");
        QTest::addColumn<QColor>("color");
        QTest::newRow("red is the low byte") << quint32(255) << QColor(255, 0, 0);
        QTest::newRow("blue") << quint32(0xFF0000) << QColor(0, 0, 255);
        // The number is 0xF0CAA6 with blue in the high byte: A6 is red, CA is green and F0 is
        // blue, so the QColor lists the bytes in reverse order. Its three different bytes would
        // expose any swapped pair.
        QTest::newRow("grid default F0CAA6") << quint32(15780518) << QColor(0xA6, 0xCA, 0xF0);
        QTest::newRow("white") << quint32(16777215) << QColor(255, 255, 255);
    }

    void colourValues()
    {
        QFETCH(quint32, value);
        QFETCH(QColor, color);
        // Each row is checked in both directions, so a new row needs an opaque colour and a number
        // that converts back to itself.
        QCOMPARE(ColourValue::toColor(value), color);
        QCOMPARE(ColourValue::fromColor(color), value);
    }

    // Every stored property and the placement come back as they were written,
    // under the keys other tools and older files use.
    void roundTrip()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString file = folder.filePath(QStringLiteral("vistello.ini"));

        MainBrowserSettings written;
        // The values differ from the defaults wherever defaultsAndBadValues pins one, such as a
        // width of 120 against 100 or 7 columns against 2. A property that load skipped would
        // therefore show its default and fail.
        written.gridColor = QColor(255, 0, 0);
        written.drawFrame3D = false;
        written.selColor = QColor(0, 128, 0);
        written.thumb256Colors = false;
        written.thumbWidth = 120;
        written.thumbStoreExt = QStringLiteral(".jpg");
        written.thumbSizeCreation = 160;
        written.colCount = 7;
        written.gridLineWidth = 9;
        written.thumbHeight = 121;
        written.drawTransparent = true;
        written.toolbarDisplayMode = TButtonDisplayMode::dmGlyphOnly;
        written.folderPaneVisible = false;
        written.windowDirectoryButtonVisible = true;
        written.forceNoUpdate = false;
        // The accented letter, the space and the apostrophe check that encoding and quoting in the
        // INI file leave a path intact.
        written.defaultImageEditor = QStringLiteral("/opt/Éditeur d'images/gimp");
        written.addExplorerVerb = false;
        written.placement = QRect(40, 50, 900, 700);
        written.maximized = true;
        // The length is given because the data starts with a zero byte: without it the array would
        // be built as empty. Two control bytes and five letters make 7.
        written.toolbarState = QByteArray("\x00\x01state", 7);
        QVERIFY(written.save(file));

        // Reading the file without MainBrowserSettings pins the key names. If save and load both
        // changed a key in the same way, the comparison further down would still pass, but this
        // one would fail.
        QSettings raw(file, QSettings::IniFormat);
        raw.beginGroup(QStringLiteral("TMainBrowserForm"));
        QCOMPARE(raw.value(QStringLiteral("StorageThumbGrid1.Color")).toString(), QStringLiteral("255"));
        QCOMPARE(raw.value(QStringLiteral("StorageThumbGrid1.ThumbWidth")).toInt(), 120);
        // Compared as text, since the capitalised word is part of the file format; a bool handed
        // straight to QSettings would be written in lower case.
        QCOMPARE(raw.value(QStringLiteral("StorageThumbGrid1.ForceNoUpdate")).toString(), QStringLiteral("False"));
        QCOMPARE(raw.value(QStringLiteral("ToolbarButtonExplorer.DisplayMode")).toString(),
                 QStringLiteral("dmGlyphOnly"));
        QCOMPARE(raw.value(QStringLiteral("MenuItemAddExplorer.Checked")).toString(), QStringLiteral("False"));
        raw.endGroup();

        MainBrowserSettings read;
        read.load(file);
        QCOMPARE(read.gridColor, written.gridColor);
        QCOMPARE(read.drawFrame3D, false);
        QCOMPARE(read.selColor, written.selColor);
        QCOMPARE(read.thumb256Colors, false);
        QCOMPARE(read.thumbWidth, 120);
        QCOMPARE(read.thumbStoreExt, QStringLiteral(".jpg"));
        QCOMPARE(read.thumbSizeCreation, 160);
        QCOMPARE(read.colCount, 7);
        QCOMPARE(read.gridLineWidth, 9);
        QCOMPARE(read.thumbHeight, 121);
        QCOMPARE(read.drawTransparent, true);
        QCOMPARE(read.toolbarDisplayMode, TButtonDisplayMode::dmGlyphOnly);
        QCOMPARE(read.folderPaneVisible, false);
        QCOMPARE(read.windowDirectoryButtonVisible, true);
        QCOMPARE(read.forceNoUpdate, false);
        QCOMPARE(read.defaultImageEditor, written.defaultImageEditor);
        QCOMPARE(read.addExplorerVerb, false);
        QCOMPARE(read.placement, written.placement);
        QCOMPARE(read.maximized, true);
        QCOMPARE(read.toolbarState, written.toolbarState);
    }

    // A missing file gives the defaults; a hand-edited file with values that
    // cannot be read keeps the defaults of those values only.
    void defaultsAndBadValues()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("vistello.ini"));
        MainBrowserSettings defaults;
        // Nothing has created the file yet, so this load sees no stored value at all.
        defaults.load(file);
        QCOMPARE(defaults.gridColor, QColor(0xA6, 0xCA, 0xF0));
        QCOMPARE(defaults.selColor, QColor(0, 0, 255));
        QCOMPARE(defaults.thumbWidth, 100);
        QCOMPARE(defaults.colCount, 2);
        QCOMPARE(defaults.forceNoUpdate, true);
        QCOMPARE(defaults.addExplorerVerb, true);
        QCOMPARE(defaults.toolbarDisplayMode, TButtonDisplayMode::dmBoth);
        // With no stored position the rectangle stays invalid, which is how a caller can tell "not
        // stored" from a real placement.
        QVERIFY(!defaults.placement.isValid());

        QFile ini(file);
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // One readable value, the line width of 7, sits among unreadable ones: a word for a
        // number, a negative colour, a word that is no boolean, a display mode that is not
        // accepted, and a placement whose width is 0.
        ini.write("[TMainBrowserForm]\r\n"
                  "StorageThumbGrid1.ThumbWidth=abc\r\n"
                  "StorageThumbGrid1.Color=-16777211\r\n"
                  "StorageThumbGrid1.DrawFrame3D=maybe\r\n"
                  "StorageThumbGrid1.GridLineWidth=7\r\n"
                  "ToolbarButtonExplorer.DisplayMode=dmTextOnly\r\n"
                  "Placement.Width=0\r\nPlacement.Height=500\r\n");
        // Closing flushes the text to disk; load opens the file by its path and would otherwise
        // miss what is still buffered.
        ini.close();
        MainBrowserSettings edited;
        edited.load(file);
        QCOMPARE(edited.thumbWidth, 100);
        QCOMPARE(edited.gridColor, QColor(0xA6, 0xCA, 0xF0));
        QCOMPARE(edited.drawFrame3D, true);
        // The good value survives between the bad ones, so one failed conversion must not make
        // load give up on the rest.
        QCOMPARE(edited.gridLineWidth, 7);
        QCOMPARE(edited.toolbarDisplayMode, TButtonDisplayMode::dmBoth);
        QVERIFY(!edited.placement.isValid());
    }

    // The program folder is the executable's folder when it accepts new
    // files, else the per-user folder; nothing is saved when neither does.
    void programPaths_data()
    {
        QTest::addColumn<bool>("executableFolderWritable");
        QTest::addColumn<bool>("fallbackWritable");
        QTest::addColumn<bool>("inExecutableFolder");
        QTest::addColumn<bool>("writable");
        QTest::newRow("portable") << true << true << true << true;
        QTest::newRow("installed") << false << true << false << true;
        QTest::newRow("read-only everywhere") << false << false << false << false;
    }

    void programPaths()
    {
        QFETCH(bool, executableFolderWritable);
        QFETCH(bool, fallbackWritable);
        QTemporaryDir root;
        const QString executableFolder = root.filePath(QStringLiteral("bin"));
        const QString fallback = root.filePath(QStringLiteral("home/.local/share/vistello"));
        // Only the executable's folder is made here. The fallback is left out on purpose, so that
        // its existence after resolve shows that resolve created it.
        QVERIFY(QDir().mkpath(executableFolder));

        const ProgramPaths paths = ProgramPaths::resolve(
            executableFolder + QStringLiteral("/vistello"), fallback, [&](const QString &folder) {
                // Comparing QDir objects rather than strings keeps the match working if the folder
                // is passed with a trailing slash.
                return QDir(folder) == QDir(executableFolder) ? executableFolderWritable : fallbackWritable;
            });
        QFETCH(bool, inExecutableFolder);
        // Folder paths end in a slash, which lets the data folder and the settings file be formed
        // by simply appending a name.
        const QString expectedFolder = (inExecutableFolder ? executableFolder : fallback) + QLatin1Char('/');
        QCOMPARE(paths.programFolder, expectedFolder);
        if (!inExecutableFolder)
            QVERIFY(QFileInfo(fallback).isDir());
        QTEST(paths.writable, "writable");
        QCOMPARE(paths.dataFolder, expectedFolder + QStringLiteral("Data/"));
        QCOMPARE(paths.settingsFile, expectedFolder + QStringLiteral("vistello.ini"));
    }

    // The name loses its extension before ".ini" is added, so "vistello" and "vistello.bin" share
    // one settings file. The folder may come with or without its final slash, and the result has a
    // single one either way.
    void settingsFileNameFollowsTheExecutable()
    {
        QCOMPARE(ProgramPaths::inFolder(QStringLiteral("/opt/v"), QStringLiteral("vistello"), true).settingsFile,
                 QStringLiteral("/opt/v/vistello.ini"));
        QCOMPARE(ProgramPaths::inFolder(QStringLiteral("/opt/v/"), QStringLiteral("vistello.bin"), true).settingsFile,
                 QStringLiteral("/opt/v/vistello.ini"));
    }
};

QTEST_GUILESS_MAIN(TestMainSettings)
#include "tst_mainsettings.moc"
