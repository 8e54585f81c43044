/*
 * Turns the fields of one thumbnail record into the texts shown to the user. Small helpers build
 * the parts that several texts share, namely the size, the drive word and the picture line, so
 * that the same record reads alike wherever it appears. Translated words are fetched by key at the
 * time of each call and no text is kept, so a caller has to ask again after a change of language.
 * Number fields are stored as text and may fail to parse, which the size and drive helpers allow
 * for.
 */
#include "browse/widgets/thumbinfo.h"

#include "platform/volumes.h"
#include "thumbs/thumbrecord.h"
#include "ui/messagetable.h"
#include "util/pathparts.h"

#include <cmath>

namespace ThumbInfo
{

namespace
{

QString msg(const char *key)
{
    return MessageTable::text(QString::fromLatin1(key));
}

QString kilobytesOfField(const ThumbRecord &record)
{
    bool ok = false;
    const qint64 bytes = record.fileSize(&ok);
    // A size that is not a number shows as such rather than as a made-up 0 Ko.
    return ok ? Kilobytes(bytes) : record.field(ThumbRecord::FileSize) + QStringLiteral(" Ko");
}

QString driveWord(const ThumbRecord &record)
{
    // A drive type that is not a number gives an empty word; the callers still put their
    // separators around it.
    bool ok = false;
    const qint64 type = record.driveType(&ok);
    return ok ? DriveTypeText(int(type)) : QString();
}

QString pictureLine(const ThumbRecord &record)
{
    // The fields go in as stored, without a number check: width 640 and height 480 start the line
    // with "640x480 pixels - ".
    return record.field(ThumbRecord::ImageWidth) + u'x' + record.field(ThumbRecord::ImageHeight)
        + QStringLiteral(" pixels - ") + record.field(ThumbRecord::ColorClass) + u' ' + msg("Colors");
}

} // namespace

QString DriveTypeText(int driveType)
{
    using Platform::DriveType;
    // Any int may be cast here. A number that matches no case leaves the switch and gets the empty
    // string below.
    switch (DriveType(driveType)) {
    case DriveType::Unknown:
        return msg("DriveUnknown");
    case DriveType::NoRootFolder:
        return msg("DriveNotExist");
    case DriveType::Removable:
        return msg("DriveRemovable");
    case DriveType::Fixed:
        return msg("Hardisk");
    case DriveType::Network:
        return msg("DriveNetwork");
    case DriveType::CdRom:
        return QStringLiteral("CdRom");
    case DriveType::RamDisk:
        return msg("RamDrive");
    }
    return QString();
}

QString Kilobytes(qint64 bytes)
{
    // Exact halves round to the even neighbour, as the file sizes always did.
    const qint64 whole = bytes / 1024;
    // Division truncates towards zero, so the remainder has the sign of bytes and each sign needs
    // its own branch. 1536 is 1 rest 512, and 1 is odd, so it gives 2; 2560 is 2 rest 512 and
    // stays 2; -1536 is -1 rest -512 and gives -2.
    const qint64 rest = bytes % 1024;
    qint64 rounded = whole;
    if (rest > 512 || (rest == 512 && (whole % 2) != 0))
        ++rounded;
    else if (rest < -512 || (rest == -512 && (whole % 2) != 0))
        --rounded;
    return QString::number(rounded) + QStringLiteral(" Ko");
}

QStringList InfoLines(const ThumbRecord &record)
{
    const QString path = record.imagePath();
    // The order of the entries is the order of the lines, and an empty field leaves its line in
    // place, so there are four in every case.
    return {
        PathParts::fileNamePart(path) + QStringLiteral(", ") + record.field(ThumbRecord::FileDateTime)
            + QStringLiteral(", ") + kilobytesOfField(record),
        PathParts::folderPart(path),
        msg("In") + QStringLiteral(": ") + driveWord(record) + u' ' + record.field(ThumbRecord::VolumeName),
        pictureLine(record),
    };
}

QString SelectionStatusText(const ThumbRecord &record, int selectedCount, int recordCount)
{
    return record.imagePath() + QStringLiteral(" - ") + record.field(ThumbRecord::FileDateTime) + u' '
        + msg("Selection") + u' ' + QString::number(selectedCount) + u' ' + msg("Of") + u' '
        + QString::number(recordCount) + u' ' + msg("Files");
}

QString PictureStatusText(const ThumbRecord &record)
{
    return pictureLine(record) + QStringLiteral(" - ") + kilobytesOfField(record);
}

QString HintText(const ThumbRecord &record)
{
    const QString path = record.imagePath();
    const QStringList lines{
        PathParts::fileNamePart(path),
        msg("Path") + QStringLiteral(": ") + PathParts::folderPart(path),
        msg("Date") + QStringLiteral(": ") + record.field(ThumbRecord::FileDateTime),
        msg("Volume") + QStringLiteral(": ") + record.field(ThumbRecord::VolumeName),
        msg("Size") + QStringLiteral(": ") + kilobytesOfField(record),
        pictureLine(record),
    };
    // The lines are joined without a break after the last one.
    return lines.join(QStringLiteral("\r\n"));
}

QString FileNameListLine(const ThumbRecord &record)
{
    return record.imagePath() + QStringLiteral(" - ") + driveWord(record) + u' '
        + record.field(ThumbRecord::VolumeName);
}

QString MissingImageText(const ThumbRecord &record)
{
    const QString crlf = QStringLiteral("\r\n");
    // The field is compared as text with the CD-ROM number, so a drive type that is missing or not
    // a number falls to the general disk word.
    const QString diskWord = record.field(ThumbRecord::DriveType) == QString::number(int(Platform::DriveType::CdRom))
        ? QStringLiteral("CDRom")
        : msg("Disk");
    return QStringLiteral("Image ") + msg("NotPresent") + QStringLiteral(" ! ") + crlf + crlf + record.imagePath()
        + crlf + crlf + msg("MissingDisk") + QStringLiteral(" ! ") + msg("FileisInDisk") + u':' + crlf + crlf + diskWord
        + u' ' + record.field(ThumbRecord::VolumeName);
}

} // namespace ThumbInfo
