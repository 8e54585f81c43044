/*
 * Walks folders to make and catalogue their thumbnails, and lists the resulting catalogue.
 * scanDisks checks the folders, the data folder and the catalogue before it hands them to a
 * Browse::ScanFolders, which does the walk. A ScanHost stands between that walk and the terminal:
 * it redraws the progress line and runs Qt's events, through which a termination signal can ask
 * the scan to stop. Messages go to err and the closing counts to out. listCatalogue finds the
 * catalogue by the same path rule and only reads it.
 */
#include "scandisks.h"

#include "cliverbs.h"

#include "browse/catalogue.h"
#include "browse/cataloguetree.h"
#include "browse/scanfolders.h"
#include "platform/terminationsignals.h"
#include "thumbs/thumbmaker.h"
#include "util/kovexfiles.h"
#include "util/programpaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>

namespace VistelloCli
{
namespace
{
const QString programName = QStringLiteral("vistello-cli");

QString tr(const char *text)
{
    return QCoreApplication::translate("VistelloCli", text);
}

int failWith(QTextStream &err, const QString &path, const QString &reason)
{
    err << programName << ": " << path << ": " << reason << Qt::endl;
    return ExitFailure;
}

/** Shows the walk on a terminal and serves the events through which a termination signal arrives. */
class ScanHost : public ThumbMakerHost
{
public:
    // The timer must run before draw() first reads it. Redraws therefore begin no sooner than 100
    // ms after construction.
    ScanHost(QTextStream &err, bool progress) : m_err(err), m_progress(progress) { m_sinceDrawn.start(); }

    // The host is built before the scan, so the scan arrives later; draw() does nothing until
    // then. The pointer is not owned.
    void setScan(const Browse::ScanFolders *scan) { m_scan = scan; }
    void folderStarted(const QString &folder)
    {
        m_folder = folder;
        draw(false);
    }
    void thumbAdded(int index, const QString &fileName, const QString &dateText, bool valid) override
    {
        Q_UNUSED(index)
        Q_UNUSED(fileName)
        Q_UNUSED(dateText)
        Q_UNUSED(valid)
        draw(false);
    }
    void processEvents() override { QCoreApplication::processEvents(); }
    void showError(const QString &text) override
    {
        // Without this the message would run on from the progress text on the same line.
        endProgressLine();
        m_err << programName << ": " << text << Qt::endl;
    }
    void endProgressLine()
    {
        if (m_lineOpen) {
            m_err << '\n';
            m_err.flush();
            m_lineOpen = false;
        }
    }

private:
    void draw(bool force)
    {
        // At most ten redraws a second: a terminal is slower than the walk.
        if (!m_progress || !m_scan || (!force && m_sinceDrawn.elapsed() < 100))
            return;
        m_sinceDrawn.restart();
        // \r goes back to the line's start and \x1b[K erases it, so a shorter text leaves nothing
        // of a longer one. The last 60 characters of the folder are shown, as the end of a path
        // tells more.
        m_err << "\r\x1b[K" << m_scan->foldersScanned() << ' ' << tr("folders") << ", " << m_scan->thumbnailsMade()
              << ' ' << tr("thumbnails made") << ": " << m_folder.right(60);
        m_err.flush();
        m_lineOpen = true;
    }

    QTextStream &m_err;
    const bool m_progress;
    const Browse::ScanFolders *m_scan = nullptr;
    QElapsedTimer m_sinceDrawn;
    QString m_folder;
    // True from a redraw until the line is ended; keeps endProgressLine() from writing blank
    // lines.
    bool m_lineOpen = false;
};

// Gives an absolute path with a final slash, ready for a file name to be appended. cleanPath
// removes a trailing slash, so the slash goes on last: "../cat" seen from "/home/u" becomes
// "/home/cat/".
QString resolvedDataFolder(const QString &dataFolder)
{
    const QString folder = dataFolder.isEmpty() ? defaultDataFolder() : dataFolder;
    return Browse::withFinalSlash(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
}
} // namespace

QString defaultDataFolder()
{
    const QString executable = QCoreApplication::applicationDirPath() + QStringLiteral("/vistello");
    return ProgramPaths::resolve(executable, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
                                 [](const QString &folder) { return KovexFiles::IsDirWritable(folder); })
        .dataFolder;
}

QString driveTypeWord(int driveType)
{
    // Indexed by the drive type number, so the order matters: 3 gives "fixed", while -1 and 7 fall
    // outside and give "unknown".
    static const char *const words[] = {"unknown", "noroot", "removable", "fixed", "network", "cdrom", "ramdisk"};
    return driveType >= 0 && driveType < int(std::size(words)) ? QString::fromLatin1(words[driveType])
                                                               : QStringLiteral("unknown");
}

int scanDisks(const ScanOptions &options, QTextStream &out, QTextStream &err)
{
    QStringList folders;
    // One missing folder ends the command before the walk begins, even when the others exist.
    for (const QString &path : options.folders) {
        const QFileInfo info(path);
        if (!info.isDir())
            return failWith(err, path, tr("no such folder"));
        folders.append(QDir::cleanPath(info.absoluteFilePath()));
    }

    // Nothing is made before the catalogue is known to be usable: storages
    // made in the data folder without their entries would be lost.
    const QString dataFolder = resolvedDataFolder(options.dataFolder);
    if (!QDir().mkpath(dataFolder) || !KovexFiles::IsDirWritable(dataFolder))
        return failWith(err, dataFolder, tr("the data folder does not accept new files"));
    const QString catalogueFile = dataFolder + Browse::Catalogue::FileName;
    Browse::Catalogue catalogue;
    QString error;
    if (!catalogue.load(catalogueFile, &error)) {
        // The catalogue's message names its file.
        err << programName << ": " << error << Qt::endl;
        return ExitFailure;
    }

    ThumbMakingOptions making = options.making;

    ScanHost host(err, options.progress);
    Browse::ScanFolders scan(folders, catalogue, dataFolder);
    host.setScan(&scan);
    scan.setMakingOptions(making);
    // host and catalogue are declared before scan and so outlive it, as the pointer and the
    // captured reference below require.
    scan.setHost(&host);
    scan.setCatalogueFile(catalogueFile);
    scan.setFolderStarted([&host](const QString &folder) { host.folderStarted(folder); });
    TerminationSignals termination;
    // termination is declared after scan and destroyed first, so this lambda cannot be called on a
    // scan that is gone.
    QObject::connect(&termination, &TerminationSignals::terminationRequested, [&scan](int) { scan.requestStop(); });

    const bool saved = scan.run();
    host.endProgressLine();
    for (const QString &notice : scan.notices())
        err << programName << ": " << notice << '\n';
    for (const QString &failure : scan.failures())
        err << programName << ": " << failure << '\n';
    err.flush();
    out << scan.foldersScanned() << ' ' << tr("folders scanned") << ", " << scan.filesFound() << ' ' << tr("found");
    if (scan.filesLeftOut() > 0)
        out << ", " << scan.filesLeftOut() << ' ' << tr("left out");
    if (!scan.failures().isEmpty())
        out << ", " << scan.failures().size() << ' ' << tr("failed");
    if (scan.stopped())
        out << "; " << tr("stopped, what was made is kept");
    out << Qt::endl;
    // Reported after the counts, so these appear even when run() ends in an error.
    if (!saved) {
        err << programName << ": " << scan.errorString() << Qt::endl;
        return ExitFailure;
    }
    return scan.stopped() || !scan.failures().isEmpty() ? ExitFailure : ExitSuccess;
}

int listCatalogue(const QString &dataFolder, QTextStream &out, QTextStream &err)
{
    const QString catalogueFile = resolvedDataFolder(dataFolder) + Browse::Catalogue::FileName;
    Browse::Catalogue catalogue;
    QString error;
    if (!catalogue.load(catalogueFile, &error)) {
        // The catalogue's message names its file.
        err << programName << ": " << error << Qt::endl;
        return ExitFailure;
    }
    const QList<Browse::CatalogueDisk> disks = Browse::catalogueTreeDisks(catalogue);
    for (const Browse::CatalogueDisk &disk : disks) {
        out << driveTypeWord(disk.driveType) << '\t' << disk.diskSerial << '\t' << disk.volumeName << '\n';
        // The entries are positions in catalogue, which must stay as loaded while they are used.
        for (const int index : disk.entries) {
            const Browse::CatalogueEntry entry = catalogue.entry(index);
            out << "  " << entry.folder << '\t' << entry.storageName << '\t' << entry.volumeName << '\t'
                << driveTypeWord(entry.driveTypeNumber()) << '\t' << entry.diskSerial << '\n';
        }
    }
    out.flush();
    return ExitSuccess;
}

} // namespace VistelloCli
