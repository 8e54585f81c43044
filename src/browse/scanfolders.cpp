#include "browse/scanfolders.h"

#include "browse/openplanned.h"
#include "thumbs/thumbfolderlisting.h"

#include <QFileInfo>

#include <exception>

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

bool folderMayHoldThumbnails(const QString &folder)
{
    return QFileInfo::exists(folder + FolderStorageName) || QFileInfo::exists(folder + ChangeMarkerName)
        || !ThumbFolderListing::ListImageFiles(folder).isEmpty();
}

ScanFolders::ScanFolders(const QStringList &startFolders, Catalogue &catalogue, const QString &dataFolder)
    : m_walk(startFolders), m_catalogue(catalogue), m_dataFolder(withFinalSlash(dataFolder))
{
}

bool ScanFolders::saveCatalogue()
{
    if (m_catalogueFile.isEmpty() || !m_catalogueChanged)
        return true;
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
    // The walk serves events between folders too, so that a stop reaches it
    // while it passes over folders without images.
    host.processEvents();
    int sinceSaved = 0;
    QString folder;
    while (m_walk.next(&folder)) {
        if (m_folderStarted)
            m_folderStarted(folder);
        if (m_walk.stopRequested())
            break;
        OpenFolderRequest request;
        request.path = folder;
        request.dataFolder = m_dataFolder;
        request.automaticUpdate = m_automaticUpdate;
        const OpenFolderPlan plan
            = folderMayHoldThumbnails(folder) ? planOpenFolder(request, m_catalogue) : OpenFolderPlan();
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
        host.processEvents();
        if (m_saveInterval > 0 && ++sinceSaved >= m_saveInterval) {
            sinceSaved = 0;
            if (!saveCatalogue()) {
                m_walk.requestStop();
                return false;
            }
        }
    }
    return saveCatalogue();
}

} // namespace Browse
