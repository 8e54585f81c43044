#pragma once

#include "browse/catalogue.h"
#include "browse/folderplacement.h"
#include "browse/scanwalk.h"
#include "thumbs/thumbmaker.h"

#include <QString>
#include <QStringList>

#include <functional>

/**
 * A whole disk scan without a window: the steps of the scan command, for
 * vistello-cli and the benchmark, and for the window with its own grid in
 * place of the opener.
 */
namespace Browse
{

class ScanSyncs;

/**
 * Whether opening folder (with one final "/") during a scan could find or
 * make any record: it holds image files, its own storage or a change
 * marker. Without image files the grid stays closed whatever the plan, so
 * a scan passes the other folders over without planning them, and their
 * disk (two volume lookups) is not asked: most folders of a disk hold no
 * pictures.
 */
bool folderMayHoldThumbnails(const QString &folder);

/**
 * Walks the start folders (ScanWalk) and opens every folder that
 * folderMayHoldThumbnails() as a plain folder with BatchUpdate set: planOpenFolder(), the opener (by default
 * openPlannedStorage()), finishOpenFolder(). A folder that holds images gets
 * its storage (in the folder on a fixed disk, in the data folder otherwise)
 * and its catalogue entry; a folder already catalogued is updated; a folder
 * without images gets nothing. The counts are the end box's: every folder
 * visited, and the records of every storage opened, old ones included.
 *
 * requestStop() (Escape) ends the walk: the current folder stops after its
 * current thumbnail, keeps what it made and is catalogued, and no later
 * folder is opened. requestSkip() (keypad minus) ends only the current
 * folder's thumbnails. Both may be called from the host's processEvents().
 *
 * With several worker threads the scan keeps one thumbnail pipeline for
 * its whole walk, shared with every opening (SharedThumbnailPipeline): it
 * looks ahead of the folder being opened and announces the image files of
 * the folders that look new (no storage, no change marker, no catalogue
 * entry), so their thumbnails are made while the current folder is stored.
 * The storages and entries made are those of one folder at a time; a guess
 * that proves wrong only costs the work done ahead.
 *
 * With a catalogue file set, the catalogue is written when it changed and
 * saveDelay() has passed since it was last written (or saveInterval()
 * folders were opened, when set), and once more at the end and after a
 * stop, so a killed scan loses the entries of that time at most (their
 * storages are in place, and the next visit enters them again). A scan of
 * thousands of new folders thus writes the catalogue a few times rather
 * than once every few folders.
 *
 * The storages it makes are committed without waiting for the disk and
 * synced on threads of their own (ScanSyncs), each before the catalogue
 * that names it is written; a sync that fails is one of failures().
 */
class ScanFolders
{
public:
    /** Opens a planned storage; the window passes its grid's opening here. */
    using Opener = std::function<OpenFolderResult(const OpenFolderPlan &plan, ThumbMakerHost &host)>;

    ScanFolders(const QStringList &startFolders, Catalogue &catalogue, const QString &dataFolder);
    ScanFolders(const ScanFolders &) = delete;
    ScanFolders &operator=(const ScanFolders &) = delete;

    /** Size, format, colours and worker threads of new thumbnails: the default opener's, and the shared pipeline's. */
    void setMakingOptions(const ThumbMakingOptions &options) { m_options = options; }
    /** Sees every thumbnail and serves events; not owned; none by default. */
    void setHost(ThumbMakerHost *host) { m_outerHost = host; }
    void setOpener(const Opener &opener) { m_opener = opener; }
    /** The catalogue's file; empty (the default): the caller saves it. */
    void setCatalogueFile(const QString &fileName) { m_catalogueFile = fileName; }
    /** Milliseconds the catalogue's changes may wait before it is written (the window's scan too). */
    static constexpr int DefaultSaveDelay = 2000;
    void setSaveDelay(int milliseconds) { m_saveDelay = milliseconds; }
    int saveDelay() const { return m_saveDelay; }
    /** Folders after which the catalogue is written, whatever the time; 0 (the default): by time alone. */
    void setSaveInterval(int folders) { m_saveInterval = folders; }
    int saveInterval() const { return m_saveInterval; }
    /** Image files announced ahead of the folder being opened, at most (beyond the files of one folder). */
    static constexpr int LookAheadFiles = 256;
    /** Folders walked ahead of the one being opened, at most. */
    static constexpr int LookAheadFolders = 256;
    /**
     * Called with each folder before it is opened (the status line); a stop
     * requested from here leaves that folder unopened.
     */
    void setFolderStarted(const std::function<void(const QString &folder)> &callback) { m_folderStarted = callback; }
    /** False: a folder that has a storage opens it as it is, without an update (the default is true). */
    void setAutomaticUpdate(bool automaticUpdate) { m_automaticUpdate = automaticUpdate; }

    /**
     * Runs the walk to its end or to a stop request. False, with the reason
     * in errorString(), when the catalogue could not be written (the walk
     * stops then: storages made later would have no entry).
     */
    [[nodiscard]] bool run();

    void requestStop() { m_walk.requestStop(); }
    void requestSkip() { m_walk.requestSkip(); }
    bool stopped() const { return m_walk.stopRequested(); }

    const QStringList &startFolders() const { return m_walk.startFolders(); }
    int foldersScanned() const { return m_walk.foldersScanned(); }
    int filesFound() const { return m_walk.filesFound(); }
    const QString &lastFolderWithImages() const { return m_walk.lastFolderWithImages(); }
    /** Folders whose storage holds records after the opening. */
    int foldersWithImages() const { return m_foldersWithImages; }
    /** Thumbnails made during the scan (new and made again), "InvalidFile" records included. */
    int thumbnailsMade() const { return m_thumbnailsMade; }
    /** One line, folder + ": " + reason, per folder whose storage could not be made, opened or updated. */
    const QStringList &failures() const { return m_failures; }
    /** Image files left out of their folders' storages: names that are not valid UTF-8, links to devices. */
    int filesLeftOut() const { return m_filesLeftOut; }
    /** What the openings did to damaged storages (kept aside, salvaged), one line each. */
    const QStringList &notices() const { return m_notices; }
    QString errorString() const { return m_error; }

private:
    class Host;
    class LookAhead;

    bool saveCatalogue();
    void waitForSyncs();

    ScanWalk m_walk;
    Catalogue &m_catalogue;
    const QString m_dataFolder;
    ThumbMakingOptions m_options;
    ThumbMakerHost *m_outerHost = nullptr;
    Opener m_opener;
    QString m_catalogueFile;
    int m_saveDelay = DefaultSaveDelay;
    int m_saveInterval = 0;
    bool m_automaticUpdate = true;
    std::function<void(const QString &)> m_folderStarted;
    bool m_catalogueChanged = false;
    ScanSyncs *m_syncs = nullptr; // while run() runs
    int m_foldersWithImages = 0;
    int m_thumbnailsMade = 0;
    QStringList m_failures;
    QStringList m_notices;
    int m_filesLeftOut = 0;
    QString m_error;
};

} // namespace Browse
