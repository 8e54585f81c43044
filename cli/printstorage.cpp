/*
 * Writes the contact sheet of one storage as a PDF. printStorage first parses and checks its
 * options, apart from the paper's name, then opens the storage read-only. A PagePrinter takes its
 * resolution, the saved page set-up and the chosen paper, in that order, and BuildPrintPages then
 * fills it with pages. They are drawn through a QPdfWriter into a QSaveFile, so the target file
 * changes only when the whole document is ready. A bad command line ends in ExitUsage, trouble
 * with a file or the pages in ExitFailure, with the message on err.
 */
#include "printstorage.h"

#include "cliverbs.h"
#include "scandisks.h"

#include "printing/contactsheet.h"
#include "printing/pageprinter.h"
#include "thumbs/thumbstorage.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSettings>

namespace VistelloCli
{

namespace
{
const QString programName = QStringLiteral("vistello-cli");

int usage(QTextStream &err, const QString &message)
{
    err << programName << ": " << message << '\n'
        << "Try '" << programName << " print --help' for more information." << Qt::endl;
    return ExitUsage;
}

int failure(QTextStream &err, const QString &path, const QString &reason)
{
    err << programName << ": " << path << ": " << reason << Qt::endl;
    return ExitFailure;
}

/** A whole number of at least low given to option; false with the usage message. */
bool readNumber(const QCommandLineParser &parser, const QCommandLineOption &option, int low, int *value,
                QString *message)
{
    // An absent option leaves *value alone, so whatever the caller put there serves as the
    // default.
    if (!parser.isSet(option))
        return true;
    bool ok = false;
    *value = parser.value(option).toInt(&ok);
    // toInt clears ok for text such as "12px" and for numbers too big for an int. With low at 36,
    // "35" is refused and "36" accepted.
    if (ok && *value >= low)
        return true;
    *message = QStringLiteral("--%1 takes a whole number, %2 or more").arg(option.names().constFirst()).arg(low);
    return false;
}
// A paper by its name, whatever its case ("a4", "Letter"); an invalid size for an unknown name.
QPageSize pageSizeNamed(const QString &name)
{
    // Page size ids run without gaps from 0, so counting covers them. Custom lies inside the range
    // but stands for no fixed size, and is skipped so that "custom" counts as unknown.
    for (int id = 0; id <= int(QPageSize::LastPageSize); ++id) {
        const auto pageId = QPageSize::PageSizeId(id);
        if (pageId != QPageSize::Custom && QPageSize::key(pageId).compare(name, Qt::CaseInsensitive) == 0)
            return QPageSize(pageId);
    }
    return {};
}

} // namespace

int printStorage(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes the contact sheet of a thumbnail storage file to a PDF file, laid out as the window "
                       "prints it: the page set-up (margins, unit, orientation, title font) comes from the window's "
                       "settings file unless --settings names another."));
    const QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Displays this help and exits.")};
    const QCommandLineOption pdf{QStringLiteral("pdf"), QStringLiteral("The PDF file to write."),
                                 QStringLiteral("FILE")};
    const QCommandLineOption title{QStringLiteral("title"),
                                   QStringLiteral("The page title (default: the storage file's path)."),
                                   QStringLiteral("TEXT")};
    const QCommandLineOption columns{
        QStringLiteral("columns"),
        QStringLiteral("No more columns than N, as a grid showing N columns prints (default: as many as fit)."),
        QStringLiteral("N")};
    const QCommandLineOption index{QStringLiteral("index"),
                                   QStringLiteral("Add the index listing of every thumbnail after the pages.")};
    const QCommandLineOption selectedOnly{QStringLiteral("selected-only"),
                                          QStringLiteral("Print only the thumbnails given by --select.")};
    const QCommandLineOption select{QStringLiteral("select"),
                                    QStringLiteral("The selected thumbnails: record numbers from 0, joined by commas."),
                                    QStringLiteral("LIST")};
    const QCommandLineOption thumbSize{
        QStringLiteral("thumb-size"),
        QStringLiteral("The thumbnail size shown on screen, in pixels, that the cells are made from (default 100)."),
        QStringLiteral("N")};
    const QCommandLineOption resolution{QStringLiteral("resolution"),
                                        QStringLiteral("Dots per inch of the PDF's pages (default 300)."),
                                        QStringLiteral("DPI")};
    const QCommandLineOption settingsFile{QStringLiteral("settings"),
                                          QStringLiteral("The settings file to take the page set-up from."),
                                          QStringLiteral("FILE")};
    const QCommandLineOption paper{
        QStringLiteral("paper"),
        QStringLiteral("The paper, by its name: A4, A3, A5, Letter, Legal, ... (default: the settings file's, else the "
                       "locale's)."),
        QStringLiteral("NAME")};
    parser.addOptions(
        {help, pdf, title, columns, index, selectedOnly, select, thumbSize, resolution, paper, settingsFile});
    parser.addPositionalArgument(QStringLiteral("print"), QStringLiteral("the verb"));
    parser.addPositionalArgument(QStringLiteral("STORAGE"), QStringLiteral("a thumbnail storage file"));
    // parse() only records errors, where process() would print them and end the program itself;
    // this function keeps control of the streams and the exit status.
    if (!parser.parse(arguments))
        return usage(err, parser.errorText());
    if (parser.isSet(help)) {
        out << parser.helpText();
        out.flush();
        return ExitSuccess;
    }
    const QStringList positional = parser.positionalArguments();
    // The verb itself is the first positional argument, hence 2 for one storage; the path is then
    // at index 1.
    if (positional.size() != 2)
        return usage(err, QStringLiteral("print takes exactly one STORAGE file"));
    if (!parser.isSet(pdf) || parser.value(pdf).isEmpty())
        return usage(err, QStringLiteral("print needs --pdf FILE"));
    QString message;
    ThumbPrintLook look;
    int size = 100;
    int dpi = 300;
    // 0 means no limit was given. readNumber refuses 0 from the user, so the two cases cannot be
    // confused.
    int gridColumns = 0;
    if (!readNumber(parser, thumbSize, 1, &size, &message) || !readNumber(parser, resolution, 36, &dpi, &message)
        || !readNumber(parser, columns, 1, &gridColumns, &message))
        return usage(err, message);
    QList<int> selection;
    if (parser.isSet(select)) {
        // Empty parts are dropped and spaces trimmed: "3,, 5," gives 3 and 5. Order and duplicates
        // are kept as typed.
        const QStringList numbers = parser.value(select).split(u',', Qt::SkipEmptyParts);
        for (const QString &number : numbers) {
            bool ok = false;
            const int value = number.trimmed().toInt(&ok);
            if (!ok || value < 0)
                return usage(err, QStringLiteral("--select takes record numbers from 0, joined by commas"));
            selection.append(value);
        }
    }
    if (parser.isSet(selectedOnly) && !parser.isSet(select))
        return usage(err, QStringLiteral("--selected-only needs --select LIST"));

    const QString storagePath = positional.at(1);
    ThumbStorage storage;
    if (!storage.open(storagePath, ThumbStorage::OpenMode::ReadOnly))
        return failure(err, storagePath, storage.errorString());

    PagePrinter printer;
    printer.SetResolution(dpi);
    // The window's settings file lies one level above the data folder: from "/opt/v/data" the
    // "/.." and cleanPath lead to "/opt/v/vistello.ini".
    const QString settingsPath = parser.isSet(settingsFile)
        ? parser.value(settingsFile)
        : QDir::cleanPath(defaultDataFolder() + QStringLiteral("/..")) + QStringLiteral("/vistello.ini");
    // A file named by the user must exist. The default one may be missing, in which case the
    // printer keeps the set-up it was constructed with.
    if (parser.isSet(settingsFile) && !QFileInfo(settingsPath).isFile())
        return failure(err, settingsPath, QStringLiteral("no such settings file"));
    if (QFileInfo(settingsPath).isFile()) {
        QSettings settings(settingsPath, QSettings::IniFormat);
        printer.RestoreSettings(settings);
    }
    // Applied after the saved set-up, which could otherwise put its own paper back over the one
    // asked for.
    if (parser.isSet(paper)) {
        const QPageSize named = pageSizeNamed(parser.value(paper));
        if (!named.isValid())
            return usage(err, QStringLiteral("--paper: no paper is named '%1'").arg(parser.value(paper)));
        printer.SetPageSize(named);
    }
    printer.Refresh();

    look.ThumbWidth = size;
    look.ThumbHeight = size;
    look.ColCount = gridColumns;
    StoragePrintSource source(storage, look);
    source.setSelection(selection);
    TPrintOptions options;
    options.PageTitle = parser.value(title);
    options.PrintIndex = parser.isSet(index);
    // Without --columns this is true and ColCount is 0; with --columns 4 it is false and ColCount
    // is 4.
    options.PrintMaxColumns = gridColumns == 0;
    options.PrintOnlySelected = parser.isSet(selectedOnly);
    QString error;
    if (!BuildPrintPages(source, options, printer, 96, {}, &error))
        return failure(err, storagePath, error);
    // A successful build may still hold no pages. Stopping here comes before the output file is
    // opened, so no empty PDF replaces an earlier one.
    if (printer.PageCount() == 0)
        return failure(err, storagePath, QStringLiteral("there is nothing to print"));

    const QString pdfPath = parser.value(pdf);
    // Each return before commit() drops the temporary file and leaves an existing PDF as it was.
    QSaveFile file(pdfPath);
    if (!file.open(QIODevice::WriteOnly))
        return failure(err, pdfPath, file.errorString());
    {
        // The writer points at file, so this block ends its life before commit() closes the file.
        QPdfWriter writer(&file);
        // The pages were laid out in dots of this resolution; QPdfWriter would otherwise use its
        // own default and draw them at the wrong scale.
        writer.setResolution(printer.Resolution());
        writer.setCreator(QStringLiteral("Vistello"));
        writer.setTitle(printer.PageTitle(0));
        printer.SetUpDevice(writer);
        if (printer.Print(writer) != PagePrinter::PrintResult::Printed)
            return failure(err, pdfPath, printer.errorString());
    }
    if (!file.commit())
        return failure(err, pdfPath, file.errorString());
    out << printer.PageCount() << " pages written to " << pdfPath << '\n';
    out.flush();
    return ExitSuccess;
}

} // namespace VistelloCli
