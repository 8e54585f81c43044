#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QString>
#include <QStringList>

/**
 * One thumbnail record: the 16 fields that one line of Header/ThumbsListNames
 * holds, joined by "|". A record is a value; ThumbStorage keeps the lines and
 * hands out records to read or build them. Reading a line never fails: a
 * missing field reads as empty. A field that holds "|", CR or LF cannot be
 * stored, and isStorable() says so before a record reaches a file.
 */
class ThumbRecord
{
    Q_DECLARE_TR_FUNCTIONS(ThumbRecord)
public:
    enum Field : int {
        ImagePath = 0, // folder path with its final "/" followed by the file name
        StreamName = 1, // "12.bmp", "12.jpg", or "InvalidFile" when there is no picture
        FileDateTime = 2,
        FileSize = 3,
        FileExtension = 4, // with the dot and the letter case of the name
        ColorClass = 5, // "2" .. "16000000", "Unknown", or empty for "InvalidFile"
        ImageWidth = 6,
        ImageHeight = 7,
        ImagePixels = 8, // width x height
        VolumeName = 9,
        DriveType = 10,
        VolumeSerial = 11,
        Categories = 12,
        Keywords = 13,
        Description = 14,
        SourceStorage = 15, // selection files only: the storage file the record was copied from
    };
    static constexpr int FieldCount = 16;
    static constexpr QChar Separator = u'|';

    /** The stream name of a record whose image could not be decoded. */
    static QString invalidFileName() { return QStringLiteral("InvalidFile"); }

    /** The one form of field 2, local time: "dd/MM/yyyy HH:mm:ss". */
    static QString dateTimeFormat() { return QStringLiteral("dd/MM/yyyy HH:mm:ss"); }
    static QString dateTimeText(const QDateTime &dateTime);
    /** Field 2 of a file that does not exist: the zero of the date scale, 30/12/1899 00:00:00. */
    static QString zeroDateTimeText() { return QStringLiteral("30/12/1899 00:00:00"); }
    /** Field 2 read back as a local date-time; invalid when the text is not in dateTimeFormat(). */
    static QDateTime parseDateTime(const QString &text);

    ThumbRecord();
    static ThumbRecord fromLine(const QString &line);
    QString toLine() const;

    QString field(int index) const;
    void setField(int index, const QString &value);
    void setField(int index, qint64 value);
    /** Clears all 16 fields. */
    void clear();

    QString imagePath() const { return field(ImagePath); }
    QString streamName() const { return field(StreamName); }
    /** False for "InvalidFile" and an empty field 1: such a record has no picture stream. */
    bool hasStream() const { return hasStream(streamName()); }
    static bool hasStream(const QString &streamName);
    /** The number a picture stream name starts with ("12.bmp" gives 12), -1 when it has none. */
    static int streamNumber(const QString &streamName);

    qint64 fileSize(bool *ok = nullptr) const { return numberField(FileSize, ok); }
    qint64 imageWidth(bool *ok = nullptr) const { return numberField(ImageWidth, ok); }
    qint64 imageHeight(bool *ok = nullptr) const { return numberField(ImageHeight, ok); }
    qint64 imagePixels(bool *ok = nullptr) const { return numberField(ImagePixels, ok); }
    qint64 driveType(bool *ok = nullptr) const { return numberField(DriveType, ok); }
    /** A decimal field; 0 and *ok false when it does not hold a decimal integer. */
    qint64 numberField(int index, bool *ok = nullptr) const;

    /** True when every field can be stored; the first offending field named in *error. */
    [[nodiscard]] bool isStorable(QString *error = nullptr) const;
    /** True when the text holds none of "|", CR and LF. */
    static bool isStorableText(const QString &text);
    /** True when the line holds no CR or LF and at most 16 fields. */
    [[nodiscard]] static bool isStorableLine(const QString &line, QString *error = nullptr);

    bool operator==(const ThumbRecord &other) const = default;

private:
    QStringList m_fields;
};
