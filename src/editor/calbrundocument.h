#pragma once

#include "editor/drawing.h"
#include "editor/packfilters.h"
#include "picturetools/bitmap.h"
#include "picturetools/filter.h"
#include "picturetools/geometry.h"
#include "picturetools/imagedialogs.h"

#include <QCoreApplication>
#include <QImage>
#include <QRect>
#include <QString>

#include <array>
#include <functional>
#include <future>

namespace Imaging
{
class Picture;
}
#include <optional>

namespace Calbrun
{

/**
 * The editor's picture and everything it knows of it, without a window:
 * the picture, whether it has unsaved changes (Modified), the file it came
 * from, the selection rectangle, the picture waiting to be pasted, and one
 * level of undo and redo.
 *
 * Undo and redo follow one rule for every command: the picture as it was
 * before is written to the undo file and the picture as it is afterwards to
 * the redo file (SnapshotUndo(0) and SnapshotUndo(1) around the change), so
 * Undo gives back exactly the picture before the last command and Redo
 * exactly its result. The two files are created empty in the temporary
 * folder when the document is made and removed with it; loading or making a
 * new picture empties both.
 *
 * The window (TCalbrunMainForm) asks the user and shows the result; every
 * command here is plain code that tests drive.
 */
class CalbrunDocument
{
    Q_DECLARE_TR_FUNCTIONS(CalbrunDocument)

public:
    CalbrunDocument();
    ~CalbrunDocument();
    CalbrunDocument(const CalbrunDocument &) = delete;
    CalbrunDocument &operator=(const CalbrunDocument &) = delete;

    const PictureTools::Bitmap &picture() const { return m_picture; }
    bool hasPicture() const { return !m_picture.isEmpty(); }
    bool Modified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }
    QString CurrentFileName() const { return m_currentFileName; }
    void setCurrentFileName(const QString &fileName) { m_currentFileName = fileName; }

    /** What loading a file came to. */
    enum class LoadResult { Loaded, Missing, Empty, Unreadable };
    /**
     * Reads fileName into the picture: on success the undo and redo are
     * emptied, the selection is cancelled, the file becomes the current
     * file and Modified is cleared. Otherwise the picture stays as it was.
     */
    LoadResult load(const QString &fileName, QString *errorString = nullptr);
    /** Writes the picture to fileName by its extension; on success it becomes the current file and Modified is
     * cleared. On failure the file keeps its old bytes and Modified stays. */
    [[nodiscard]] bool save(const QString &fileName, QString *errorString = nullptr);
    /** Writes a picture to a file (KovexGraphic::SaveGraphicToFile); tests hand in a failing one. */
    using Writer = std::function<bool(const Imaging::Picture &, const QString &, QString *)>;
    void setWriter(Writer writer) { m_writer = std::move(writer); }

    /** A new picture: undo and redo emptied, no current file, not modified. */
    void newPicture(const PictureTools::Bitmap &picture);
    /** Replaces the picture without a snapshot (a scan or a capture: a new picture without a file). */
    void setNewPicture(const PictureTools::Bitmap &picture);

    // Undo and redo.
    QString undoFileName() const { return m_undoFileName; }
    QString redoFileName() const { return m_redoFileName; }
    /** Waits until the snapshot files being written are complete. */
    void finishWrites();
    /** Writes the picture to the undo file (which 0) or the redo file (which 1) and sets Modified. */
    void SnapshotUndo(int which);
    /** The undo file exists with something in it (or is being written). */
    bool canUndo() const;
    bool canRedo() const;
    /** Loads the undo file into the picture and sets Modified; an unreadable file is ignored. */
    void undo();
    void redo();
    /** The change rule: SnapshotUndo(0), the picture replaced by result, SnapshotUndo(1). */
    void changePicture(const PictureTools::Bitmap &result);
    void changePicture(const QImage &result);

    // Selection (picture pixels).
    bool hasSelection() const { return m_hasSelection; }
    QRect selection() const { return m_selection; }
    /** Sets and switches on the selection, kept inside the picture; an empty rectangle switches it off. */
    void setSelection(const QRect &selection);
    void selectAll();
    /** Selection off and the pasted picture forgotten. */
    void cancelSelection();

    // Clipboard.
    /** The picture or its selection as the clipboard takes it; the selection is cancelled after. */
    QImage copy();
    /** Paste as new picture (change rule). */
    void pasteAsNew(const QImage &image);
    /** Keeps image as the picture to place, with a selection of its size at (0, 0). */
    void takePastedPicture(const QImage &image);
    bool hasPastedPicture() const { return !m_pasted.isNull(); }
    /** Writes the pasted picture at its own size at the selection's top-left corner (change rule). */
    bool attachPastedPicture();

    // Geometry and colours; each follows the change rule and returns false (nothing changed) when it cannot run.
    bool crop();
    bool resizeCanvas(QSize size, bool centre);
    bool resample(QSize size, const PictureTools::ProgressHooks &progress = {});
    bool rotate(double degrees);
    bool flip(bool horizontal);
    bool changeColorResolution(const PictureTools::ImageDialogs::ColorResolution &choice);
    /** A paletted picture made 24-bit (change rule); nothing for a 24-bit one. */
    bool ConvertToTrueColor();

    // Filters.
    /** A point filter applied to the picture in place (change rule). */
    PictureTools::FilterResult applyInPlace(PictureTools::Filter &filter,
                                            const PictureTools::ProgressHooks &progress = {});
    /**
     * A filter applied from the picture into a new picture of bitsPerPixel
     * (8 bits takes the grey ramp), which then replaces it (change rule).
     */
    PictureTools::FilterResult applyIntoNew(PictureTools::Filter &filter, int bitsPerPixel = 24,
                                            const PictureTools::ProgressHooks &progress = {});
    /** The editor's colour or convolution filter with its dialog's values, true colour first where it asks. */
    PictureTools::FilterResult applyPackFilter(PackFilterId id, const QList<double> &values,
                                               const PictureTools::ProgressHooks &progress = {});

    // Drawing.
    /** The shape drawn onto the picture (change rule). */
    void draw(const Shape &shape);
    /** Flood fill at a picture pixel (change rule); false when nothing changed. */
    bool fill(QPoint at, QColor colour);

private:
    void attach(PictureTools::Bitmap picture);
    void clearUndoFiles();

    PictureTools::Bitmap m_picture;
    bool m_modified = false;
    QString m_currentFileName;
    QString m_undoFileName;
    QString m_redoFileName;
    bool m_hasSelection = false;
    QRect m_selection;
    QImage m_pasted;
    Writer m_writer;
    // Which snapshot file holds exactly the picture as it is now, so that a
    // command's "before" need not be written again.
    enum class HeldIn { None, Undo, Redo };
    HeldIn m_heldIn = HeldIn::None;
    /** The snapshot files being written (undo, redo). */
    std::array<std::future<void>, 2> m_writing;
};

/** The raw picture files of undo and redo: depth, size, palette and rows as they are in memory. */
namespace UndoFile
{
[[nodiscard]] bool write(const QString &fileName, const PictureTools::Bitmap &picture);
std::optional<PictureTools::Bitmap> read(const QString &fileName);
} // namespace UndoFile

} // namespace Calbrun
