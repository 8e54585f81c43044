#pragma once

#include "search/searchcriteria.h"

#include <QCoreApplication>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class ThumbStorage;

/**
 * One search over a list of storage files. Only record lists are read,
 * never a picture and never an image file, except that a matching record of
 * a disk that is in its drive is dropped when its image file is gone.
 *
 * Storages are read by worker threads, a bounded window ahead of the
 * calling thread, which receives the matches in the order of the list
 * (catalogue order), record by record, so that the first ResultLimit
 * results are those a reading from first to last would find. A storage
 * that cannot be read (held by another program, damaged) is skipped and
 * counted, never changed. The progress callback runs on the calling thread
 * between storages and while it waits for one; returning false stops the
 * run, and what was found until then stays.
 */
namespace Search
{

/** A matching record of an open storage, handed to the caller in order. */
struct SearchHit {
    const ThumbStorage *source = nullptr;
    int index = -1;
    bool diskPresent = false; // the record's disk is in its drive (and its image file exists)
};

struct SearchProgress {
    int storagesDone = 0;
    int storagesTotal = 0;
    qint64 recordsRead = 0;
    int results = 0;
    int storagesSkipped = 0; // held or damaged
    int storagesMissing = 0; // catalogued, but the file is not there
    QString currentStorage; // the one the caller is waiting for
};

struct SearchOutcome : SearchProgress {
    bool limitReached = false;
    bool stopped = false; // the progress callback asked to stop
    QStringList skipped; // "path: reason", one per skipped storage
};

class SearchRun
{
    Q_DECLARE_TR_FUNCTIONS(SearchRun)
public:
    static constexpr int ResultLimit = 1000;
    /** Records the workers may hold open at once ahead of the caller, by default. */
    static constexpr qint64 OpenRecordLimit = 4000000;

    SearchRun(const SearchCriteria &criteria, const QStringList &storages);

    /** Worker threads; 0 (the default) takes one per processor. */
    void setThreadCount(int threads) { m_threads = threads; }
    void setResultLimit(int limit) { m_limit = limit; }
    /**
     * The records the workers may hold open at once, in the storages they
     * read and in those kept for their matches, before they wait for the
     * caller: a catalogue of huge storages is not read ahead into memory.
     * The storage the caller needs next is always read; a worker may pass
     * the limit by the one storage it opens.
     */
    void setOpenRecordLimit(qint64 records) { m_openRecordLimit = records; }
    /**
     * Storages the caller has open itself (a grid shows them): they are read
     * from these objects on the calling thread instead of being opened.
     */
    void setOpenStorages(const QHash<QString, const ThumbStorage *> &storages) { m_open = storages; }

    /** Between storages and about every 100 ms while waiting; false stops the run. */
    std::function<bool(const SearchProgress &)> progress;
    /** Each match in order; true when it became a result. Without it every match is a result. */
    std::function<bool(const SearchHit &)> result;

    SearchOutcome run();

private:
    SearchCriteria m_criteria;
    QStringList m_storages;
    QHash<QString, const ThumbStorage *> m_open;
    int m_threads = 0;
    int m_limit = ResultLimit;
    qint64 m_openRecordLimit = OpenRecordLimit;
};

/**
 * The search result file: a selection storage written beside its final place
 * and renamed over it by finish(), so that the storage being searched may be
 * the previous result itself, and a run that fails leaves the previous
 * result whole. Records keep in field 15 the storage they first came from.
 */
class SearchResultFile
{
    Q_DECLARE_TR_FUNCTIONS(SearchResultFile)
public:
    static const QString FileName; // "TempSearchResult.lts"

    SearchResultFile();
    ~SearchResultFile(); // abandons an unfinished file
    SearchResultFile(const SearchResultFile &) = delete;
    SearchResultFile &operator=(const SearchResultFile &) = delete;

    [[nodiscard]] bool create(const QString &path, int thumbSizeCreation, bool thumb256Colors);
    /** Copies the hit's record and picture; false when it could not be copied. */
    bool add(const SearchHit &hit);
    int count() const;
    /** Saves and puts the file in its place. */
    [[nodiscard]] bool finish();
    QString path() const { return m_path; }
    QString errorString() const { return m_error; }

private:
    std::unique_ptr<ThumbStorage> m_storage;
    QString m_path;
    QString m_sidePath;
    QString m_error;
};

} // namespace Search
