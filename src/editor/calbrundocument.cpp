/*
 * Holds the picture being edited and gives its edits one step of undo and redo. An edit builds its
 * result in a separate Bitmap and hands it to changePicture, which snapshots the old picture to a
 * temporary undo file, swaps the result in and snapshots that to a redo file. Snapshots may be
 * written on background threads, so code that reads, empties or deletes the files waits for them
 * first. m_heldIn tells which file already matches the current picture, and must be reset when the
 * picture is replaced in another way.
 */
#include "editor/calbrundocument.h"

#include "imaging/kovexgraphic.h"
#include "imaging/picture.h"
#include "picturetools/palettes.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace Calbrun
{

using PictureTools::Bitmap;
using PictureTools::FilterResult;

namespace
{

// A name of our own in the temporary folder, reserved by an empty file that
// exists from then on.
QString reserveTemporaryFile()
{
    QTemporaryFile file(QDir::temp().filePath(QStringLiteral("PGPXXXXXX.tmp")));
    // The name must stay taken after this object is gone; the document's destructor deletes the
    // file. If opening fails, the empty name makes SnapshotUndo skip its write.
    file.setAutoRemove(false);
    if (!file.open())
        return {};
    return file.fileName();
}

bool usable(const QString &fileName)
{
    const QFileInfo info(fileName);
    return !fileName.isEmpty() && info.exists() && info.size() > 0;
}

// Opening for writing also creates a missing file, which gives the redo name its file back after
// SnapshotUndo has renamed it away.
void empty(const QString &fileName)
{
    if (fileName.isEmpty())
        return;
    QFile file(fileName);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.close();
}

constexpr quint32 undoMagic = 0x50475031; // "PGP1"

} // namespace

namespace UndoFile
{

bool write(const QString &fileName, const Bitmap &picture)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QImage &image = picture.image;
    QDataStream out(&file);
    out << undoMagic << qint32(picture.bitsPerPixel) << qint32(image.format()) << qint32(image.width())
        << qint32(image.height()) << image.colorTable() << bool(picture.dithering) << bool(picture.rgbWeighting);
    // Rows are written raw with their padding to 32 bits: an indexed row 5 pixels wide takes 8
    // bytes. UndoFile::read relies on a new QImage of the same width and format having the same
    // row length.
    const qsizetype rowBytes = image.bytesPerLine();
    for (int y = 0; y < image.height(); ++y)
        if (file.write(reinterpret_cast<const char *>(image.constScanLine(y)), rowBytes) != rowBytes)
            return false;
    return out.status() == QDataStream::Ok;
}

std::optional<Bitmap> read(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QDataStream in(&file);
    quint32 magic = 0;
    qint32 bits = 0, format = 0, width = 0, height = 0;
    QList<QRgb> palette;
    bool dithering = false, weighting = false;
    in >> magic >> bits >> format >> width >> height >> palette >> dithering >> weighting;
    // An emptied file already fails the stream status; the format is checked before its number is
    // cast to QImage::Format.
    if (in.status() != QDataStream::Ok || magic != undoMagic || width <= 0 || height <= 0
        || (format != QImage::Format_Indexed8 && format != QImage::Format_RGB32))
        return std::nullopt;
    Bitmap picture;
    picture.image = QImage(width, height, QImage::Format(format));
    if (picture.image.isNull())
        return std::nullopt;
    picture.image.setColorTable(palette);
    picture.bitsPerPixel = bits;
    picture.dithering = dithering;
    picture.rgbWeighting = weighting;
    const qsizetype rowBytes = picture.image.bytesPerLine();
    for (int y = 0; y < height; ++y)
        if (file.read(reinterpret_cast<char *>(picture.image.scanLine(y)), rowBytes) != rowBytes)
            return std::nullopt;
    return picture;
}

} // namespace UndoFile

CalbrunDocument::CalbrunDocument() : m_undoFileName(reserveTemporaryFile()), m_redoFileName(reserveTemporaryFile())
{
}

CalbrunDocument::~CalbrunDocument()
{
    // A write still running could create its file again after the removal below.
    finishWrites();
    if (!m_undoFileName.isEmpty())
        QFile::remove(m_undoFileName);
    if (!m_redoFileName.isEmpty())
        QFile::remove(m_redoFileName);
}

CalbrunDocument::LoadResult CalbrunDocument::load(const QString &fileName, QString *errorString)
{
    const QFileInfo info(fileName);
    if (fileName.isEmpty() || !info.isFile())
        return LoadResult::Missing;
    if (info.size() == 0)
        return LoadResult::Empty;
    Imaging::Picture picture;
    if (!picture.load(fileName) || picture.isEmpty()) {
        if (errorString)
            *errorString = picture.errorString();
        return LoadResult::Unreadable;
    }
    // The failures have all returned by now, so a file that cannot be loaded leaves the current
    // picture, selection and undo files as they were.
    cancelSelection();
    m_picture = Bitmap::fromPicture(picture);
    m_heldIn = HeldIn::None;
    clearUndoFiles();
    m_currentFileName = info.absoluteFilePath();
    m_modified = false;
    return LoadResult::Loaded;
}

bool CalbrunDocument::save(const QString &fileName, QString *errorString)
{
    if (m_picture.isEmpty() || fileName.isEmpty()) {
        if (errorString)
            *errorString = tr("Aucune image");
        return false;
    }
    const bool written = m_writer ? m_writer(m_picture.toPicture(), fileName, errorString)
                                  : KovexGraphic::SaveGraphicToFile(m_picture.toPicture(), fileName, errorString);
    if (!written)
        return false;
    m_currentFileName = QFileInfo(fileName).absoluteFilePath();
    m_modified = false;
    return true;
}

void CalbrunDocument::newPicture(const Bitmap &picture)
{
    cancelSelection();
    m_picture = picture;
    m_heldIn = HeldIn::None;
    clearUndoFiles();
    m_currentFileName.clear();
    m_modified = false;
}

// Differs from newPicture only in that the picture counts as modified from the start.
void CalbrunDocument::setNewPicture(const Bitmap &picture)
{
    cancelSelection();
    m_picture = picture;
    m_heldIn = HeldIn::None;
    clearUndoFiles();
    m_currentFileName.clear();
    m_modified = true;
}

void CalbrunDocument::clearUndoFiles()
{
    // Both go: a redo left from another picture would bring that picture back.
    finishWrites();
    empty(m_undoFileName);
    empty(m_redoFileName);
    // Otherwise the next SnapshotUndo could take an emptied file for the current picture and skip
    // its write or rename that file.
    m_heldIn = HeldIn::None;
}

// Records the current picture as the undo (0) or redo (1) snapshot by doing nothing, renaming a
// file or starting a write. After a change from A to B, undo holds A and redo holds B; at the next
// change, to C, the file with B is renamed to undo and only C is written. If the rename fails, the
// picture is written in full.
void CalbrunDocument::SnapshotUndo(int which)
{
    if (m_picture.isEmpty())
        return;
    // Each file changes in the order its snapshots are taken.
    if (m_writing[size_t(which)].valid())
        m_writing[size_t(which)].get();
    const QString &target = which == 0 ? m_undoFileName : m_redoFileName;
    const HeldIn into = which == 0 ? HeldIn::Undo : HeldIn::Redo;
    if (m_heldIn == into) {
        // That file already holds exactly this picture.
    } else if (which == 0 && m_heldIn == HeldIn::Redo && (finishWrites(), QFile::remove(m_undoFileName))
               && QFile::rename(m_redoFileName, m_undoFileName)) {
        // The last command's result is this command's "before": the redo file
        // becomes the undo file, and the redo file is written again next.
        empty(m_redoFileName);
    } else if (!target.isEmpty()) {
        // Written on a thread of its own (a 12-megapixel picture takes about
        // 90 ms): the window goes on at once, and whatever reads or changes
        // the files waits for the write first. The picture's pixels are
        // shared with the copy, never changed under it: a change detaches.
        m_writing[size_t(which)] = std::async(std::launch::async, [target, picture = m_picture] {
            if (!UndoFile::write(target, picture))
                empty(target); // a half-written file must not be loaded
        });
    }
    m_heldIn = into;
    m_modified = true;
}

// get() also makes each future invalid, so canUndo and canRedo then judge by the file itself,
// which is left empty after a failed write.
void CalbrunDocument::finishWrites()
{
    for (std::future<void> &writing : m_writing)
        if (writing.valid())
            writing.get();
}

// A pending write counts as available, so the answer does not block; undo waits for it and checks
// the file again.
bool CalbrunDocument::canUndo() const
{
    return hasPicture() && (m_writing[0].valid() || usable(m_undoFileName));
}

bool CalbrunDocument::canRedo() const
{
    return hasPicture() && (m_writing[1].valid() || usable(m_redoFileName));
}

void CalbrunDocument::undo()
{
    finishWrites();
    if (!usable(m_undoFileName))
        return;
    if (const auto picture = UndoFile::read(m_undoFileName)) {
        cancelSelection();
        m_picture = *picture;
        // The file is kept, so a second undo loads the same picture. A change made now finds its
        // "before" already in the undo file and writes only the redo snapshot.
        m_heldIn = HeldIn::Undo;
        m_modified = true;
    }
}

void CalbrunDocument::redo()
{
    finishWrites();
    if (!usable(m_redoFileName))
        return;
    if (const auto picture = UndoFile::read(m_redoFileName)) {
        cancelSelection();
        m_picture = *picture;
        m_heldIn = HeldIn::Redo;
        m_modified = true;
    }
}

// The new picture matches neither file until it is snapshotted. An existing selection is clipped
// to it, and dropped if it lies wholly outside.
void CalbrunDocument::attach(Bitmap picture)
{
    m_picture = std::move(picture);
    m_heldIn = HeldIn::None;
    if (m_hasSelection)
        setSelection(m_selection);
}

// The undo snapshot needs the old m_picture and the redo snapshot the new one, so attach must stay
// between them. An empty result returns first, leaving the picture and both snapshots alone.
void CalbrunDocument::changePicture(const Bitmap &result)
{
    if (result.isEmpty())
        return;
    SnapshotUndo(0);
    attach(result);
    SnapshotUndo(1);
}

void CalbrunDocument::changePicture(const QImage &result)
{
    // UndoFile::read accepts only indexed 8-bit and RGB32 images, so every other format goes
    // through toRgb32.
    changePicture(
        Bitmap::fromImage(result.format() == QImage::Format_Indexed8 ? result : PictureTools::toRgb32(result)));
}

void CalbrunDocument::setSelection(const QRect &selection)
{
    // In a 100 by 80 picture, a 20 by 20 selection at (90, 70) is cut to 10 by 10. A rectangle
    // dragged backwards is normalized first, and one wholly outside means no selection.
    const QRect inside = selection.normalized().intersected(m_picture.image.rect());
    m_hasSelection = !inside.isEmpty();
    m_selection = m_hasSelection ? inside : QRect();
}

void CalbrunDocument::selectAll()
{
    setSelection(m_picture.image.rect());
}

// Drops the pasted image too, so callers must finish with it and with the selection before calling
// this.
void CalbrunDocument::cancelSelection()
{
    m_hasSelection = false;
    m_selection = QRect();
    m_pasted = QImage();
}

QImage CalbrunDocument::copy()
{
    if (m_picture.isEmpty())
        return {};
    QImage result = m_hasSelection ? m_picture.image.copy(m_selection) : m_picture.image;
    cancelSelection();
    return result;
}

void CalbrunDocument::pasteAsNew(const QImage &image)
{
    if (image.isNull())
        return;
    // Cancelled first, or attach would carry the old selection over to the pasted picture.
    cancelSelection();
    changePicture(image);
}

// Only places the paste at the top left corner; m_picture changes in attachPastedPicture. The
// selection is not clipped here and may be larger than the picture.
void CalbrunDocument::takePastedPicture(const QImage &image)
{
    if (image.isNull() || m_picture.isEmpty())
        return;
    m_pasted = PictureTools::toRgb32(image);
    m_hasSelection = true;
    m_selection = QRect(QPoint(0, 0), m_pasted.size());
}

bool CalbrunDocument::attachPastedPicture()
{
    if (m_pasted.isNull() || m_picture.isEmpty() || !m_hasSelection)
        return false;
    Bitmap result = m_picture;
    result.image.detach();
    // Only the selection's corner counts, the size comes from the paste. A 50 by 40 paste at (80,
    // 70) on a 100 by 100 picture gives a target of 20 by 30; subtracting the corner turns x = 80
    // to 99 into paste columns 0 to 19.
    const QRect target = QRect(m_selection.topLeft(), m_pasted.size()).intersected(result.image.rect());
    if (!target.isEmpty()) {
        if (result.isPaletted()) {
            // A paletted picture keeps its colour table, so each pasted colour becomes the index
            // of the entry the mapper finds nearest.
            PictureTools::PaletteMapper mapper(result.image.colorTable(), result.rgbWeighting);
            for (int y = target.top(); y <= target.bottom(); ++y) {
                const auto *in = reinterpret_cast<const QRgb *>(m_pasted.constScanLine(y - m_selection.top()));
                uchar *out = result.image.scanLine(y);
                for (int x = target.left(); x <= target.right(); ++x)
                    out[x] = uchar(mapper.nearest(in[x - m_selection.left()]));
            }
        } else {
            for (int y = target.top(); y <= target.bottom(); ++y) {
                const auto *in = reinterpret_cast<const QRgb *>(m_pasted.constScanLine(y - m_selection.top()));
                auto *out = reinterpret_cast<QRgb *>(result.image.scanLine(y));
                std::copy_n(in + (target.left() - m_selection.left()), target.width(), out + target.left());
            }
        }
    }
    changePicture(result);
    cancelSelection();
    return true;
}

bool CalbrunDocument::crop()
{
    if (m_picture.isEmpty() || !m_hasSelection)
        return false;
    Bitmap result = PictureTools::crop(m_picture, m_selection);
    if (result.isEmpty())
        return false;
    // The selection is in the old picture's coordinates: PictureTools::crop needs it above, but
    // attach must not apply it to the cropped picture.
    cancelSelection();
    changePicture(result);
    return true;
}

bool CalbrunDocument::resizeCanvas(QSize size, bool centre)
{
    if (m_picture.isEmpty() || size.width() < 1 || size.height() < 1)
        return false;
    changePicture(PictureTools::resizeCanvas(m_picture, size, centre));
    return true;
}

bool CalbrunDocument::resample(QSize size, const PictureTools::ProgressHooks &progress)
{
    if (m_picture.isEmpty() || size.width() < 1 || size.height() < 1)
        return false;
    if (progress.start)
        progress.start();
    Bitmap result = PictureTools::resample(m_picture, size, PictureTools::StretchQuality::Precise);
    // Called before the result is checked, so a failed resampling also ends the progress display
    // that start opened.
    if (progress.end)
        progress.end();
    if (result.isEmpty())
        return false;
    changePicture(result);
    return true;
}

bool CalbrunDocument::rotate(double degrees)
{
    if (m_picture.isEmpty())
        return false;
    // For a paletted picture this is a change of its own, so undo after the rotation returns the
    // unrotated true-colour picture.
    ConvertToTrueColor();
    changePicture(PictureTools::rotate(m_picture, degrees));
    return true;
}

bool CalbrunDocument::flip(bool horizontal)
{
    if (m_picture.isEmpty())
        return false;
    Bitmap result = m_picture;
    // Exactly one axis is mirrored: true swaps left and right, false swaps top and bottom.
    result.image = m_picture.image.mirrored(horizontal, !horizontal);
    changePicture(result);
    return true;
}

bool CalbrunDocument::changeColorResolution(const PictureTools::ImageDialogs::ColorResolution &choice)
{
    if (m_picture.isEmpty())
        return false;
    // The work is done on a copy, so a false return leaves the document as it was, with no
    // snapshot taken.
    Bitmap result = m_picture;
    if (!PictureTools::ImageDialogs::changeColorResolution(result, choice))
        return false;
    changePicture(result);
    return true;
}

// Returns false also when the picture is already true colour and there was nothing to convert.
bool CalbrunDocument::ConvertToTrueColor()
{
    if (m_picture.isEmpty() || !m_picture.isPaletted())
        return false;
    Bitmap result = Bitmap::make(m_picture.width(), m_picture.height(), 24);
    result.dithering = true;
    result.rgbWeighting = true;
    PictureTools::convertCopy(result, m_picture);
    changePicture(result);
    return true;
}

// The filter reads and writes the same Bitmap, so it can meet pixels it has already changed;
// applyPackFilter sends only point filters here. That Bitmap is a detached copy, so anything but
// Done just discards it.
FilterResult CalbrunDocument::applyInPlace(PictureTools::Filter &filter, const PictureTools::ProgressHooks &progress)
{
    if (m_picture.isEmpty())
        return FilterResult::Aborted;
    Bitmap result = m_picture;
    result.image.detach();
    const FilterResult done = PictureTools::applyFilter(result, filter, result, progress);
    if (done == FilterResult::Done)
        changePicture(result);
    return done;
}

FilterResult CalbrunDocument::applyIntoNew(PictureTools::Filter &filter, int bitsPerPixel,
                                           const PictureTools::ProgressHooks &progress)
{
    if (m_picture.isEmpty())
        return FilterResult::Aborted;
    Bitmap result = Bitmap::make(m_picture.width(), m_picture.height(), bitsPerPixel);
    // Reads m_picture and writes to a separate Bitmap, so the filter sees unchanged source pixels
    // throughout.
    const FilterResult done = PictureTools::applyFilter(result, filter, m_picture, progress);
    if (done == FilterResult::Done)
        changePicture(result);
    return done;
}

FilterResult CalbrunDocument::applyPackFilter(PackFilterId id, const QList<double> &values,
                                              const PictureTools::ProgressHooks &progress)
{
    const PackFilterDescription &description = packFilter(id);
    // Must come before the filter runs, since both apply functions take their source from
    // m_picture, which the conversion replaces.
    if (description.trueColourFirst)
        ConvertToTrueColor();
    const auto filter = makePackFilter(id, values);
    return description.pointFilter ? applyInPlace(*filter, progress) : applyIntoNew(*filter, 24, progress);
}

void CalbrunDocument::draw(const Shape &shape)
{
    if (m_picture.isEmpty())
        return;
    Bitmap result = m_picture;
    // Gives the copy its own pixels, so m_picture is still the picture without the shape when
    // changePicture snapshots it.
    result.image.detach();
    drawShapeOn(result, shape);
    changePicture(result);
}

bool CalbrunDocument::fill(QPoint at, QColor colour)
{
    if (m_picture.isEmpty())
        return false;
    Bitmap result = m_picture;
    result.image.detach();
    // A refused fill returns before changePicture, so the existing undo step is kept.
    if (!floodFill(result, at, colour))
        return false;
    changePicture(result);
    return true;
}

} // namespace Calbrun
