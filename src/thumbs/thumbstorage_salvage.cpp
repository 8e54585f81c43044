#include "thumbs/thumbstorage.h"

#include "util/kovexstrutil.h"
#include "util/textlines.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSet>

Q_DECLARE_LOGGING_CATEGORY(lcThumbStorage)

// Salvaging a damaged storage file: the records and their tags are what the
// user cannot make again, the pictures are only a cache of the image files.
// So a file whose record and header streams are whole is copied with them,
// and only the pictures whose sectors are damaged are left behind.

namespace
{
const QString headerName = QStringLiteral("Header");
const QString thumbnailsName = QStringLiteral("Thumbnails");
const QString recordsName = QStringLiteral("ThumbsListNames");
const QString headerListName = QStringLiteral("HeaderList");
const QString maxNumberKey = QStringLiteral("MaxNumber=");

bool readLines(const Cfb::Storage &storage, const QString &name, QStringList *lines)
{
    Cfb::Stream stream;
    QByteArray bytes;
    if (!storage.openStream(name, &stream) || !stream.readAll(&bytes))
        return false;
    *lines = TextLines::splitLines(bytes);
    return true;
}

/** The number a picture stream's name begins with ("12.bmp"), or -1. */
int streamNumber(const QString &name)
{
    const qsizetype dot = name.indexOf(u'.');
    bool ok = false;
    const int number = QStringView(name).left(dot < 0 ? name.size() : dot).toInt(&ok, 10);
    return ok && number >= 0 ? number : -1;
}
} // namespace

bool ThumbStorage::salvage(const QString &path, const QString &targetPath, SalvageCounts *counts, QString *errorString,
                           ErrorKind *errorKind)
{
    const auto failWith = [&](ErrorKind kind, const QString &message) {
        if (errorString)
            *errorString = message;
        if (errorKind)
            *errorKind = kind;
        return false;
    };
    SalvageCounts found;
    Cfb::CompoundFile source;
    if (!source.open(QFileInfo(path).absoluteFilePath(), Cfb::CompoundFile::OpenMode::Salvage)) {
        const ErrorKind kind = source.errorKind() == Cfb::ErrorKind::Corrupt ? ErrorKind::Format
            : source.errorKind() == Cfb::ErrorKind::InUse                    ? ErrorKind::InUse
            : source.errorKind() == Cfb::ErrorKind::NotFound                 ? ErrorKind::NotFound
            : source.errorKind() == Cfb::ErrorKind::SymbolicLink             ? ErrorKind::Refused
                                                                             : ErrorKind::Storage;
        return failWith(kind, source.errorString());
    }
    const Cfb::Storage root = source.root();
    Cfb::Storage header;
    Cfb::Storage thumbs;
    QStringList headerLines;
    QStringList records;
    if (!root.openStorage(headerName, &header) || !readLines(header, headerListName, &headerLines)
        || !readLines(header, recordsName, &records))
        return failWith(ErrorKind::Format, tr("les enregistrements du fichier de stockage ne peuvent pas être lus"));
    // A lost Thumbnails storage only means that every picture is made again.
    const bool hasThumbs = root.openStorage(thumbnailsName, &thumbs);

    // The counter never goes back: the one of the header if it reads, and
    // never below a stream that is there.
    int maxNumber = -1;
    for (const QString &line : std::as_const(headerLines)) {
        if (line.startsWith(maxNumberKey)) {
            bool ok = false;
            const int value = QStringView(line).mid(maxNumberKey.size()).toInt(&ok, 10);
            if (ok)
                maxNumber = value;
            break;
        }
    }

    ThumbStorage target;
    if (!target.create(targetPath, headerLines, maxNumber))
        return failWith(target.errorKind(), target.errorString());
    QSet<QString> copied; // lower-cased names of the pictures that came across whole
    if (hasThumbs) {
        for (const Cfb::ElementInfo &element : thumbs.elements()) {
            if (element.type != Cfb::ElementType::Stream)
                continue;
            Cfb::Stream in;
            Cfb::Stream out;
            QByteArray picture;
            if (!thumbs.openStream(element.name, &in) || !in.readAll(&picture))
                continue;
            if (!target.m_thumbs.createStream(element.name, &out) || !out.writeAll(picture)) {
                const QString reason = target.m_file->errorString();
                static_cast<void>(target.close());
                QFile::remove(targetPath);
                return failWith(ErrorKind::Storage, tr("impossible d'écrire le fichier récupéré : %1").arg(reason));
            }
            copied.insert(element.name.toLower());
            maxNumber = qMax(maxNumber, streamNumber(element.name));
            ++found.pictures;
        }
    }
    for (QString &line : records) {
        const QString stream = KovexStrUtil::ExtractField(line, ThumbRecord::Separator, ThumbRecord::StreamName);
        if (ThumbRecord::hasStream(stream.toLower()) && !copied.contains(stream.toLower())) {
            // A file date no file has makes the next refresh make it again, with its tags.
            ThumbRecord record = ThumbRecord::fromLine(line);
            record.setField(ThumbRecord::FileDateTime, ThumbRecord::zeroDateTimeText());
            line = record.toLine();
            ++found.damagedPictures;
        }
    }
    found.records = int(records.size());
    target.assignLines(ThumbStorageLines::fromList(records));
    target.m_maxNumber = maxNumber;
    target.m_modified = true;
    if (!target.close()) {
        const QString reason = target.errorString();
        QFile::remove(targetPath);
        return failWith(ErrorKind::Storage, tr("impossible d'écrire le fichier récupéré : %1").arg(reason));
    }
    if (!source.damagedElements().isEmpty())
        qCInfo(lcThumbStorage) << path << "salvaged without" << source.damagedElements();
    if (counts)
        *counts = found;
    return true;
}
