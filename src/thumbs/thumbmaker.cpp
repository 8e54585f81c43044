#include "thumbs/thumbmaker.h"

#include "thumbs/thumbrecord.h"
#include "thumbs/thumbsort.h"
#include "thumbs/thumbstorage.h"
#include "util/pathparts.h"

#include "platform/volumes.h"
#include "util/kovexfiles.h"
#include "util/kovexstrutil.h"

#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QSet>

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

Q_LOGGING_CATEGORY(lcThumbMaker, "vistello.thumbs.making", QtInfoMsg)

namespace
{
// Unchanged records are shown in steps of this many while a refresh checks them.
constexpr int RefreshStep = 50;

QString fieldOf(const QString &line, int index)
{
    return KovexStrUtil::ExtractField(line, ThumbRecord::Separator, index);
}

QStringList userFieldsOf(const QString &line)
{
    QStringList fields;
    for (int i = 0; i < ThumbMaker::UserFieldCount; ++i)
        fields.append(fieldOf(line, ThumbRecord::Categories + i));
    return fields;
}

// The extension as written, with its dot; empty when the name has none.
QString extensionOf(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot < 0 ? QString() : fileName.mid(dot);
}

/** The date text of a "path|date" entry of a folder listing. */
QString listedDate(const QString &path, const QString &entry)
{
    return entry.startsWith(path + ThumbRecord::Separator) ? entry.mid(path.size() + 1)
                                                           : entry.mid(entry.lastIndexOf(u'|') + 1);
}

/** The serial of the mounted volume whose mount point is the longest one above path. */
QString serialOfVolumeHolding(const QList<Platform::VolumeInfo> &volumes, const QString &path)
{
    qsizetype best = -1;
    QString serial;
    for (const Platform::VolumeInfo &volume : volumes) {
        const QString &mount = volume.mountPoint;
        const bool holds = mount == QLatin1String("/")
            || (path.startsWith(mount) && (path.size() == mount.size() || path.at(mount.size()) == u'/'));
        if (holds && mount.size() > best) {
            best = mount.size();
            serial = volume.serial;
        }
    }
    return serial;
}
} // namespace

void ThumbMakingOptions::readDiskOf(const QString &folder)
{
    volumeName = KovexFiles::GetDriveInfo(folder, QStringLiteral("VolumeName"));
    driveType = KovexFiles::GetDriveInfo(folder, QStringLiteral("DriveType")).toInt();
    diskSerial = KovexFiles::GetDriveInfo(folder, QStringLiteral("DiskSerial"));
}

void ThumbMakerHost::thumbAdded(int index, const QString &fileName, const QString &dateText, bool valid)
{
    Q_UNUSED(index)
    Q_UNUSED(fileName)
    Q_UNUSED(dateText)
    Q_UNUSED(valid)
}

bool ThumbMakerHost::deleteThumbnail(ThumbStorage &storage, int index)
{
    return storage.deleteThumbnail(index);
}

void ThumbMakerHost::deleteThumbnails(ThumbStorage &storage, const QList<int> &indices)
{
    static_cast<void>(storage.deleteThumbnails(indices));
}

namespace
{
thread_local ThumbnailPipeline *sharedPipeline = nullptr;
thread_local DeferredStorageSyncs *deferredSyncs = nullptr;

/** The pipeline shared on this thread when it makes thumbnails as options asks, else null. */
ThumbnailPipeline *sharedPipelineFor(const Imaging::ThumbnailOptions &options, int jobs)
{
    ThumbnailPipeline *shared = sharedPipeline;
    if (!shared)
        return nullptr;
    const Imaging::ThumbnailOptions &its = shared->options();
    const int wanted = jobs <= 0 ? ThumbnailPipeline::defaultJobs() : jobs;
    const bool same = its.boxSize == options.boxSize && its.storeExt == options.storeExt
        && its.thumb256Colors == options.thumb256Colors && its.embeddedPreview == options.embeddedPreview
        && shared->jobs() == wanted;
    return same ? shared : nullptr;
}
} // namespace

SharedThumbnailPipeline::SharedThumbnailPipeline(ThumbnailPipeline &pipeline) : m_previous(sharedPipeline)
{
    sharedPipeline = &pipeline;
}

SharedThumbnailPipeline::~SharedThumbnailPipeline()
{
    sharedPipeline = m_previous;
}

ThumbnailPipeline *SharedThumbnailPipeline::current()
{
    return sharedPipeline;
}

DeferredStorageSyncs::DeferredStorageSyncs() : m_previous(deferredSyncs)
{
    deferredSyncs = this;
}

DeferredStorageSyncs::~DeferredStorageSyncs()
{
    deferredSyncs = m_previous;
}

DeferredStorageSyncs *DeferredStorageSyncs::current()
{
    return deferredSyncs;
}

ThumbMaker::ThumbMaker(ThumbStorage &storage, ThumbMakerHost &host, const ThumbMakingOptions &options)
    : m_storage(storage), m_host(host), m_options(options), m_storeExt(options.thumbStoreExt.toLower())
{
    const Imaging::ThumbnailOptions thumbnails{options.thumbSizeCreation, m_storeExt, options.thumb256Colors};
    m_pipeline = sharedPipelineFor(thumbnails, options.jobs);
    if (!m_pipeline) {
        m_ownPipeline = std::make_unique<ThumbnailPipeline>(thumbnails, options.jobs);
        m_pipeline = m_ownPipeline.get();
    }
}

ThumbMaker::~ThumbMaker() = default;

bool ThumbMaker::fail(const QString &message)
{
    m_error = message;
    qCWarning(lcThumbMaker) << message;
    return false;
}

bool ThumbMaker::thumbnailDone(int index)
{
    m_host.setLimit(m_storage.recordCount());
    if (index >= 0)
        m_host.selectThumb(index);
    m_host.processEvents();
    return m_host.takeUserAbort();
}

bool ThumbMaker::removeRecord(int index)
{
    if (!m_host.deleteThumbnail(m_storage, index))
        return false;
    m_recordsChanged = true;
    return true;
}

int ThumbMaker::removeRecords(const QList<int> &indices)
{
    if (indices.isEmpty())
        return 0;
    const int before = m_storage.recordCount();
    m_host.deleteThumbnails(m_storage, indices);
    const int removed = before - m_storage.recordCount();
    if (removed > 0)
        m_recordsChanged = true;
    if (removed < indices.size())
        qCWarning(lcThumbMaker) << indices.size() - removed
                                << "records of vanished files stay:" << m_storage.errorString();
    return removed;
}

bool ThumbMaker::takeNumber()
{
    int number = 0;
    return m_storage.takeStreamNumber(&number) || fail(m_storage.errorString());
}

ThumbMaker::Added ThumbMaker::addNew(const QString &path)
{
    int index = -1;
    if (!storeMade(makeNext(path), m_storage.maxNumber(), QStringList(), &index) || !takeNumber())
        return Added::Failed;
    if (index >= 0)
        ++m_counts.added;
    return thumbnailDone(index) ? Added::Stop : Added::Next;
}

void ThumbMaker::prefetch(const QStringList &paths)
{
    // A shared pipeline may have been told these files already, with more after them.
    if (m_ownPipeline || !m_pipeline->continuesWith(paths))
        m_pipeline->prefetch(paths);
    m_announced = paths;
    m_announcedTaken = 0;
    m_host.makingStarted(int(paths.size()));
}

void ThumbMaker::endPrefetch()
{
    if (m_ownPipeline)
        m_pipeline->cancel();
    else
        m_pipeline->skip(m_announced.mid(m_announcedTaken));
    m_announced.clear();
    m_announcedTaken = 0;
}

MadeThumbnail ThumbMaker::makeNext(const QString &path)
{
    if (m_announcedTaken < m_announced.size() && m_announced.at(m_announcedTaken) == path)
        ++m_announcedTaken;
    return m_pipeline->take(path, [this] { m_host.processEvents(); });
}

int ThumbMaker::insertPosition(const QString &line) const
{
    if (!m_sortedRecords)
        return -1;
    // The first record after line, by halves: one line read at each step.
    const ThumbSort::TextOrder order;
    int low = 0;
    int high = m_storage.recordCount();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (order(line, m_storage.recordLine(middle)))
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

void ThumbMaker::sortRecords()
{
    const int count = m_storage.recordCount();
    const ThumbSort::TextOrder order;
    std::vector<QCollatorSortKey> keys;
    keys.reserve(std::size_t(count));
    bool inOrder = true;
    for (int i = 0; i < count; ++i) {
        keys.push_back(order.sortKey(m_storage.recordLine(i)));
        inOrder = inOrder && (i == 0 || keys[std::size_t(i)].compare(keys[std::size_t(i) - 1]) >= 0);
    }
    // Records already in order, as a refresh leaves them, need no sort: a
    // stable one would keep every record where it is.
    if (inOrder)
        return;
    std::vector<int> sorted(static_cast<std::size_t>(count));
    std::iota(sorted.begin(), sorted.end(), 0);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](int a, int b) { return keys[std::size_t(a)].compare(keys[std::size_t(b)]) < 0; });
    if (std::is_sorted(sorted.begin(), sorted.end()))
        return;
    QStringList lines;
    lines.reserve(count);
    for (const int i : sorted)
        lines.append(m_storage.recordLine(i));
    if (m_storage.setRecords(lines))
        m_recordsChanged = true;
    else
        qCWarning(lcThumbMaker) << "sorting the records failed:" << m_storage.errorString();
}

// Stores the picture of made as stream number and builds its record line;
// *line stays empty for an empty file, which gets nothing.
bool ThumbMaker::writeMade(const MadeThumbnail &made, int number, const QStringList &userFields, QString *line,
                           bool *valid)
{
    line->clear();
    *valid = false;
    if (made.exists && made.size == 0) {
        ++m_counts.empty;
        return true;
    }
    *valid = made.picture.valid;
    const Imaging::ThumbnailResult &picture = made.picture;
    ThumbRecord record;
    record.setField(ThumbRecord::ImagePath, made.path);
    record.setField(ThumbRecord::StreamName, *valid ? QString() : ThumbRecord::invalidFileName());
    record.setField(ThumbRecord::FileDateTime, made.dateText);
    record.setField(ThumbRecord::FileSize, made.size);
    record.setField(ThumbRecord::FileExtension, extensionOf(PathParts::fileNamePart(made.path)));
    record.setField(ThumbRecord::ColorClass, *valid ? picture.colorClass : QString());
    const qint64 width = *valid ? picture.fileWidth : 0;
    const qint64 height = *valid ? picture.fileHeight : 0;
    record.setField(ThumbRecord::ImageWidth, width);
    record.setField(ThumbRecord::ImageHeight, height);
    record.setField(ThumbRecord::ImagePixels, width * height);
    record.setField(ThumbRecord::VolumeName, m_options.volumeName);
    record.setField(ThumbRecord::DriveType, qint64(m_options.driveType));
    record.setField(ThumbRecord::VolumeSerial, m_options.diskSerial);
    for (int i = 0; i < UserFieldCount; ++i)
        record.setField(ThumbRecord::Categories + i, userFields.value(i));
    QString error;
    if (!record.isStorable(&error))
        return fail(made.path + QStringLiteral(": ") + error);
    if (*valid) {
        QString name;
        if (!m_storage.writeThumbnailStream(number, m_storeExt, picture.streamBytes, &name))
            return fail(m_storage.errorString());
        record.setField(ThumbRecord::StreamName, name);
        ++m_streamsWritten;
        m_host.streamWritten(name);
    } else {
        qCDebug(lcThumbMaker) << made.path << "is not a picture:" << picture.error;
        ++m_counts.invalid;
    }
    *line = record.toLine();
    return true;
}

bool ThumbMaker::insertMade(const QString &line, const MadeThumbnail &made, bool valid, int *index)
{
    const int position = insertPosition(line);
    if (!m_storage.insertRecord(position, line))
        return fail(m_storage.errorString());
    m_recordsChanged = true;
    *index = position < 0 ? m_storage.recordCount() - 1 : position;
    m_host.thumbAdded(*index, made.path, made.dateText, valid);
    return true;
}

bool ThumbMaker::storeMade(const MadeThumbnail &made, int number, const QStringList &userFields, int *index)
{
    *index = -1;
    QString line;
    bool valid = false;
    if (!writeMade(made, number, userFields, &line, &valid))
        return false;
    return line.isEmpty() || insertMade(line, made, valid, index);
}

bool ThumbMaker::addThumbnail(const QString &folder, const QString &fileName, int number, const QStringList &userFields,
                              int *index)
{
    m_error.clear();
    int added = -1;
    const bool ok = storeMade(makeNext(folder + fileName), number, userFields, &added);
    if (index)
        *index = added;
    return ok;
}

bool ThumbMaker::addFileThumbnail(const QString &path, const QStringList &userFields)
{
    m_error.clear();
    bool ok = takeNumber();
    m_host.setLimit(m_storage.recordCount());
    m_host.updateLayout();
    const bool wasLocked = m_host.layoutLocked();
    m_host.setLayoutLocked(true);
    int index = -1;
    ok = ok
        && addThumbnail(PathParts::folderPart(path), PathParts::fileNamePart(path), m_storage.maxNumber(), userFields,
                        &index);
    m_storage.setModified(true);
    m_host.setLayoutLocked(wasLocked);
    m_host.setLimit(m_storage.recordCount());
    if (!ok)
        m_host.showError(cannotAddMessage() + path);
    return ok;
}

// The thumbnail of record index made again from its file as stream number.
// The new picture is stored before the old record goes, so that a failure
// keeps the old record and its tags.
ThumbMaker::Remade ThumbMaker::remake(int index, const QString &path, const QStringList &userFields, int number,
                                      int *newIndex)
{
    *newIndex = -1;
    const MadeThumbnail made = makeNext(path);
    QString line;
    bool valid = false;
    if (!writeMade(made, number, userFields, &line, &valid))
        return Remade::Failed;
    if (!removeRecord(index)) {
        // The new stream stays unnamed; compacting takes it away.
        return Remade::Kept;
    }
    if (!line.isEmpty() && !insertMade(line, made, valid, newIndex))
        return Remade::Failed;
    return Remade::Done;
}

void ThumbMaker::showFolderInStep(qsizetype fileCount, bool modifiedBefore)
{
    // What refreshFolder() shows of a storage in step: nothing to make, every
    // record kept, the view grown in steps as the records are checked.
    prefetch(QStringList());
    const int count = m_storage.recordCount();
    if (count > 0) {
        m_host.setLimit(0);
        m_host.setLayoutLocked(false);
        m_host.updateLayout();
        m_host.setLayoutLocked(true);
        for (int shown = RefreshStep; shown <= count; shown += RefreshStep) {
            m_host.setLimit(shown);
            m_host.setLayoutLocked(false);
            m_host.updateLayout();
            m_host.repaint(shown == RefreshStep);
            m_host.setLayoutLocked(true);
        }
        m_counts.kept = count;
    }
    const bool failed = m_storage.isModified() && !takeNumber();
    m_host.setLimit(int(fileCount));
    m_host.setLayoutLocked(false);
    m_host.updateLayout();
    m_host.setLayoutLocked(true);
    endPrefetch();
    if (failed)
        m_host.showError(notAddedMessage());
    m_host.setLayoutLocked(false);
    m_storage.setModified(modifiedBefore || failed);
}

bool ThumbMaker::folderInStep(const ThumbStorage &storage, const QStringList &folderFiles,
                              const QStringList &folderFileDates, bool sortedRecords)
{
    // The claims of refreshFolder(): each listed file is claimed by its first
    // record; a later record of the same file follows the file's date too.
    QHash<QString, qsizetype> where;
    where.reserve(folderFiles.size());
    for (qsizetype j = folderFiles.size(); j-- > 0;)
        where.insert(folderFiles.at(j), j);
    std::vector<bool> claimed(std::size_t(folderFiles.size()), false);
    qsizetype claims = 0;
    const int count = storage.recordCount();
    for (int i = 0; i < count; ++i) {
        const QString line = storage.recordLine(i);
        const auto j = where.constFind(fieldOf(line, ThumbRecord::ImagePath));
        if (j == where.constEnd())
            return false; // a file is gone
        if (!claimed[std::size_t(*j)]) {
            claimed[std::size_t(*j)] = true;
            ++claims;
        }
        if (listedDate(folderFiles.at(*j), folderFileDates.value(*j)) != fieldOf(line, ThumbRecord::FileDateTime))
            return false; // a file changed
    }
    if (claims != folderFiles.size())
        return false; // a file is new
    if (!sortedRecords || count < 2)
        return true;
    const ThumbSort::TextOrder order;
    QCollatorSortKey previous = order.sortKey(storage.recordLine(0));
    for (int i = 1; i < count; ++i) {
        QCollatorSortKey key = order.sortKey(storage.recordLine(i));
        if (key.compare(previous) < 0)
            return false; // the records are out of order
        previous = std::move(key);
    }
    return true;
}

void ThumbMaker::refreshFolder(const QStringList &folderFiles, const QStringList &folderFileDates)
{
    m_counts = ThumbMakingCounts();
    m_error.clear();
    m_host.clearUserAbort();
    const bool modifiedBefore = m_storage.isModified();
    m_recordsChanged = false;
    const int streamsBefore = m_streamsWritten;
    if (std::exchange(m_knownInStep, false)) {
        showFolderInStep(folderFiles.size(), modifiedBefore);
        return;
    }
    bool remakeTried = false;
    if (m_sortedRecords)
        sortRecords();

    // W: the files of the listing, each with its date, taken off as records claim them.
    // Paths are compared exactly: names that differ only in case are two files here.
    struct Listed {
        QString path;
        QString date;
        bool claimed = false;
    };
    std::vector<Listed> listed;
    listed.reserve(std::size_t(folderFiles.size()));
    QHash<QString, int> where;
    for (qsizetype j = 0; j < folderFiles.size(); ++j) {
        const QString &path = folderFiles.at(j);
        listed.push_back({path, listedDate(path, folderFileDates.value(j))});
        if (!where.contains(path))
            where.insert(path, int(j));
    }

    // The files both phases will make, in the order they will make them, so
    // that the workers can start on them at once; and the records of files
    // that are gone, which phase 1 removes together before it shows any.
    QList<int> vanished;
    {
        QStringList plan;
        std::vector<bool> claimed(listed.size(), false);
        for (int i = 0; i < m_storage.recordCount(); ++i) {
            const QString path = m_storage.recordField(i, ThumbRecord::ImagePath);
            const int j = where.value(path, -1);
            if (j < 0) {
                vanished.append(i);
                continue;
            }
            // A second record of a file (a duplicate the user made) follows the file's date too.
            claimed[std::size_t(j)] = true;
            if (listed[std::size_t(j)].date != m_storage.recordField(i, ThumbRecord::FileDateTime))
                plan.append(path);
        }
        for (std::size_t j = 0; j < listed.size(); ++j) {
            if (!claimed[j])
                plan.append(listed[j].path);
        }
        prefetch(plan);
    }

    // Phase 1: the records there are.
    if (m_storage.recordCount() > 0) {
        m_host.setLimit(0);
        m_host.setLayoutLocked(false);
        m_host.updateLayout();
        m_host.setLayoutLocked(true);
        // In one pass: removing them one at a time moved every later record
        // each time, which made a folder that lost many files slow to open.
        m_counts.removed = removeRecords(vanished);
        int shown = 0;
        int counter = 0;
        QSet<QString> remadeLines; // records made in this phase, already in step with their file
        int i = 0;
        while (i < m_storage.recordCount()) {
            const QString line = m_storage.recordLine(i);
            if (remadeLines.contains(line)) {
                ++i;
                continue;
            }
            const QString path = fieldOf(line, ThumbRecord::ImagePath);
            const QString date = fieldOf(line, ThumbRecord::FileDateTime);
            const int j = where.value(path, -1);
            if (j < 0) {
                // The file is gone, and the record could not be removed with the others: it is passed by.
                ++i;
                continue;
            }
            // The first record of a file claims it; a duplicate the user made follows its file like the first.
            listed[std::size_t(j)].claimed = true;
            const QString fileDate = listed[std::size_t(j)].date;
            if (fileDate == date) {
                ++m_counts.kept;
                ++shown;
                ++counter;
                ++i;
                if (counter >= RefreshStep) {
                    m_host.setLimit(shown);
                    m_host.setLayoutLocked(false);
                    m_host.updateLayout();
                    m_host.repaint(shown == RefreshStep);
                    m_host.setLayoutLocked(true);
                    counter = 0;
                }
                continue;
            }
            // The file changed: its thumbnail is made again with the next number, keeping the tags.
            remakeTried = true;
            int newIndex = -1;
            Remade result = Remade::Failed;
            if (takeNumber())
                result = remake(i, path, userFieldsOf(line), m_storage.maxNumber(), &newIndex);
            m_storage.setModified(true);
            switch (result) {
            case Remade::Done:
                ++m_counts.remade;
                ++shown;
                ++counter;
                if (newIndex >= 0)
                    remadeLines.insert(m_storage.recordLine(newIndex));
                // The old record went from i; the next one to check is at i unless the new one went before it.
                if (newIndex >= 0 && newIndex <= i)
                    ++i;
                break;
            case Remade::Failed:
                m_host.showError(cannotAddMessage() + path);
                ++i;
                break;
            case Remade::Kept:
                ++i;
                break;
            }
        }
    }

    // Phase 2: the files no record claimed. The counter steps on as ever once
    // the storage changed; a refresh with nothing to do leaves it as it was read.
    const bool anyNew = std::any_of(listed.begin(), listed.end(), [](const Listed &file) { return !file.claimed; });
    bool failed = (anyNew || m_storage.isModified()) && !takeNumber();
    m_host.setLimit(int(folderFiles.size()));
    m_host.setLayoutLocked(false);
    m_host.updateLayout();
    m_host.setLayoutLocked(true);
    for (std::size_t j = 0; j < listed.size() && !failed; ++j) {
        if (listed[j].claimed)
            continue;
        const Added added = addNew(listed[j].path);
        failed = added == Added::Failed;
        if (added != Added::Next)
            break;
    }
    endPrefetch();
    if (failed)
        m_host.showError(notAddedMessage());
    m_host.setLayoutLocked(false);
    // Saved at the close only when the refresh changed something: the numbers
    // taken for files of 0 bytes alone are not worth rewriting the file for.
    const bool changed = failed || remakeTried || m_streamsWritten != streamsBefore || m_recordsChanged;
    m_storage.setModified(modifiedBefore || changed);
}

bool ThumbMaker::createFolderStorage(const QString &fileName, const QString &folder, const QStringList &files)
{
    m_counts = ThumbMakingCounts();
    m_error.clear();
    m_host.clearUserAbort();
    if (files.isEmpty())
        return fail(tr("%1 : aucun fichier image dont faire des vignettes").arg(folder));
    if (m_storage.isOpen() && !m_storage.close())
        qCWarning(lcThumbMaker) << "closing" << m_storage.path() << "failed:" << m_storage.errorString();
    if (!m_storage.createFolderStorage(fileName, folder, m_options.thumbSizeCreation, m_options.thumb256Colors))
        return fail(fileName + QStringLiteral(": ") + m_storage.errorString());

    m_host.setLimit(int(files.size()));
    m_host.updateLayout();
    m_host.setLayoutLocked(true);
    prefetch(files);
    bool ok = true;
    for (const QString &path : files) {
        const Added added = addNew(path);
        ok = added != Added::Failed;
        if (added != Added::Next)
            break;
    }
    endPrefetch();
    // The header, the records and the counter are committed now rather than
    // at the close, so a crash meanwhile loses nothing; the close then has
    // nothing left to write.
    DeferredStorageSyncs *later = DeferredStorageSyncs::current();
    const auto sync = later ? Cfb::CompoundFile::Sync::Unsynced : Cfb::CompoundFile::Sync::Durable;
    if (ok && !m_storage.save(sync))
        ok = fail(fileName + QStringLiteral(": ") + m_storage.errorString());
    if (ok && later)
        later->syncLater(m_storage.path());
    if (!ok)
        m_storage.setModified(true);
    m_host.setLimit(m_storage.recordCount());
    m_host.setLayoutLocked(false);
    m_host.updateLayout();
    return ok;
}

void ThumbMaker::refreshUserStorage()
{
    m_counts = ThumbMakingCounts();
    m_error.clear();
    m_host.clearUserAbort();
    // The disks present; a record is checked only when its disk is mounted
    // where its path points, so that a disk mounted elsewhere loses nothing.
    const QList<Platform::VolumeInfo> volumes = Platform::volumeTable().volumes();
    QSet<QString> serials;
    for (const Platform::VolumeInfo &volume : volumes) {
        if (volume.driveType != Platform::DriveType::Unknown && volume.driveType != Platform::DriveType::NoRootFolder
            && !volume.serial.isEmpty())
            serials.insert(volume.serial);
    }

    QStringList changed;
    QList<int> vanished;
    int i = 0;
    while (i < m_storage.recordCount()) {
        const QString line = m_storage.recordLine(i);
        const QString serial = fieldOf(line, ThumbRecord::VolumeSerial);
        const QString path = fieldOf(line, ThumbRecord::ImagePath);
        if (serial.isEmpty() || !serials.contains(serial) || serialOfVolumeHolding(volumes, path) != serial) {
            ++i;
            continue;
        }
        m_storage.setModified(true);
        const QFileInfo info(path);
        if (!info.isFile())
            vanished.append(i);
        else if (ThumbRecord::dateTimeText(info.lastModified()) != fieldOf(line, ThumbRecord::FileDateTime))
            changed.append(line);
        ++i;
    }
    m_counts.removed = removeRecords(vanished);

    if (!changed.isEmpty()) {
        bool failed = !takeNumber();
        m_host.setLimit(m_storage.recordCount());
        m_host.updateLayout();
        m_host.setLayoutLocked(true);
        QStringList paths;
        for (const QString &line : changed)
            paths.append(fieldOf(line, ThumbRecord::ImagePath));
        prefetch(paths);
        // The changed records come in the order of their indices, and each
        // one made again leaves from where it was for the end: the search for
        // the next starts where the last one was found.
        int from = 0;
        for (qsizetype k = 0; k < changed.size() && !failed; ++k) {
            const QString &line = changed.at(k);
            int index = from;
            while (index < m_storage.recordCount() && m_storage.recordLine(index) != line)
                ++index;
            if (index >= m_storage.recordCount())
                continue;
            from = index;
            int newIndex = -1;
            const Remade result = remake(index, paths.at(k), userFieldsOf(line), m_storage.maxNumber(), &newIndex);
            if (result == Remade::Failed || !takeNumber()) {
                failed = true;
                break;
            }
            if (result == Remade::Done)
                ++m_counts.remade;
            if (thumbnailDone(newIndex))
                break;
        }
        endPrefetch();
        if (failed)
            m_host.showError(notAddedMessage());
        m_host.setLayoutLocked(false);
    }
    m_host.setLimit(m_storage.recordCount());
    m_host.updateLayout();
}
