/*
 * Brings the thumbnail storage of one folder up to date and reports what was done. The folder is
 * listed first, then StorageOpener::open does the making and calls back into UpdateHost for
 * progress, errors and the question whether to stop. A termination signal only sets a flag in the
 * host, which the maker collects through takeUserAbort. The storage is then closed and read once
 * more for its counter, and the summary and exit status are built from the counts and the host's
 * state.
 */
#include "updatefolder.h"

#include "cliverbs.h"

#include "platform/terminationsignals.h"
#include "thumbs/storageopener.h"
#include "thumbs/thumbfolderlisting.h"
#include "thumbs/thumbmaker.h"
#include "thumbs/thumbstorage.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

namespace VistelloCli
{
namespace
{
const QString programName = QStringLiteral("vistello-cli");

QString tr(const char *text)
{
    return QCoreApplication::translate("VistelloCli", text);
}

/** Shows the work on a terminal and turns a termination signal into a stop request. */
class UpdateHost : public ThumbMakerHost
{
public:
    UpdateHost(QTextStream &err, bool progress) : m_err(err), m_progress(progress) { m_sinceDrawn.start(); }

    void makingStarted(int count) override
    {
        // Counts on from what is already done, so a second call continues the line: with 5 done
        // and 3 to come the total is 8.
        m_total = m_done + count;
        draw(QString(), true);
    }
    void thumbAdded(int index, const QString &fileName, const QString &dateText, bool valid) override
    {
        Q_UNUSED(index)
        Q_UNUSED(dateText)
        Q_UNUSED(valid)
        ++m_done;
        // The last thumbnail is drawn whatever the time limit says, so the line does not stop
        // short of the full count.
        draw(fileName, m_done == m_total);
    }
    void processEvents() override { QCoreApplication::processEvents(); }
    // A stop asked before the loop began still counts here: it came from the user of this run.
    bool takeUserAbort() override
    {
        // Hands a request over once: the flag is cleared, and m_stopped keeps the fact for the
        // summary and the exit status.
        if (!m_stopRequested)
            return false;
        m_stopRequested = false;
        m_stopped = true;
        return true;
    }
    void showError(const QString &text) override
    {
        // Ends the progress line first, or the message would be appended to it.
        endProgressLine();
        m_err << programName << ": " << text << Qt::endl;
        ++m_errors;
    }

    void requestStop() { m_stopRequested = true; }
    // Also true for a request that was never collected, such as a signal arriving after the last
    // thumbnail.
    bool stopped() const { return m_stopped || m_stopRequested; }
    int errors() const { return m_errors; }
    void endProgressLine()
    {
        // Does nothing when no line is open, so it can be called repeatedly without printing blank
        // lines.
        if (m_lineOpen) {
            m_err << '\n';
            m_err.flush();
            m_lineOpen = false;
        }
    }

private:
    void draw(const QString &fileName, bool force)
    {
        // At most ten redraws a second: a terminal is slower than the thumbnails.
        if (!m_progress || (!force && m_sinceDrawn.elapsed() < 100))
            return;
        m_sinceDrawn.restart();
        const QString name = QFileInfo(fileName).fileName();
        // Goes back to the start of the line and erases it, so a short name leaves no tail of a
        // longer one. The cut at 60 characters keeps the line short, since this erases a single
        // row.
        m_err << "\r\x1b[K" << m_done << '/' << m_total << ' ' << name.left(60);
        m_err.flush();
        m_lineOpen = true;
    }

    QTextStream &m_err;
    const bool m_progress;
    QElapsedTimer m_sinceDrawn;
    int m_total = 0;
    int m_done = 0;
    int m_errors = 0;
    bool m_lineOpen = false;
    bool m_stopRequested = false;
    bool m_stopped = false;
};

int failWith(QTextStream &err, const QString &path, const QString &reason)
{
    err << programName << ": " << path << ": " << reason << Qt::endl;
    return ExitFailure;
}
} // namespace

int updateFolder(const UpdateOptions &options, QTextStream &out, QTextStream &err)
{
    const QFileInfo folderInfo(options.folder);
    if (!folderInfo.isDir())
        return failWith(err, options.folder, tr("no such folder"));
    // cleanPath drops a trailing slash except for the root, hence the test: "/pics/" becomes
    // "/pics" and gets its slash back, "/" stays as it is. The storage name is appended without a
    // separator.
    QString folder = QDir::cleanPath(folderInfo.absoluteFilePath());
    if (!folder.endsWith(u'/'))
        folder += u'/';
    const QString storagePath = options.storage.isEmpty() ? folder + QStringLiteral("ZZBrwse.ltb")
                                                          : QFileInfo(options.storage).absoluteFilePath();

    // A copy, because options is const and the disk's details are filled in here.
    ThumbMakingOptions making = options.making;
    making.readDiskOf(folder);

    ThumbFolderListing::FolderListing listing = ThumbFolderListing::ListFolder(folder);
    // Takes the unusable files out of the listing, so the test below sees only what can be used.
    const int leftOut = StorageOpener::leaveOutUnusable(folder, &listing);
    if (listing.files.isEmpty()) {
        // As in the window: a folder without pictures gets no storage, and an old one stays as it is.
        out << folder << ": " << tr("no image files, nothing to do") << Qt::endl;
        return ExitSuccess;
    }

    UpdateHost host(err, options.progress);
    // Declared after host, so it is destroyed first and its connection cannot call a host that is
    // gone.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, [&host](int) { host.requestStop(); });

    QElapsedTimer clock;
    clock.start();
    ThumbStorage storage;
    StorageOpener::Request request;
    request.path = storagePath;
    request.folder = folder;
    request.operation
        = QFileInfo::exists(storagePath) ? TPerformOperation::poOpenUpdate : TPerformOperation::poCreateOpen;
    request.folderFiles = listing.files;
    request.folderFileDates = listing.fileDates;
    const StorageOpener::Result opened = StorageOpener::open(storage, request, host, making);
    // A damaged file kept aside or salvaged is said before the outcome.
    if (!opened.notice.isEmpty())
        err << programName << ": " << opened.notice << Qt::endl;
    // Both are read while the storage is still open.
    const int records = storage.recordCount();
    int maxNumber = storage.maxNumber();
    // The opener may have failed and left nothing open; that case is reported further down, after
    // the progress line is ended.
    if (storage.isOpen() && !storage.close())
        return failWith(err, storagePath, storage.errorString());
    // The counter printed is the one the file holds: a refresh that changed
    // nothing is not written, whatever the counter did in memory.
    if (ThumbStorage saved; saved.open(storagePath, ThumbStorage::OpenMode::ReadOnly)) {
        // If the file cannot be read again, the value from memory stands.
        maxNumber = saved.maxNumber();
        static_cast<void>(saved.close());
    }
    // The time covers opening, making, saving and the second reading.
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    host.endProgressLine();
    if (!opened.ok()) {
        // The opener's message already names the file.
        err << programName << ": " << opened.errorString << Qt::endl;
        return ExitFailure;
    }

    const ThumbMakingCounts &counts = opened.counts;
    // Kept records are not counted in the rate: 30 made in 2 s print 15.0 images/s, however many
    // were kept.
    const int made = counts.added + counts.remade;
    out << storagePath << ": " << records << " records, " << counts.added << " added, " << counts.remade
        << " made again, " << counts.kept << " kept, " << counts.removed << " removed, " << counts.invalid
        << " not readable, " << counts.empty << " empty";
    if (leftOut > 0)
        out << ", " << leftOut << " left out";
    out << "; MaxNumber=" << maxNumber << "; " << QString::number(seconds, 'f', 3) << " s, "
        << QString::number(seconds > 0 ? made / seconds : 0.0, 'f', 1) << " images/s, "
        << (making.jobs > 0 ? making.jobs : ThumbnailPipeline::defaultJobs()) << " jobs";
    if (host.stopped())
        out << "; " << tr("stopped, what was made is saved");
    out << Qt::endl;
    // A stopped run counts as a failure although its thumbnails are saved, so a script can tell
    // that the folder is incomplete.
    return host.errors() > 0 || host.stopped() ? ExitFailure : ExitSuccess;
}

} // namespace VistelloCli
