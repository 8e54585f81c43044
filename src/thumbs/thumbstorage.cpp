/*
 * Keeps a list of thumbnail records and their pictures in one compound file: two text streams
 * under a header storage, and numbered picture streams under a second storage. open() or create()
 * fills the members; edits then change the record lines in memory, while pictures go to the
 * compound file at once, and save() rewrites both text streams and commits the lot with one
 * flush(). Line edits keep the line store, the string list and the count of records per stream in
 * step. Failures go through fail(), which stores kind and message and returns false.
 */
#include "thumbs/thumbstorage.h"

#include "util/kovexstrutil.h"
#include "util/pathparts.h"
#include "util/textlines.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <climits>
#include <cstring>
#include <filesystem>
#include <system_error>

Q_LOGGING_CATEGORY(lcThumbStorage, "vistello.thumbs.storage")

namespace
{
const QString headerName = QStringLiteral("Header");
const QString thumbnailsName = QStringLiteral("Thumbnails");
const QString recordsName = QStringLiteral("ThumbsListNames");
const QString headerListName = QStringLiteral("HeaderList");
// The "=" belongs to the key, so the length of this constant is also the place where the number
// starts: "MaxNumber=12" leaves "12" after 10 characters.
const QString maxNumberKey = QStringLiteral("MaxNumber=");

// The first matching line wins and case matters. The result -1 makes open() refuse the file, but
// makes headerForSave() insert a line.
qsizetype maxNumberLine(const QStringList &lines)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).startsWith(maxNumberKey))
            return i;
    }
    return -1;
}

QString streamNameOf(const QString &line)
{
    return KovexStrUtil::ExtractField(line, ThumbRecord::Separator, ThumbRecord::StreamName);
}

// The counter comes as text and must agree with the number given to create(), because
// headerForSave() writes m_maxNumber over this line before it reaches the file.
QStringList newHeader(const QString &maxNumber, const QString &filePath, int thumbSizeCreation, bool thumb256Colors)
{
    return {QStringLiteral("Version=1.0"), maxNumberKey + maxNumber, QStringLiteral("FilePath=") + filePath,
            QStringLiteral("ThumbSizeCreation=") + QString::number(thumbSizeCreation),
            QStringLiteral("Thumb256Colors=") + (thumb256Colors ? QStringLiteral("True") : QStringLiteral("False"))};
}
} // namespace

ThumbStorage::ThumbStorage() = default;

// A failure here can only reach the log. Code that must know whether the last edits were saved has
// to call close() itself and look at its result.
ThumbStorage::~ThumbStorage()
{
    if (isOpen() && !close())
        qCWarning(lcThumbStorage) << "closing" << m_path << "failed:" << m_error;
}

// Only the extension decides, whatever its case: "Photos.LTB" gives ".ltb" and so a folder
// storage. The directories are cut off first, so a dot in one of them is not taken for an
// extension. A name without a dot, or with another extension, is an album.
StorageKind ThumbStorage::kindOf(const QString &fileName)
{
    const QString name = PathParts::fileNamePart(fileName);
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString extension = dot < 0 ? QString() : name.mid(dot).toLower();
    if (extension == QLatin1String(".ltb"))
        return StorageKind::Folder;
    if (extension == QLatin1String(".lts"))
        return StorageKind::Selection;
    return StorageKind::Album;
}

// Const methods report errors too, so the two error members can be set from them. The constant
// false lets a caller record the error and leave in one statement.
bool ThumbStorage::fail(ErrorKind kind, const QString &message) const
{
    m_errorKind = kind;
    m_error = message;
    return false;
}

// The compound file is a parameter because open() and create() call this while it is still a
// local, before m_file is set. Damage becomes a format error, and kinds without a case of their
// own become storage errors.
bool ThumbStorage::failOpen(const Cfb::CompoundFile &file) const
{
    switch (file.errorKind()) {
    case Cfb::ErrorKind::NotFound:
        return fail(ErrorKind::NotFound, file.errorString());
    case Cfb::ErrorKind::InUse:
        return fail(ErrorKind::InUse, file.errorString());
    case Cfb::ErrorKind::Corrupt:
        return fail(ErrorKind::Format, file.errorString());
    case Cfb::ErrorKind::SymbolicLink:
        return fail(ErrorKind::Refused, file.errorString());
    default:
        return fail(ErrorKind::Storage, file.errorString());
    }
}

// The reason is read from m_file, so this has to run before reset() drops it. A context "A" with a
// reason "B" gives "A: B"; without a reason the context stands alone.
bool ThumbStorage::failStorage(const QString &context) const
{
    const QString reason = m_file ? m_file->errorString() : QString();
    return fail(ErrorKind::Storage, reason.isEmpty() ? context : context + QStringLiteral(": ") + reason);
}

// Sets the error itself, so callers just return false. Methods that change the storage run it
// before touching anything.
bool ThumbStorage::checkWritable() const
{
    if (!isOpen())
        return fail(ErrorKind::Refused, tr("aucun fichier de stockage n'est ouvert"));
    if (m_readOnly)
        return fail(ErrorKind::Refused, tr("le fichier de stockage est ouvert en lecture seule"));
    return true;
}

// Accepts 0 to recordCount() - 1. The position -1, which means "append" for insertions, is refused
// here.
bool ThumbStorage::checkIndex(int index) const
{
    if (!isOpen())
        return fail(ErrorKind::Refused, tr("aucun fichier de stockage n'est ouvert"));
    if (index < 0 || index >= recordCount())
        return fail(ErrorKind::Refused,
                    tr("indice d'enregistrement %1 hors limites (%2 enregistrements)").arg(index).arg(recordCount()));
    return true;
}

// The function reads m_recordStream at the time of each call, not a copy taken now, so that member
// must be the stream the line offsets belong to. It holds a pointer to this object and cannot be
// used after it is gone. A short read counts as a failure, because the caller expects all of out
// to be filled.
ThumbStorageLines::Source ThumbStorage::recordSource() const
{
    return [this](quint64 offset, qsizetype size, char *out) {
        QByteArray bytes;
        if (!m_recordStream.read(offset, size, &bytes) || bytes.size() != size) {
            qCWarning(lcThumbStorage) << "reading the records of" << m_path << "failed:" << m_file->errorString();
            return false;
        }
        std::memcpy(out, bytes.constData(), size_t(size));
        return true;
    };
}

// Returns the object to its closed state. m_error and m_errorKind are left alone on purpose:
// close() and create() set them before calling this, and their callers read them afterwards.
void ThumbStorage::reset()
{
    m_recordStream = Cfb::Stream();
    m_file.reset();
    m_header = Cfb::Storage();
    m_thumbs = Cfb::Storage();
    m_path.clear();
    m_kind = StorageKind::Album;
    m_readOnly = false;
    m_modified = false;
    m_headerList.clear();
    m_records.clear();
    m_recordList.clear();
    m_recordListBuilt = false;
    m_streamUsers.clear();
    m_streamUsersKnown = false;
    m_maxNumber = -1;
    m_checkpoints = false;
    m_recordsSinceSave = 0;
}

// Does nothing on a closed or read-only storage. Clearing the flag makes close() skip its save().
void ThumbStorage::setModified(bool modified)
{
    if (isOpen() && !m_readOnly)
        m_modified = modified;
}

// Works on a local compound file until the four expected elements are found, so a failure up to
// that point leaves the object closed and its members as they were. With Check::OnTouch the record
// lines may stay in the file instead of being loaded.
bool ThumbStorage::open(const QString &path, OpenMode mode, Check check)
{
    m_errorKind = ErrorKind::None;
    m_error.clear();
    if (isOpen())
        return fail(ErrorKind::Refused, tr("un fichier de stockage est déjà ouvert"));
    const QFileInfo info(path);
    if (!info.exists())
        return fail(ErrorKind::NotFound, tr("fichier introuvable"));
    if (info.isDir())
        return fail(ErrorKind::Refused, tr("c'est un répertoire"));

    auto file = std::make_unique<Cfb::CompoundFile>();
    const auto cfbMode
        = mode == OpenMode::ReadOnly ? Cfb::CompoundFile::OpenMode::ReadOnly : Cfb::CompoundFile::OpenMode::ReadWrite;
    const bool onTouch = check == Check::OnTouch;
    const auto cfbCheck = onTouch ? Cfb::CompoundFile::Check::OnTouch : Cfb::CompoundFile::Check::AtOpen;
    if (!file->open(info.absoluteFilePath(), cfbMode, cfbCheck))
        return failOpen(*file);

    // The four elements are looked for in turn so that the error names the first missing one.
    const auto findElement = [this, &file](const Cfb::Storage &parent, const QString &parentPath, const QString &name,
                                           Cfb::ElementType wanted) {
        const QString fullName = parentPath.isEmpty() ? name : parentPath + u'/' + name;
        Cfb::ElementType type;
        if (!parent.hasElement(name, &type) && file->errorKind() == Cfb::ErrorKind::Corrupt)
            return failOpen(*file); // a damage met by the lookup of a file checked on touch
        if (!parent.hasElement(name, &type))
            return fail(ErrorKind::Format,
                        tr("ce n'est pas un fichier de stockage de vignettes : %1 manque").arg(fullName));
        if (type != wanted) {
            return fail(
                ErrorKind::Format,
                wanted == Cfb::ElementType::Storage
                    ? tr("ce n'est pas un fichier de stockage de vignettes : %1 n'est pas un stockage").arg(fullName)
                    : tr("ce n'est pas un fichier de stockage de vignettes : %1 n'est pas un flux").arg(fullName));
        }
        return true;
    };
    const Cfb::Storage root = file->root();
    Cfb::Storage header;
    Cfb::Storage thumbs;
    if (!findElement(root, QString(), headerName, Cfb::ElementType::Storage)
        || !findElement(root, QString(), thumbnailsName, Cfb::ElementType::Storage))
        return false;
    // Presence and type were tested just above, so a failure here is reported as a storage error
    // and not as a wrong format.
    if (!root.openStorage(headerName, &header) || !root.openStorage(thumbnailsName, &thumbs))
        return fail(ErrorKind::Storage, file->errorString());
    if (!findElement(header, headerName, recordsName, Cfb::ElementType::Stream)
        || !findElement(header, headerName, headerListName, Cfb::ElementType::Stream))
        return false;

    // The members are set now because readTextStream() and recordSource() work through them. From
    // here on, each error return has to close the file and call reset(), or the object would look
    // open.
    m_file = std::move(file);
    m_header = header;
    m_thumbs = thumbs;
    QByteArray records;
    QStringList headerLines;
    // A large file browsed keeps its record lines in the file: only their
    // offsets are held, and lines are read back as they are asked for.
    ThumbStorageLines recordsLeft;
    const bool leftInFile = onTouch && m_header.openStream(recordsName, &m_recordStream)
        && ThumbStorageLines::fromSource(m_recordStream.size(), recordSource(), &recordsLeft);
    // An invalid m_recordStream is how save() knows that the lines are all held in memory. If the
    // stream opened but its lines could not be indexed, it is dropped here and the text is read
    // whole below.
    if (onTouch && !leftInFile)
        m_recordStream = Cfb::Stream();
    if ((!leftInFile && !readTextStream(recordsName, &records)) || !readTextStream(headerListName, &headerLines)) {
        // The error is put aside first, so that what the caller sees is the failed read and
        // nothing that happens while closing.
        const QString error = m_error;
        const ErrorKind kind = m_errorKind;
        static_cast<void>(m_file->close());
        reset();
        return fail(kind, error);
    }

    const qsizetype line = maxNumberLine(headerLines);
    bool ok = false;
    // With no counter line, ok stays false and the file is refused like one with a bad number.
    // "MaxNumber=42" gives 42; "MaxNumber=" and "MaxNumber=4x" both fail the conversion.
    const int maxNumber = line < 0 ? 0 : QStringView(headerLines.at(line)).mid(maxNumberKey.size()).toInt(&ok, 10);
    if (!ok) {
        static_cast<void>(m_file->close());
        reset();
        if (line < 0)
            return fail(ErrorKind::Format, tr("HeaderList n'a pas de ligne \"MaxNumber=\""));
        return fail(ErrorKind::Format,
                    tr("HeaderList : \"%1\" n'est pas un nombre entier valide")
                        .arg(headerLines.at(line).mid(maxNumberKey.size())));
    }

    m_path = info.absoluteFilePath();
    m_kind = kindOf(m_path);
    m_readOnly = mode == OpenMode::ReadOnly;
    m_modified = false;
    assignLines(leftInFile ? std::move(recordsLeft) : ThumbStorageLines::fromBytes(std::move(records)));
    m_headerList = headerLines;
    m_maxNumber = maxNumber;
    // A compaction killed half-way leaves its copy beside the file. Holding
    // the lock, we know no compaction of this file is running now.
    if (!m_readOnly) {
        // The suffix must stay the one compact() uses for its copy. A link whose target is gone is
        // not a file for isFile(), hence the second test. Failing to remove the copy is only
        // logged, since the storage itself is open and usable.
        const QString stray = m_path + QStringLiteral(".tmp");
        const QFileInfo strayInfo(stray);
        if ((strayInfo.isFile() || strayInfo.isSymLink()) && !QFile::remove(stray))
            qCWarning(lcThumbStorage) << "cannot remove the stray file" << stray;
    }
    return true;
}

// The folder is stored with exactly one slash at its end: "/a/b//" becomes "/a/b/", and "/" is
// emptied by the loop and becomes "/" again. The counter starts at 0, so the first number taken is
// 1.
bool ThumbStorage::createFolderStorage(const QString &path, const QString &folder, int thumbSizeCreation,
                                       bool thumb256Colors)
{
    m_errorKind = ErrorKind::None;
    m_error.clear();
    QString filePath = folder;
    while (filePath.endsWith(u'/'))
        filePath.chop(1);
    filePath += u'/';
    // Tests the folder as it was given, because filePath already holds at least the slash and is
    // no longer empty.
    if (folder.isEmpty())
        return fail(ErrorKind::Refused, tr("le stockage d'un répertoire a besoin du chemin de son répertoire"));
    if (!ThumbRecord::isStorableText(filePath))
        return fail(
            ErrorKind::Refused,
            tr("un chemin de répertoire contenant \"|\", CR ou LF ne peut pas être enregistré : \"%1\"").arg(folder));
    if (!create(path, newHeader(QStringLiteral("0"), filePath, thumbSizeCreation, thumb256Colors), 0))
        return false;
    // The first making of a folder storage is long: what is made is committed
    // as it goes, so that a kill or a full disk keeps it.
    m_checkpoints = true;
    // checkpoint() measures the time from here, so the clock has to run before the first record is
    // inserted.
    m_sinceSave.start();
    return true;
}

// The counter starts at -1, so the first number taken is 0. Checkpoints stay off: records reach
// the file at save() or close().
bool ThumbStorage::createUserStorage(const QString &path, int thumbSizeCreation, bool thumb256Colors)
{
    m_errorKind = ErrorKind::None;
    m_error.clear();
    return create(path, newHeader(QStringLiteral("-1"), QString(), thumbSizeCreation, thumb256Colors), -1);
}

// Expects its callers to have cleared the error. If anything fails once the file exists, the file
// is closed and removed, so no half-made storage is left behind.
bool ThumbStorage::create(const QString &path, const QStringList &headerLines, int maxNumber)
{
    if (isOpen())
        return fail(ErrorKind::Refused, tr("un fichier de stockage est déjà ouvert"));
    const QString absolutePath = QFileInfo(path).absoluteFilePath();
    auto file = std::make_unique<Cfb::CompoundFile>();
    if (!file->create(absolutePath))
        return failOpen(*file);
    m_file = std::move(file);
    Cfb::Storage root = m_file->root();
    // The header and an empty record list are committed at once: a file
    // abandoned from here on opens as a storage with the records last saved.
    m_headerList = headerLines;
    m_maxNumber = maxNumber;
    // The order matters: both storages have to exist before a text stream is written under the
    // header, and headerForSave() needs the list and the counter set just above.
    if (!root.createStorage(headerName, &m_header) || !root.createStorage(thumbnailsName, &m_thumbs)
        || !writeTextStream(recordsName, QStringList()) || !writeTextStream(headerListName, headerForSave())
        || !m_file->flush(Cfb::CompoundFile::Sync::Unsynced)) {
        // The message needs the reason held by m_file, so it is made before the file is closed.
        // The file is then closed before it is removed.
        failStorage(tr("impossible de créer le fichier de stockage"));
        static_cast<void>(m_file->close());
        reset();
        QFile::remove(absolutePath);
        return false;
    }
    m_path = absolutePath;
    m_kind = kindOf(m_path);
    m_readOnly = false;
    assignLines(ThumbStorageLines());
    m_maxNumber = maxNumber;
    // Set although the empty storage is already flushed, so that close() runs a full save() even
    // when no record was ever added.
    m_modified = true;
    return true;
}

bool ThumbStorage::readTextStream(const QString &name, QByteArray *bytes) const
{
    Cfb::Stream stream;
    if (!m_header.openStream(name, &stream) || !stream.readAll(bytes))
        return failStorage(tr("impossible de lire %1/%2").arg(headerName, name));
    return true;
}

bool ThumbStorage::readTextStream(const QString &name, QStringList *lines) const
{
    QByteArray bytes;
    if (!readTextStream(name, &bytes))
        return false;
    *lines = TextLines::splitLines(bytes);
    return true;
}

// The old stream is destroyed rather than overwritten, so that a shorter text leaves no tail of
// the longer one behind it. The change is only committed by a later flush().
bool ThumbStorage::writeTextStream(const QString &name, const QByteArray &bytes)
{
    Cfb::Stream stream;
    if (m_header.hasElement(name) && !m_header.destroyElement(name))
        return failStorage(tr("impossible de remplacer %1/%2").arg(headerName, name));
    if (!m_header.createStream(name, &stream) || !stream.writeAll(bytes))
        return failStorage(tr("impossible d'écrire %1/%2").arg(headerName, name));
    return true;
}

bool ThumbStorage::writeTextStream(const QString &name, const QStringList &lines)
{
    return writeTextStream(name, TextLines::joinLines(lines));
}

QStringList ThumbStorage::headerForSave() const
{
    // The counter goes into the line open() read it from. Files made here have
    // it as line 2; a header without one (or of a single line) gets it there.
    QStringList lines = m_headerList;
    const QString counter = maxNumberKey + QString::number(m_maxNumber);
    const qsizetype line = maxNumberLine(lines);
    // With m_maxNumber at 7, a line "MaxNumber=3" becomes "MaxNumber=7" in place. This also
    // overrides a counter line passed to setHeaderList(), so callers cannot lower the counter that
    // way.
    if (line >= 0)
        lines[line] = counter;
    else
        lines.insert(qMin<qsizetype>(1, lines.size()), counter);
    return lines;
}

// Writes records and header, then commits them together with the pictures written since the last
// flush(). On failure m_modified stays set and m_headerList keeps its old lines, so the save can
// be tried again.
bool ThumbStorage::save(Cfb::CompoundFile::Sync sync)
{
    m_errorKind = ErrorKind::None;
    m_error.clear();
    if (!checkWritable())
        return false;
    const QStringList header = headerForSave();
    // Both streams are destroyed and written again before anything is
    // committed. The compound file commits atomically at flush(), so a crash or
    // a failed write in between leaves the file with its previous records and
    // header rather than without them.
    if (!m_recordStream.isValid()) {
        // Lines all held here are written a piece at a time: a million
        // records are not held a second time as one text.
        if (!writeRecordLines())
            return false;
    } else if (!saveLinesLeftInFile()) {
        return false;
    }
    if (!writeTextStream(headerListName, header))
        return false;
    if (!m_file->flush(sync))
        return failStorage(tr("impossible d'enregistrer le fichier de stockage"));
    m_headerList = header;
    m_modified = false;
    m_recordsSinceSave = 0;
    // A save of the caller's own ends the first making: later edits are
    // written at the next save or the close, as in any storage.
    if (!m_inCheckpoint)
        m_checkpoints = false;
    // Restarted only after a commit, so checkpoint() counts its waiting time from the last save
    // that worked.
    m_sinceSave.start();
    return true;
}

// For lines held in memory. The old stream can be destroyed first because nothing is read back
// from it; saveLinesLeftInFile() handles the case where the lines still live there.
bool ThumbStorage::writeRecordLines()
{
    Cfb::Stream stream;
    if (m_header.hasElement(recordsName) && !m_header.destroyElement(recordsName))
        return failStorage(tr("impossible de remplacer %1/%2").arg(headerName, recordsName));
    // The first piece (1 MB, or the whole text when shorter) is past the
    // mini-stream cutoff unless the whole text is under it, so the stream's
    // sectors are taken as writing the text whole takes them: the same file.
    const auto write = [&stream](quint64 offset, QByteArrayView piece) {
        // fromRawData() wraps the piece without copying it, so the array is valid only while the
        // piece is, which covers this call.
        return stream.write(offset, QByteArray::fromRawData(piece.data(), piece.size()));
    };
    if (!m_header.createStream(recordsName, &stream) || !m_records.writeTo(write))
        return failStorage(tr("impossible d'écrire %1/%2").arg(headerName, recordsName));
    return true;
}

// Used while m_recordStream is the source of the lines: destroying it first, as writeRecordLines()
// does, would destroy the text still to be copied.
bool ThumbStorage::saveLinesLeftInFile()
{
    // The new text is written beside the stream the lines are read from, a
    // piece at a time, and then takes its name; a failure leaves the old
    // stream, and the lines in it, as they were. A line that cannot be read
    // back fails the save rather than being written empty.
    const QString writing = recordsName + QStringLiteral(".new");
    Cfb::Stream stream;
    const auto write = [&stream](quint64 offset, QByteArrayView piece) {
        return stream.write(offset, QByteArray::fromRawData(piece.data(), piece.size()));
    };
    // Clears a read failure left by an earlier lookup, so that the test after writeTo() speaks
    // only of this copy.
    static_cast<void>(m_records.takeReadFailure());
    const bool written = m_header.createStream(writing, &stream) && m_records.writeTo(write);
    const bool read = !m_records.takeReadFailure();
    if (!written || !read || !m_header.renameElement(writing, recordsName)) {
        // A failed read is named first, since it can be the very cause of the failed write.
        failStorage(!read          ? tr("impossible de lire %1/%2").arg(headerName, recordsName)
                        : !written ? tr("impossible d'écrire %1/%2").arg(headerName, recordsName)
                                   : tr("impossible de remplacer %1/%2").arg(headerName, recordsName));
        // Without this the unfinished stream would be committed by the next flush(). The stream
        // may not exist if creating it was what failed, hence the test.
        if (m_header.hasElement(writing))
            static_cast<void>(m_header.destroyElement(writing));
        return false;
    }
    // The member is switched before rebase() is called, so that the source handed over reads the
    // text just written and not the replaced one.
    m_recordStream = stream;
    m_records.rebase(recordSource());
    return true;
}

// Called after each insertion, and does nothing unless the storage is in its first making. The
// caller's insertion has already succeeded, so a failure here is logged and never returned.
void ThumbStorage::checkpoint()
{
    if (!m_checkpoints)
        return;
    ++m_recordsSinceSave;
    // At most one a second however fast thumbnails come: each one rewrites the
    // records and syncs the file twice.
    const qint64 since = m_sinceSave.elapsed();
    // Before m_checkpointGap has passed nothing is saved, however many records came. After it,
    // either enough records or enough time will do: a slow run is saved by the clock, a fast one
    // by the count.
    if (since < m_checkpointGap || (m_recordsSinceSave < CheckpointRecords && since < CheckpointMilliseconds))
        return;
    // A failed checkpoint costs nothing that was saved: the file keeps its last
    // commit, and the caller's own save reports the failure.
    const QString error = m_error;
    const ErrorKind kind = m_errorKind;
    // Tells save() that this is not the caller's own save; otherwise the first checkpoint would
    // switch off all the later ones.
    m_inCheckpoint = true;
    const bool saved = save();
    m_inCheckpoint = false;
    if (!saved)
        qCWarning(lcThumbStorage) << "saving" << m_path << "on the way failed:" << m_error;
    // save() cleared or replaced the error, so the values from before are put back and the
    // insertion leaves no trace of the checkpoint.
    m_error = error;
    m_errorKind = kind;
}

// Returns true on a closed storage, so calling it twice is harmless. The storage is closed
// afterwards even when false is returned: edits that could not be saved are dropped, and the error
// stays readable.
bool ThumbStorage::close()
{
    if (!isOpen())
        return true;
    m_errorKind = ErrorKind::None;
    m_error.clear();
    if (m_modified && !m_readOnly && !save()) {
        // Half-written text streams must not reach the file: it keeps the
        // records and pictures of its last save.
        m_file->abandon();
        reset();
        return false;
    }
    const bool ok = m_file->close() || failStorage(tr("impossible de fermer le fichier de stockage"));
    reset();
    return ok;
}

// A CR or LF inside a line would come back as two lines at the next open(). The whole list is
// checked before it is taken, so a refusal leaves the old header.
bool ThumbStorage::setHeaderList(const QStringList &lines)
{
    if (!checkWritable())
        return false;
    for (const QString &line : lines) {
        if (line.contains(u'\r') || line.contains(u'\n'))
            return fail(ErrorKind::Refused, tr("une ligne d'en-tête ne peut pas contenir CR ou LF"));
    }
    m_headerList = lines;
    m_modified = true;
    return true;
}

// The first line with the key wins, and case matters. A missing key and an empty value both give
// an empty string. The value of "MaxNumber" is that of the last save, because numbers taken since
// are held only in m_maxNumber.
QString ThumbStorage::headerValue(const QString &key) const
{
    const QString prefix = key + u'=';
    for (const QString &line : m_headerList) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    }
    return QString();
}

// The counter holds the last number used, so it is raised first and then handed out: 41 gives 42.
// It stops at INT_MAX, where one more step would overflow. A number is not handed back when a
// later step of the caller fails.
bool ThumbStorage::takeStreamNumber(int *number)
{
    if (!checkWritable())
        return false;
    if (m_maxNumber == INT_MAX)
        return fail(ErrorKind::Refused, tr("le compteur de vignettes est épuisé"));
    ++m_maxNumber;
    m_modified = true;
    *number = m_maxNumber;
    return true;
}

// Keeps the counter at or above each number written: with the counter at 7, writing number 10
// raises it to 10, so the next one taken is 11. A lower number changes nothing.
void ThumbStorage::noteStreamNumber(int number)
{
    if (number > m_maxNumber) {
        m_maxNumber = number;
        m_modified = true;
    }
}

// Before the first count there is nothing to correct, since streamUsers() will go through the
// lines as they then are.
void ThumbStorage::countStreamUser(const QString &line, int delta)
{
    if (m_streamUsersKnown)
        countUserOfStream(streamNameOf(line), delta);
}

// Names are counted in lower case, so "12.JPG" and "12.jpg" are one stream with two users. An
// entry that falls to zero is removed, and an absent one counts as zero.
void ThumbStorage::countUserOfStream(const QString &streamName, int delta)
{
    const QString name = streamName.toLower();
    if (!ThumbRecord::hasStream(name))
        return;
    const int users = m_streamUsers.value(name) + delta;
    if (users > 0)
        m_streamUsers.insert(name, users);
    else
        m_streamUsers.remove(name);
}

// Gives how many records name the stream, the one being deleted included. assignLines() and
// reset() throw the count away; moving a record leaves it valid.
int ThumbStorage::streamUsers(const QString &streamName) const
{
    // Counted on the first need and kept up to date from then on, so that a
    // long run of deletions does not scan every record each time.
    if (!m_streamUsersKnown) {
        m_streamUsers.clear();
        for (qsizetype i = 0; i < m_records.size(); ++i) {
            const QString name = m_records.field(i, ThumbRecord::StreamName).toLower();
            if (ThumbRecord::hasStream(name))
                ++m_streamUsers[name];
        }
        m_streamUsersKnown = true;
    }
    return m_streamUsers.value(streamName.toLower());
}

// An index out of range gives an empty record and sets no error, unlike the methods that go
// through checkIndex().
ThumbRecord ThumbStorage::record(int index) const
{
    if (index < 0 || index >= recordCount())
        return ThumbRecord();
    return ThumbRecord::fromLine(m_records.at(index));
}

QString ThumbStorage::recordLine(int index) const
{
    if (index < 0 || index >= recordCount())
        return QString();
    return m_records.at(index);
}

QString ThumbStorage::recordField(int index, int field) const
{
    if (index < 0 || index >= recordCount())
        return QString();
    return m_records.field(index, field);
}

// The list is built at the first call and then updated by each edit, so a reference kept by a
// caller shows later changes and is emptied by close(). Building it brings in every line, even
// those left in the file.
const QStringList &ThumbStorage::records() const
{
    if (!m_recordListBuilt) {
        m_recordList = m_records.toStringList();
        m_recordListBuilt = true;
    }
    return m_recordList;
}

// Every change of the lines goes through these, so that the list records()
// handed out stays in step.
void ThumbStorage::insertLine(int position, const QString &line)
{
    m_records.insert(position, line);
    if (m_recordListBuilt)
        m_recordList.insert(position, line);
    countStreamUser(line, 1);
}

void ThumbStorage::replaceLine(int index, const QString &line)
{
    // The old line has to be uncounted before it is overwritten. If both lines name the same
    // stream, the count drops by one and comes back to the same value.
    countStreamUser(m_records.at(index), -1);
    m_records.replace(index, line);
    if (m_recordListBuilt)
        m_recordList[index] = line;
    countStreamUser(line, 1);
}

// Removes the line only. The picture stream it names stays unless releaseThumbnailStream() was
// called before.
void ThumbStorage::removeLine(int index)
{
    countStreamUser(m_records.at(index), -1);
    m_records.removeAt(index);
    if (m_recordListBuilt)
        m_recordList.removeAt(index);
}

// Replaces all lines at once. The user counts are dropped to be made again on need, but a list
// already handed out is rebuilt now, since callers may hold a reference to it.
void ThumbStorage::assignLines(ThumbStorageLines lines)
{
    m_records = std::move(lines);
    if (m_recordListBuilt)
        m_recordList = m_records.toStringList();
    m_streamUsersKnown = false;
}

// Position -1 appends, and so does a position equal to recordCount(). The line is checked before
// anything changes.
bool ThumbStorage::insertRecord(int position, const QString &line)
{
    if (!checkWritable())
        return false;
    if (position < -1 || position > recordCount())
        return fail(
            ErrorKind::Refused,
            tr("position d'enregistrement %1 hors limites (%2 enregistrements)").arg(position).arg(recordCount()));
    QString error;
    if (!ThumbRecord::isStorableLine(line, &error))
        return fail(ErrorKind::Refused, error);
    insertLine(position == -1 ? recordCount() : position, line);
    m_modified = true;
    // Comes last, so that a save made here already holds the new line.
    checkpoint();
    return true;
}

bool ThumbStorage::insertRecord(int position, const ThumbRecord &record)
{
    QString error;
    // The fields are checked one by one before they are joined: in the finished line, a separator
    // inside a field could not be told from one between fields.
    if (!record.isStorable(&error))
        return fail(ErrorKind::Refused, error);
    return insertRecord(position, record.toLine());
}

// Only the line changes. If the new one names another stream, the old picture stream is left in
// the storage.
bool ThumbStorage::setRecord(int index, const QString &line)
{
    if (!checkWritable() || !checkIndex(index))
        return false;
    QString error;
    if (!ThumbRecord::isStorableLine(line, &error))
        return fail(ErrorKind::Refused, error);
    replaceLine(index, line);
    m_modified = true;
    return true;
}

bool ThumbStorage::setRecord(int index, const ThumbRecord &record)
{
    QString error;
    if (!record.isStorable(&error))
        return fail(ErrorKind::Refused, error);
    return setRecord(index, record.toLine());
}

// Every line is checked before the first is taken, so one bad line leaves the present records
// untouched. Picture streams are not touched either.
bool ThumbStorage::setRecords(const QStringList &lines)
{
    if (!checkWritable())
        return false;
    QString error;
    for (const QString &line : lines) {
        if (!ThumbRecord::isStorableLine(line, &error))
            return fail(ErrorKind::Refused, error);
    }
    assignLines(ThumbStorageLines::fromList(lines));
    m_modified = true;
    return true;
}

bool ThumbStorage::moveRecord(int from, int to)
{
    if (!checkWritable() || !checkIndex(from) || !checkIndex(to))
        return false;
    // "to" is the index the record has afterwards, as in QList::move(): moving 0 to 2 in A, B, C
    // gives B, C, A. The same lines remain, so the user counts need no change.
    m_records.move(from, to);
    if (m_recordListBuilt)
        m_recordList.move(from, to);
    m_modified = true;
    return true;
}

// Takes the record out but keeps its picture stream; deleteThumbnail() removes both.
bool ThumbStorage::removeRecord(int index)
{
    if (!checkWritable() || !checkIndex(index))
        return false;
    removeLine(index);
    m_modified = true;
    return true;
}

// Gives the first record whose path is exactly the same, case included, or -1. The bytes are
// compared first, so that text is made only for lines that already match.
int ThumbStorage::findImage(const QString &path) const
{
    // Equal strings have equal UTF-8 bytes; the rare match of bytes alone
    // (a string holding a lone surrogate) is told apart by the text.
    const QByteArray wanted = path.toUtf8();
    for (int i = 0; i < recordCount(); ++i) {
        if (m_records.utf8Field(i, ThumbRecord::ImagePath) == QByteArrayView(wanted)
            && m_records.field(i, ThumbRecord::ImagePath) == path)
            return i;
    }
    return -1;
}

// Number 42 with ".JPG" makes the stream "42.jpg". No record is added: the caller has to insert
// one naming the stream returned. The extension is checked as record text because the name ends up
// in a record line.
bool ThumbStorage::writeThumbnailStream(int number, const QString &storeExt, const QByteArray &picture,
                                        QString *streamName)
{
    if (!checkWritable())
        return false;
    const QString extension = storeExt.toLower();
    if (!extension.startsWith(u'.') || !ThumbRecord::isStorableText(extension))
        return fail(ErrorKind::Refused, tr("\"%1\" n'est pas une extension de stockage de vignettes").arg(storeExt));
    const QString name = QString::number(number) + extension;
    Cfb::Stream stream;
    if (!m_thumbs.createStream(name, &stream))
        return failStorage(tr("impossible de créer le flux de vignette %1").arg(name));
    if (!stream.writeAll(picture)) {
        failStorage(tr("impossible d'écrire le flux de vignette %1").arg(name));
        // A partly written picture is removed, so that the next flush() does not commit it.
        static_cast<void>(m_thumbs.destroyElement(name));
        return false;
    }
    noteStreamNumber(number);
    if (streamName)
        *streamName = name;
    return true;
}

// Position and record are checked before a number is taken or a picture written, because
// insertRecord() would find a bad one only after the stream exists. A record marked with
// invalidFileName() gets no stream, and its picture is ignored, but it still uses up a number.
bool ThumbStorage::addThumbnail(ThumbRecord record, const QByteArray &picture, const QString &storeExt, int position,
                                int *index)
{
    if (!checkWritable())
        return false;
    if (position < -1 || position > recordCount())
        return fail(
            ErrorKind::Refused,
            tr("position d'enregistrement %1 hors limites (%2 enregistrements)").arg(position).arg(recordCount()));
    const bool withStream = record.streamName() != ThumbRecord::invalidFileName();
    if (withStream)
        record.setField(ThumbRecord::StreamName, QString()); // checked below, once it holds the stream name
    QString error;
    if (!record.isStorable(&error))
        return fail(ErrorKind::Refused, error);
    int number = 0;
    if (!takeStreamNumber(&number))
        return false;
    if (withStream) {
        QString name;
        if (!writeThumbnailStream(number, storeExt, picture, &name))
            return false;
        record.setField(ThumbRecord::StreamName, name);
    }
    if (!insertRecord(position, record.toLine()))
        return false;
    // The record is already in, so an appended one is the last: with 5 records before, the index
    // is 5.
    if (index)
        *index = position == -1 ? recordCount() - 1 : position;
    return true;
}

// Copies the record and its picture stream under a new number of this storage. The source is only
// read, and its own index check reports into the source, so that message is carried over here.
bool ThumbStorage::copyThumbnailFrom(const ThumbStorage &source, int sourceIndex, int position, int *index)
{
    if (!checkWritable())
        return false;
    if (!source.checkIndex(sourceIndex))
        return fail(ErrorKind::Refused, source.errorString());
    if (position < -1 || position > recordCount())
        return fail(
            ErrorKind::Refused,
            tr("position d'enregistrement %1 hors limites (%2 enregistrements)").arg(position).arg(recordCount()));

    ThumbRecord record = source.record(sourceIndex);
    // A selection notes the storage each copied record came from; in other kinds the field is
    // cleared, whatever the source had in it.
    record.setField(ThumbRecord::SourceStorage, isSelectionStorage() ? source.path() : QString());
    QString error;
    if (!record.isStorable(&error))
        return fail(ErrorKind::Refused, error);
    const QString sourceStream = record.streamName();
    Cfb::Stream from;
    // The source stream is opened before a number is taken, so that a picture that cannot be
    // opened leaves this storage unchanged.
    if (ThumbRecord::hasStream(sourceStream) && !source.m_thumbs.openStream(sourceStream, &from))
        return fail(ErrorKind::Storage, source.m_file->errorString());

    int number = 0;
    if (!takeStreamNumber(&number))
        return false;
    // A record without a picture keeps its "InvalidFile" mark rather than
    // naming a stream that does not exist.
    if (ThumbRecord::hasStream(sourceStream)) {
        // Everything from the first dot on is kept: "17.JPG" copied under number 42 gives "42.JPG"
        // in the record, while the stream is created as "42.jpg".
        const qsizetype dot = sourceStream.indexOf(u'.');
        const QString newName = QString::number(number) + (dot < 0 ? QString() : sourceStream.mid(dot));
        const QString streamName = newName.toLower();
        Cfb::Stream to;
        const quint64 size = from.size();
        // Sized first, so that the stream is laid out once, then filled piece by piece.
        bool ok = m_thumbs.createStream(streamName, &to) && to.resize(size);
        bool readFailed = false;
        QByteArray chunk;
        // A stream of two and a half chunks takes three rounds, the last read giving only the
        // rest. An empty stream takes none and is left as created.
        for (quint64 offset = 0; ok && offset < size; offset += CopyChunkSize) {
            readFailed = !from.read(offset, CopyChunkSize, &chunk);
            ok = !readFailed && to.write(offset, chunk);
        }
        if (!ok) {
            // Two files are involved, and each knows only its own error. failStorage() would ask
            // this storage, so a failed read takes its message from the source.
            if (readFailed)
                fail(ErrorKind::Storage, source.m_file->errorString());
            else
                failStorage(tr("impossible d'écrire le flux de vignette %1").arg(streamName));
            static_cast<void>(m_thumbs.destroyElement(streamName));
            return false;
        }
        record.setField(ThumbRecord::StreamName, newName);
    }
    if (!insertRecord(position, record.toLine()))
        return false;
    if (index)
        *index = position == -1 ? recordCount() - 1 : position;
    return true;
}

// Adds a second record with the same line, so both name one stream and no picture is copied.
// Inserting at or before index moves the original up by one.
bool ThumbStorage::duplicateThumbnail(int index, int position, int *newIndex)
{
    if (!checkWritable() || !checkIndex(index))
        return false;
    if (position < -1 || position > recordCount())
        return fail(
            ErrorKind::Refused,
            tr("position d'enregistrement %1 hors limites (%2 enregistrements)").arg(position).arg(recordCount()));
    // The counter goes up by one here too, although no stream gets the number.
    int unused = 0;
    if (!takeStreamNumber(&unused))
        return false;
    const QString line = m_records.at(index);
    if (!insertRecord(position, line))
        return false;
    if (newIndex)
        *newIndex = position == -1 ? recordCount() - 1 : position;
    return true;
}

// Must run while the record is still in the list: streamUsers() counts it, so 1 means it is the
// last user and 2 or more that the stream must stay. A stream that is already gone is no error.
bool ThumbStorage::releaseThumbnailStream(int index)
{
    if (!checkWritable() || !checkIndex(index))
        return false;
    const QString name = m_records.field(index, ThumbRecord::StreamName);
    // Duplicated records name one stream; it goes with the last of them.
    const bool shared = streamUsers(name) > 1;
    Cfb::ElementType type;
    if (ThumbRecord::hasStream(name) && !shared && m_thumbs.hasElement(name, &type) && type == Cfb::ElementType::Stream
        && !m_thumbs.destroyElement(name))
        return failStorage(tr("impossible de supprimer le flux de vignette %1").arg(name));
    return true;
}

// The stream goes first, because finding it needs the record's line and its place in the count. If
// it cannot be destroyed, the record stays too.
bool ThumbStorage::deleteThumbnail(int index)
{
    if (!releaseThumbnailStream(index))
        return false;
    removeLine(index);
    m_modified = true;
    return true;
}

bool ThumbStorage::readThumbnail(int index, QByteArray *picture) const
{
    if (!checkIndex(index))
        return false;
    const QString name = m_records.field(index, ThumbRecord::StreamName);
    // A record without a picture is refused with its own message, so that callers can tell it from
    // a read that failed.
    if (!ThumbRecord::hasStream(name))
        return fail(ErrorKind::Refused, tr("l'enregistrement %1 n'a pas de flux d'image").arg(index));
    return readThumbnailStream(name, picture);
}

bool ThumbStorage::readThumbnailStream(const QString &streamName, QByteArray *picture) const
{
    if (!isOpen())
        return fail(ErrorKind::Refused, tr("aucun fichier de stockage n'est ouvert"));
    Cfb::Stream stream;
    if (!m_thumbs.openStream(streamName, &stream) || !stream.readAll(picture))
        return failStorage(tr("impossible de lire le flux de vignette %1").arg(streamName));
    return true;
}

// Returns false without setting an error. The tables are optional: a null pointer leaves them out.
bool ThumbStorage::thumbnailStreamExtents(const QString &streamName, std::vector<Cfb::FileExtent> *extents,
                                          std::vector<Cfb::FileExtent> *tables) const
{
    Cfb::Stream stream;
    return isOpen() && m_thumbs.openStream(streamName, &stream) && stream.fileExtents(extents)
        && (!tables || stream.tableExtents(tables));
}

// Adds nothing when the lines are held in memory, since no place in the file then belongs to them.
void ThumbStorage::recordLineExtents(int first, int last, std::vector<Cfb::FileExtent> *extents) const
{
    quint64 offset = 0, length = 0;
    if (isOpen() && m_recordStream.isValid() && m_records.sourceRange(first, last, &offset, &length))
        static_cast<void>(m_recordStream.fileExtents(extents, offset, length));
}

void ThumbStorage::adviseNoReadAhead() const
{
    if (m_file)
        m_file->adviseNoReadAhead();
}

// A storage of that name does not count, only a stream does.
bool ThumbStorage::hasThumbnailStream(const QString &streamName) const
{
    Cfb::ElementType type;
    return isOpen() && m_thumbs.hasElement(streamName, &type) && type == Cfb::ElementType::Stream;
}

// Copies the elements into a new file and puts that in place of the old one, so space no longer
// used by any element is left behind. Until the rename the original is untouched, and each failure
// after the copy was made removes it. The sizes are set only on success.
bool ThumbStorage::compact(const QString &path, QString *errorString, qint64 *sizeBefore, qint64 *sizeAfter)
{
    const auto failWith = [errorString](const QString &message) {
        if (errorString)
            *errorString = message;
        return false;
    };
    const QFileInfo info(path);
    const QString absolutePath = info.absoluteFilePath();
    // The source stays open, and so locked, until the copy has replaced it.
    ThumbStorage source;
    if (!source.open(absolutePath, OpenMode::ReadOnly))
        return failWith(source.errorString());
    const qint64 before = info.size();

    // The copy is made beside the file, so that the rename below stays on one
    // file system and replaces the old file in one step.
    const QString tempPath = absolutePath + QStringLiteral(".tmp");
    {
        Cfb::CompoundFile target;
        if (!target.create(tempPath))
            return failWith(target.errorString());
        const Cfb::Storage sourceRoot = source.m_file->root();
        Cfb::Storage targetRoot = target.root();
        if (!sourceRoot.copyTo(targetRoot)) {
            // The copy can fail on either side; the source's message is taken if it has one, and
            // the target's otherwise.
            const QString reason
                = source.m_file->errorString().isEmpty() ? target.errorString() : source.m_file->errorString();
            static_cast<void>(target.close());
            QFile::remove(tempPath);
            return failWith(tr("impossible de copier le fichier de stockage : %1").arg(reason));
        }
        // The result counts: a copy that could not be finished must not replace the good file.
        if (!target.close()) {
            const QString reason = target.errorString();
            QFile::remove(tempPath);
            return failWith(tr("impossible d'écrire le fichier compacté : %1").arg(reason));
        }
    }
    {
        // The copy has to pass the same tests as any storage, from the expected elements to a
        // valid counter line, before it may replace the original. It is closed again before the
        // rename.
        ThumbStorage check;
        if (!check.open(tempPath, OpenMode::ReadOnly)) {
            const QString reason = check.errorString();
            QFile::remove(tempPath);
            return failWith(tr("le fichier compacté ne s'ouvre pas : %1").arg(reason));
        }
        static_cast<void>(check.close());
    }
    // The copy is a new file with permissions of its own, so those of the original are given to it
    // before it takes its name.
    QFile::setPermissions(tempPath, info.permissions());
    // POSIX rename replaces the old file atomically even while it is open here;
    // a system that cannot rename over an open file fails here and keeps it.
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(tempPath).toStdString(), QFile::encodeName(absolutePath).toStdString(),
                            error);
    if (error) {
        QFile::remove(tempPath);
        return failWith(
            tr("impossible de remplacer le fichier de stockage : %1").arg(QString::fromStdString(error.message())));
    }
    // The replacement is done by now and a read-only source has nothing to save, so the result of
    // closing it changes nothing.
    static_cast<void>(source.close());
    if (sizeBefore)
        *sizeBefore = before;
    // Asks again through a new QFileInfo, because info may still hold the size of the file that
    // was replaced.
    if (sizeAfter)
        *sizeAfter = QFileInfo(absolutePath).size();
    return true;
}
