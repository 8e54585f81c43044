#include "browse/scanfolders.h"

#include "browse/openplanned.h"
#include "browse/scansyncs.h"
#include "thumbs/storageopener.h"
#include "thumbs/thumbfolderlisting.h"
#include "thumbs/thumbpipeline.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>

#include <deque>
#include <exception>
#include <memory>
#include <optional>

namespace Browse
{

/**
 * Passes the making's calls on to the caller's host, counts the thumbnails,
 * and answers the stop question with the walk's requests as well as the
 * caller's.
 */
class ScanFolders::Host : public ThumbMakerHost
{
public:
    Host(ScanFolders &scan, ThumbMakerHost *outer) : m_scan(scan), m_outer(outer ? outer : &m_none) { }

    void makingStarted(int count) override { m_outer->makingStarted(count); }
    void setLimit(int limit) override { m_outer->setLimit(limit); }
    void setLayoutLocked(bool locked) override { m_outer->setLayoutLocked(locked); }
    bool layoutLocked() const override { return m_outer->layoutLocked(); }
    void updateLayout() override { m_outer->updateLayout(); }
    void repaint(bool immediate) override { m_outer->repaint(immediate); }
    void thumbAdded(int index, const QString &fileName, const QString &dateText, bool valid) override
    {
        ++m_scan.m_thumbnailsMade;
        m_outer->thumbAdded(index, fileName, dateText, valid);
    }
    bool deleteThumbnail(ThumbStorage &storage, int index) override { return m_outer->deleteThumbnail(storage, index); }
    void deleteThumbnails(ThumbStorage &storage, const QList<int> &indices) override
    {
        m_outer->deleteThumbnails(storage, indices);
    }
    void streamWritten(const QString &streamName) override { m_outer->streamWritten(streamName); }
    void selectThumb(int index) override { m_outer->selectThumb(index); }
    void processEvents() override { m_outer->processEvents(); }
    bool takeUserAbort() override { return m_scan.m_walk.takeAbortRequest() || m_outer->takeUserAbort(); }
    // The walk's requests are kept: a skip or stop asked while the folder was
    // being listed is meant for this folder.
    void clearUserAbort() override { m_outer->clearUserAbort(); }
    void showError(const QString &text) override { m_outer->showError(text); }

private:
    ScanFolders &m_scan;
    ThumbMakerHost m_none;
    ThumbMakerHost *m_outer;
};

/**
 * The folders the walk gives next, looked at ahead of the one being opened:
 * whether each may hold thumbnails, and for those that look new the image
 * files their storage will be made from, announced to the scan's pipeline in
 * walk order. Without a pipeline nothing is looked at ahead.
 */
class ScanFolders::LookAhead
{
public:
    LookAhead(ScanWalk &walk, const Catalogue &catalogue, ThumbnailPipeline *pipeline)
        : m_walk(walk), m_pipeline(pipeline)
    {
        if (!m_pipeline)
            return;
        for (const QString &line : catalogue.lines())
            m_catalogued.insert(withFinalSlash(CatalogueEntry::fromLine(line).folder));
        m_generation = m_pipeline->generation();
    }

    /** folder, the walk's next, becomes the current one: whether it may hold thumbnails. */
    bool take(const QString &folder)
    {
        if (!m_folders.empty() && m_folders.front().path == folder) {
            m_current = std::move(m_folders.front());
            m_folders.pop_front();
            m_files -= m_current.files.size();
            return m_current.mayHold;
        }
        m_current = Folder{folder, folderMayHoldThumbnails(folder), {}};
        return m_current.mayHold;
    }

    /** Walks ahead of the current folder, to the bounds. */
    void fill()
    {
        if (!m_pipeline)
            return;
        QString path;
        while (int(m_folders.size()) < LookAheadFolders && m_files < LookAheadFiles && m_walk.lookAhead(&path)) {
            Folder folder = look(path);
            m_pipeline->append(folder.files);
            m_files += folder.files.size();
            m_folders.push_back(std::move(folder));
        }
    }

    /**
     * The current folder was opened (or passed over): what it left of its
     * announced files goes, and when the opening dropped the announced
     * files (its plan differed), those of the folders ahead are announced again.
     */
    void currentDone()
    {
        if (!m_pipeline)
            return;
        m_pipeline->skip(m_current.files);
        m_current = Folder();
        if (m_pipeline->generation() == m_generation)
            return;
        for (const Folder &folder : m_folders)
            m_pipeline->append(folder.files);
        m_generation = m_pipeline->generation();
    }

private:
    struct Folder {
        QString path;
        bool mayHold = false;
        QStringList files; // announced
    };

    Folder look(const QString &path) const
    {
        Folder folder{path, false, {}};
        const bool storage = QFileInfo::exists(path + FolderStorageName);
        const bool marker = QFileInfo::exists(path + ChangeMarkerName);
        ThumbFolderListing::FolderListing listing = ThumbFolderListing::ListFolder(path);
        folder.mayHold = storage || marker || !listing.found.isEmpty();
        // A folder seen before is brought up to date: which files that makes is its storage's to say.
        if (!storage && !marker && !listing.files.isEmpty() && !m_catalogued.contains(path)) {
            StorageOpener::leaveOutUnusable(path, &listing);
            folder.files = listing.files;
        }
        return folder;
    }

    ScanWalk &m_walk;
    ThumbnailPipeline *m_pipeline;
    QSet<QString> m_catalogued; // the folders of the catalogue's entries when the scan began
    std::deque<Folder> m_folders;
    qsizetype m_files = 0; // announced for m_folders
    Folder m_current;
    quint64 m_generation = 0;
};

bool folderMayHoldThumbnails(const QString &folder)
{
    return QFileInfo::exists(folder + FolderStorageName) || QFileInfo::exists(folder + ChangeMarkerName)
        || !ThumbFolderListing::ListImageFiles(folder).isEmpty();
}

ScanFolders::ScanFolders(const QStringList &startFolders, Catalogue &catalogue, const QString &dataFolder)
    : m_walk(startFolders), m_catalogue(catalogue), m_dataFolder(withFinalSlash(dataFolder))
{
}

void ScanFolders::waitForSyncs()
{
    if (m_syncs)
        m_failures.append(m_syncs->waitAll());
}

bool ScanFolders::saveCatalogue()
{
    if (m_catalogueFile.isEmpty() || !m_catalogueChanged)
        return true;
    // An entry written names a storage that is on the disk.
    waitForSyncs();
    QString error;
    if (!m_catalogue.save(m_catalogueFile, &error)) {
        m_error = error;
        return false;
    }
    m_catalogueChanged = false;
    return true;
}

bool ScanFolders::run()
{
    m_error.clear();
    Host host(*this, m_outerHost);
    const ThumbMakingOptions options = m_options;
    const Opener open = m_opener ? m_opener : [&options](const OpenFolderPlan &plan, ThumbMakerHost &making) {
        return openPlannedStorage(plan, options, making);
    };
    // One pipeline for the whole walk, which every opening takes its thumbnails from.
    std::unique_ptr<ThumbnailPipeline> pipeline;
    const int jobs = options.jobs <= 0 ? ThumbnailPipeline::defaultJobs() : options.jobs;
    if (jobs > 1) {
        pipeline = std::make_unique<ThumbnailPipeline>(Imaging::ThumbnailOptions{options.thumbSizeCreation,
                                                                                 options.thumbStoreExt.toLower(),
                                                                                 options.thumb256Colors},
                                                       jobs);
    }
    std::optional<SharedThumbnailPipeline> shared;
    if (pipeline)
        shared.emplace(*pipeline);
    LookAhead ahead(m_walk, m_catalogue, pipeline.get());
    ScanSyncs syncs;
    m_syncs = &syncs;
    struct Forget {
        ScanSyncs *&syncs;
        ~Forget() { syncs = nullptr; }
    } forget{m_syncs};

    // The walk serves events between folders too, so that a stop reaches it
    // while it passes over folders without images.
    host.processEvents();
    int sinceSaved = 0;
    QElapsedTimer lastSaved;
    lastSaved.start();
    QString folder;
    while (m_walk.next(&folder)) {
        const bool mayHold = ahead.take(folder);
        ahead.fill();
        if (m_folderStarted)
            m_folderStarted(folder);
        if (m_walk.stopRequested())
            break;
        OpenFolderRequest request;
        request.path = folder;
        request.dataFolder = m_dataFolder;
        request.automaticUpdate = m_automaticUpdate;
        const OpenFolderPlan plan = mayHold ? planOpenFolder(request, m_catalogue) : OpenFolderPlan();
        if (plan.action == OpenFolderPlan::Action::Open) {
            const QStringList before = m_catalogue.lines();
            OpenFolderResult result;
            try {
                result = open(plan, host);
            } catch (const std::exception &error) {
                // As in the window: a folder that cannot be opened is passed over.
                result = OpenFolderResult();
                result.error = ThumbStorage::ErrorKind::Storage;
                result.errorString = QString::fromLocal8Bit(error.what());
            }
            if (result.error != ThumbStorage::ErrorKind::None)
                m_failures.append(folder + QStringLiteral(": ") + result.errorString);
            if (!result.notice.isEmpty())
                m_notices.append(result.notice);
            const OpenFolderOutcome outcome = finishOpenFolder(plan, result, m_catalogue, true);
            // An entry "added" again is the same line: only a real change is written.
            const int added = outcome.addedEntry;
            if (outcome.removedEntry >= 0 || m_catalogue.count() != before.size()
                || (added >= 0 && before.at(added) != m_catalogue.line(added)))
                m_catalogueChanged = true;
            m_walk.addRecords(folder, result.recordCount);
            m_filesLeftOut += result.filesLeftOut;
            if (result.recordCount > 0)
                ++m_foldersWithImages;
        }
        ahead.currentDone();
        host.processEvents();
        ++sinceSaved;
        const bool due = m_saveInterval > 0 ? sinceSaved >= m_saveInterval : lastSaved.elapsed() >= m_saveDelay;
        if (due && m_catalogueChanged) {
            sinceSaved = 0;
            lastSaved.restart();
            if (!saveCatalogue()) {
                m_walk.requestStop();
                waitForSyncs();
                return false;
            }
        }
    }
    const bool saved = saveCatalogue();
    waitForSyncs();
    return saved;
}

} // namespace Browse
