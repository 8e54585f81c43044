#pragma once

#include "picturetools/bitmap.h"

#include <QCoreApplication>
#include <QRect>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace PictureTools
{

/** The adjustments of the filter assistant, in the order of its list. */
enum class AssistantEffect { None, Sharpen, Brightness, Colours };
/** The colour the "Couleurs" adjustment favours. */
enum class AssistantColour { Red, Green, Blue };

/** One preview's adjustment: the values of its filter, and the recipe line it records. */
struct AssistantAdjustment {
    AssistantEffect effect = AssistantEffect::None;
    double amount = 0;
    int brightness = 0;
    double contrast = 1.0;
    double gamma = 1.0;
    int red = 0, green = 0, blue = 0;

    QString recipeLine() const;
    /** Applies it to picture, which becomes 24 bits; None leaves it alone. */
    bool applyTo(Bitmap &picture) const;
};

/**
 * The strength list's index in effect: "Très fort" (4) falls back to
 * "Fort" (3) for sharpness, whose strongest step would otherwise be too
 * harsh.
 */
int effectivePower(AssistantEffect effect, int power);

/**
 * The adjustment of preview n (2 to 9) at power (0 to 4, already through
 * effectivePower()). Preview 1 is the plain selection: None.
 */
AssistantAdjustment previewAdjustment(AssistantEffect effect, int power, AssistantColour colour, int preview);

/**
 * The selection after a picture of size is loaded: centred; a square of
 * side width div 5 (kept inside the picture, at least 1) when the picture
 * is larger than 800 x 600 or smaller than 160 on a side.
 */
QRect selectionForLoadedPicture(QSize picture, QSize selection);

/**
 * The filter assistant's work without its window: the picture being
 * retouched, the recipe lines of the applications so far, the picture
 * before the last application (to undo it) and the start picture (to
 * reload it). The start and undo pictures are kept as ".bmp" files in a
 * temporary folder of the session's own, removed with the session; a start
 * file given by the caller is only read.
 */
class FilterAssistantSession
{
    Q_DECLARE_TR_FUNCTIONS(FilterAssistantSession)

public:
    FilterAssistantSession();
    ~FilterAssistantSession();

    /** Starts from picture, saved as the start file; false with errorString() when it cannot be written. */
    [[nodiscard]] bool startWith(const Bitmap &picture);
    /** Starts from a file, which is loaded; false with errorString() when it cannot be read. */
    [[nodiscard]] bool startWithFile(const QString &fileName);

    const Bitmap &picture() const { return m_picture; }
    const QStringList &appliedFilters() const { return m_appliedFilters; }
    int lastRecipeIndex() const { return m_lastRecipeIndex; }
    QString startFileName() const { return m_startFileName; }
    QString undoFileName() const { return m_undoFileName; }
    bool canUndo() const { return m_canUndo; }
    bool canReload() const { return m_canReload; }
    QString errorString() const { return m_errorString; }

    /** Applies an adjustment to the whole picture and records its line; None does nothing. */
    [[nodiscard]] bool apply(const AssistantAdjustment &adjustment);
    /** Back to the picture before the last application; its line is removed. */
    [[nodiscard]] bool undo();
    /** Back to the start picture; every line is removed. */
    [[nodiscard]] bool reload();

private:
    bool loadFile(const QString &fileName, Bitmap *into);
    QString newTemporaryFile();

    std::unique_ptr<QTemporaryDir> m_temporary;
    int m_temporaryCount = 0;
    Bitmap m_picture;
    QStringList m_appliedFilters;
    int m_lastRecipeIndex = -1;
    QString m_startFileName;
    QString m_undoFileName;
    bool m_canUndo = false;
    bool m_canReload = false;
    QString m_errorString;
};

} // namespace PictureTools
