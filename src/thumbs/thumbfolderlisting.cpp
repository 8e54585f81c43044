#include "thumbs/thumbfolderlisting.h"

#include "imaging/picturefiles.h"
#include "platform/filetimes.h"
#include "thumbs/thumbrecord.h"
#include "thumbs/thumbsort.h"

#include <QDir>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <vector>

Q_LOGGING_CATEGORY(lcFolderListing, "vistello.thumbs.listing")

namespace ThumbFolderListing
{

QStringList ImageMasks()
{
    return Imaging::pictureFileMasks();
}

namespace
{
/**
 * Whether a file name matches one of ImageMasks(), without regard to case,
 * as QDir's name filters match. Made once: QDir compiles a regular
 * expression per mask for every listing, which cost a scan of thousands of
 * small folders half its time.
 */
class MaskMatcher
{
public:
    MaskMatcher()
    {
        for (const QString &mask : ImageMasks()) {
            const QString tail = mask.mid(1);
            // "*.ext", the usual form: a test of the name's end.
            if (mask.startsWith(u'*') && tail.startsWith(u'.') && !tail.contains(u'*') && !tail.contains(u'?')
                && !tail.contains(u'[')) {
                m_endings.insert(tail.toLower());
                m_longest = std::max(m_longest, tail.size());
            } else {
                m_others.append(QRegularExpression(QRegularExpression::wildcardToRegularExpression(mask),
                                                   QRegularExpression::CaseInsensitiveOption));
            }
        }
    }

    bool matches(const QString &name) const
    {
        for (qsizetype dot = name.lastIndexOf(u'.'); dot >= 0 && name.size() - dot <= m_longest;
             dot = dot > 0 ? name.lastIndexOf(u'.', dot - 1) : -1) {
            if (m_endings.contains(name.mid(dot).toLower()))
                return true;
        }
        return std::any_of(m_others.begin(), m_others.end(),
                           [&](const QRegularExpression &mask) { return mask.match(name).hasMatch(); });
    }

private:
    QSet<QString> m_endings; // lower case, with the dot
    qsizetype m_longest = 0;
    QList<QRegularExpression> m_others;
};
} // namespace

namespace
{
/**
 * The image files of folder, sorted, with their full paths. The order is
 * the one TextOrder gives, found through one sort key per file: comparing
 * the paths themselves folded their case twice for each comparison, most of
 * the time a folder of 100 000 files took to list. Files the order cannot
 * tell apart stay in the order the folder's listing gave them.
 */
void listSorted(const QString &folder, QList<QFileInfo> *files, QStringList *paths)
{
    static const MaskMatcher masks;
    QDir dir(folder);
    // The masks ignore case, as QDir's name filters do: PHOTO.JPG is listed.
    const QFileInfoList entries = dir.entryInfoList(QDir::Files);
    struct Entry {
        QCollatorSortKey key;
        qsizetype index;
    };
    const ThumbSort::TextOrder order;
    std::vector<Entry> found;
    QStringList entryPaths(entries.size());
    found.reserve(std::size_t(entries.size()));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QFileInfo &info = entries.at(i);
        if (!masks.matches(info.fileName()))
            continue;
        QString path = info.absoluteFilePath();
        if (!ThumbRecord::isStorableText(path)) {
            qCInfo(lcFolderListing) << "left out, its name cannot be stored in a record:" << path;
            continue;
        }
        found.push_back({order.sortKey(path), i});
        entryPaths[i] = std::move(path);
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Entry &a, const Entry &b) { return a.key.compare(b.key) < 0; });
    files->reserve(qsizetype(found.size()));
    paths->reserve(qsizetype(found.size()));
    for (const Entry &entry : found) {
        files->append(entries.at(entry.index));
        paths->append(std::move(entryPaths[entry.index]));
    }
}
} // namespace

QList<QFileInfo> ListImageFiles(const QString &folder)
{
    QList<QFileInfo> files;
    QStringList paths;
    listSorted(folder, &files, &paths);
    return files;
}

namespace
{
void appendTwoDigits(char *&out, int value)
{
    *out++ = char('0' + value / 10 % 10);
    *out++ = char('0' + value % 10);
}

/** ThumbRecord::dateTimeText() of a local time: "dd/MM/yyyy HH:mm:ss". */
QString dateTimeText(const Platform::LocalFileTime &time)
{
    char text[19];
    char *out = text;
    appendTwoDigits(out, time.day);
    *out++ = '/';
    appendTwoDigits(out, time.month);
    *out++ = '/';
    appendTwoDigits(out, time.year / 100);
    appendTwoDigits(out, time.year % 100);
    *out++ = ' ';
    appendTwoDigits(out, time.hour);
    *out++ = ':';
    appendTwoDigits(out, time.minute);
    *out++ = ':';
    appendTwoDigits(out, time.second);
    return QString::fromLatin1(text, qsizetype(sizeof(text)));
}
} // namespace

FolderListing ListFolder(const QString &folder)
{
    FolderListing listing;
    listSorted(folder, &listing.found, &listing.files);
    listing.fileDates.reserve(listing.files.size());
    listing.regularFiles.reserve(listing.files.size());
    // The dates are read in the time zone as it stands now: Qt's reading of
    // each file's date read the zone's setting again for every file, a sixth
    // of the time a folder of many files took to list.
    Platform::refreshTimeZone();
    for (qsizetype i = 0; i < listing.files.size(); ++i) {
        const QString &path = listing.files.at(i);
        Platform::LocalFileTime time;
        const bool read = Platform::localModificationTime(path, &time);
        const QFileInfo &info = listing.found.at(i);
        listing.fileDates.append(path + ThumbRecord::Separator
                                 + (read ? dateTimeText(time) : ThumbRecord::dateTimeText(info.lastModified())));
        listing.regularFiles.append(read ? time.regularFile : info.isFile());
    }
    return listing;
}

} // namespace ThumbFolderListing
