// Shows the real main window as a fresh install sees it, optionally with a
// storage file open in StorageThumbGrid1, for the screenshots of docs/:
//
//   vistello_docwindow [--english] [--size WxH] [STORAGE_FILE]
//
// The window runs on its built-in settings from an empty, read-only program
// folder and with no folder-verb folder, so it reads and writes none of the
// user's files. The storage file is opened as the window opens any storage
// file given to it.

#include "app/mainbrowser.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vistello"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Shows the Vistello main window for documentation screenshots."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("storage"),
                                 QStringLiteral("Thumbnail storage file to show in the main grid."),
                                 QStringLiteral("[STORAGE_FILE]"));
    const QCommandLineOption englishOption(QStringLiteral("english"), QStringLiteral("English texts (else French)."));
    const QCommandLineOption sizeOption(
        QStringLiteral("size"), QStringLiteral("Window size; the whole screen when not given."), QStringLiteral("WxH"));
    parser.addOptions({englishOption, sizeOption});
    parser.process(app);

    QTemporaryDir home;
    if (!home.isValid()) {
        std::fprintf(stderr, "vistello_docwindow: no temporary folder: %s\n", qPrintable(home.errorString()));
        return 1;
    }
    // The folder verb is only written into an existing data folder: name one that is not there.
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("no-share"))));

    MainBrowserEnvironment environment;
    environment.paths = ProgramPaths::inFolder(home.path(), QStringLiteral("vistello"), false);
    environment.executablePath = QDir(home.path()).filePath(QStringLiteral("vistello"));
    environment.locale = parser.isSet(englishOption) ? QLocale(QLocale::English, QLocale::UnitedKingdom)
                                                     : QLocale(QLocale::French, QLocale::France);
    TMainBrowserForm form(environment);

    QRect placement = QGuiApplication::primaryScreen()->availableGeometry();
    if (parser.isSet(sizeOption)) {
        const QStringList size = parser.value(sizeOption).split(u'x');
        const QSize wanted(size.value(0).toInt(), size.value(1).toInt());
        if (wanted.isEmpty()) {
            std::fprintf(stderr, "vistello_docwindow: bad --size\n");
            return 1;
        }
        placement.setSize(wanted);
    }
    form.show();
    form.setGeometry(placement);

    const QStringList arguments = parser.positionalArguments();
    if (!arguments.isEmpty()) {
        // Opened as a storage file is: no update, first thumbnail selected,
        // the file and its count in the status bar.
        const QString fileName = QFileInfo(arguments.first()).absoluteFilePath();
        form.OpenFolder(fileName, -1);
        if (!form.ActiveGrid()->Active()) {
            std::fprintf(stderr, "vistello_docwindow: %s: %s\n", qPrintable(fileName),
                         qPrintable(form.ActiveGrid()->errorString()));
            return 1;
        }
        form.ActiveGrid()->setFocus();
    }
    return app.exec();
}
