#include "thumbs/thumbfolderlisting.h"

#include "imaging/picturefiles.h"
#include "thumbs/thumbrecord.h"
#include "thumbs/thumbsort.h"

#include <QDir>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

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

QList<QFileInfo> ListImageFiles(const QString &folder)
{
    static const MaskMatcher masks;
    QDir dir(folder);
    // The masks ignore case, as QDir's name filters do: PHOTO.JPG is listed.
    const QFileInfoList entries = dir.entryInfoList(QDir::Files);
    QList<QFileInfo> files;
    files.reserve(entries.size());
    for (const QFileInfo &info : entries) {
        if (!masks.matches(info.fileName()))
            continue;
        if (!ThumbRecord::isStorableText(info.absoluteFilePath())) {
            qCInfo(lcFolderListing) << "left out, its name cannot be stored in a record:" << info.absoluteFilePath();
            continue;
        }
        files.append(info);
    }
    const ThumbSort::TextOrder order;
    std::stable_sort(files.begin(), files.end(), [&](const QFileInfo &a, const QFileInfo &b) {
        return order(a.absoluteFilePath(), b.absoluteFilePath());
    });
    return files;
}

FolderListing ListFolder(const QString &folder)
{
    FolderListing listing;
    listing.found = ListImageFiles(folder);
    for (const QFileInfo &info : std::as_const(listing.found)) {
        const QString path = info.absoluteFilePath();
        listing.files.append(path);
        listing.fileDates.append(path + ThumbRecord::Separator + ThumbRecord::dateTimeText(info.lastModified()));
    }
    return listing;
}

} // namespace ThumbFolderListing
