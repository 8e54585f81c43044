/*
 * Computes the adjustment behind each numbered preview, places the selection on a loaded picture,
 * and keeps the state of a retouching session. An AssistantAdjustment carries the values that both
 * its recipe line and its filter call use, so the recorded text matches what was applied. The
 * session starts with startWith() or startWithFile(), then moves through apply(), undo() and
 * reload(). Each of these does the steps that can fail first and changes the picture and its
 * bookkeeping only afterwards. Undo goes back one application, because a single undo file is kept.
 */
#include "picturetools/filterassistant.h"

#include "imaging/picture.h"
#include "picturetools/adjustfilters.h"
#include "picturetools/recipe.h"

#include <QDir>

#include <algorithm>
#include <array>
#include <cmath>

namespace PictureTools
{

namespace
{

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int roundEven(double v)
{
    return int(std::nearbyint(v));
}

} // namespace

QString AssistantAdjustment::recipeLine() const
{
    switch (effect) {
    case AssistantEffect::None:
        return {};
    case AssistantEffect::Sharpen:
        // The 0.75 must stay equal to the one in applyTo(), or the recorded line would describe
        // another filter.
        return Recipe::detailLine(0.75, amount);
    case AssistantEffect::Brightness:
        return Recipe::bcgLine(brightness, contrast, gamma);
    case AssistantEffect::Colours:
        return Recipe::rgbLine(red, green, blue);
    }
    return {};
}

bool AssistantAdjustment::applyTo(Bitmap &picture) const
{
    switch (effect) {
    case AssistantEffect::None:
        return true;
    case AssistantEffect::Sharpen:
        return ApplyDetailFilter(picture, TDistributionShape::dsGaussian, true, 0.75, amount) == FilterResult::Done;
    case AssistantEffect::Brightness:
        return ApplyBCGFilter(picture, brightness, Recipe::bcgUseY, contrast, gamma) == FilterResult::Done;
    case AssistantEffect::Colours:
        return ApplyRGBFilter(picture, red, green, blue) == FilterResult::Done;
    }
    return false;
}

int effectivePower(AssistantEffect effect, int power)
{
    // Clamping comes first, so a sharpness power of 9 becomes 4 and then 3.
    power = std::clamp(power, 0, 4);
    return effect == AssistantEffect::Sharpen && power == 4 ? 3 : power;
}

AssistantAdjustment previewAdjustment(AssistantEffect effect, int power, AssistantColour colour, int preview)
{
    AssistantAdjustment adjustment;
    // Numbers outside 2 to 9 get the default adjustment, whose effect is None.
    if (preview < 2 || preview > 9)
        return adjustment;
    power = std::clamp(power, 0, 4);
    adjustment.effect = effect;
    switch (effect) {
    case AssistantEffect::None:
        break;
    // Each power covers its own band of 24, crossed in steps of 3. Power 0 runs from 3 at preview
    // 2 to 24 at preview 9, and power 3 from 75 to 96.
    case AssistantEffect::Sharpen: {
        const int unit = roundEven(96 * 0.25);
        const int high = unit * (power + 1);
        const int low = high - unit;
        const int step = roundEven((high - low) * 0.125);
        adjustment.amount = std::max(1, low + preview * step - step);
        break;
    }
    // The range is symmetric around zero. At power 0 the step is 2, so preview 2 gives -6 and
    // preview 9 gives 8.
    case AssistantEffect::Brightness: {
        static constexpr std::array<int, 5> highs{8, 16, 32, 64, 96};
        const int high = highs[size_t(power)];
        const int low = -high;
        const int step = roundEven((high - low) * 0.125);
        adjustment.brightness = low + (preview - 1) * step;
        // Preview 5 lands on zero at each power, for example -8 + 4 * 2, and is moved to 1. Its
        // contrast is then 1.31.
        if (adjustment.brightness == 0)
            adjustment.brightness = 1;
        adjustment.contrast = 1.3 + 0.01 * std::abs(adjustment.brightness);
        adjustment.gamma = 1.0;
        break;
    }
    case AssistantEffect::Colours: {
        // The first two entries are equal, so powers 0 and 1 give the same previews.
        static constexpr std::array<int, 5> highs{16, 16, 32, 64, 96};
        const int low = 8;
        const int step = roundEven((highs[size_t(power)] - low) * 0.125);
        const int main = low + (preview - 1) * step;
        int *favoured = colour == AssistantColour::Red ? &adjustment.red
            : colour == AssistantColour::Green         ? &adjustment.green
                                                       : &adjustment.blue;
        // The other two channels get main - 5 and main - 10, in red, green, blue order.
        std::array<int *, 3> others{};
        int n = 0;
        for (int *channel : {&adjustment.red, &adjustment.green, &adjustment.blue}) {
            if (channel != favoured)
                others[size_t(n++)] = channel;
        }
        *favoured = main;
        *others[0] = main - 5;
        *others[1] = main - 10;
        // At power 0 with green favoured, preview 2 has green 9, red 4 and blue -1, which becomes
        // 1 here. A channel at exactly 0 is left alone.
        for (int *channel : {&adjustment.red, &adjustment.green, &adjustment.blue}) {
            if (*channel < 0)
                *channel = 1;
        }
        break;
    }
    }
    return adjustment;
}

QRect selectionForLoadedPicture(QSize picture, QSize selection)
{
    const int w = picture.width(), h = picture.height();
    QRect rect(w / 2 - selection.width() / 2, h / 2 - selection.height() / 2, selection.width(), selection.height());
    const bool large = w > 800 || h > 600;
    const bool small = w < 160 || h < 160;
    // A picture 100 x 15 gets a side of 15 instead of 20, and one 4 pixels wide gets 1 instead of
    // 0. Empty sizes are kept out because std::clamp() needs an upper bound no lower than its
    // lower one.
    if ((large || small) && w > 0 && h > 0) {
        // The side is kept within the picture so the selection never covers nothing or reaches past it.
        const int side = std::clamp(w / 5, 1, std::min(w, h));
        rect.setSize(QSize(side, side));
        rect.moveLeft(std::clamp(rect.left(), 0, w - side));
        rect.moveTop(std::clamp(rect.top(), 0, h - side));
    }
    return rect;
}

FilterAssistantSession::FilterAssistantSession() = default;

FilterAssistantSession::~FilterAssistantSession() = default; // the temporary folder goes with its files

QString FilterAssistantSession::newTemporaryFile()
{
    // The folder is created on first use. If that fails the pointer is reset, so the next call
    // tries again, and the empty name tells the caller about the failure.
    if (!m_temporary) {
        m_temporary = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/vistello-assistant-XXXXXX"));
        if (!m_temporary->isValid()) {
            m_temporary.reset();
            return {};
        }
    }
    // The counter only goes up, so a new undo file cannot overwrite the start picture or the undo
    // file still in use.
    return m_temporary->filePath(QStringLiteral("picture%1.bmp").arg(++m_temporaryCount));
}

bool FilterAssistantSession::loadFile(const QString &fileName, Bitmap *into)
{
    Imaging::Picture loaded;
    // On failure the target is left untouched and only the error text changes.
    if (!loaded.load(fileName)) {
        m_errorString = loaded.errorString();
        return false;
    }
    *into = Bitmap::fromPicture(loaded);
    return true;
}

bool FilterAssistantSession::startWith(const Bitmap &picture)
{
    const QString fileName = newTemporaryFile();
    const Imaging::Picture start = picture.toPicture();
    if (fileName.isEmpty() || !start.save(fileName)) {
        m_errorString = fileName.isEmpty() ? tr("Impossible de créer un dossier temporaire") : start.errorString();
        return false;
    }
    m_startFileName = fileName;
    m_picture = picture;
    return true;
}

bool FilterAssistantSession::startWithFile(const QString &fileName)
{
    Bitmap loaded;
    if (!loadFile(fileName, &loaded))
        return false;
    m_startFileName = fileName;
    m_picture = loaded;
    return true;
}

bool FilterAssistantSession::apply(const AssistantAdjustment &adjustment)
{
    if (adjustment.effect == AssistantEffect::None || m_picture.isEmpty())
        return true;
    // The filter works on a copy, so a failure leaves the session's picture as it was.
    Bitmap adjusted = m_picture;
    if (!adjustment.applyTo(adjusted)) {
        m_errorString = tr("Le filtre a échoué");
        return false;
    }
    const QString undoFile = newTemporaryFile();
    const Imaging::Picture before = m_picture.toPicture();
    if (undoFile.isEmpty() || !before.save(undoFile)) {
        m_errorString = undoFile.isEmpty() ? tr("Impossible de créer un dossier temporaire") : before.errorString();
        return false;
    }
    // The previous undo file is deleted only once the new one has been written, so a failed save
    // keeps the earlier undo usable.
    if (!m_undoFileName.isEmpty())
        QFile::remove(m_undoFileName);
    m_undoFileName = undoFile;
    m_appliedFilters.append(adjustment.recipeLine());
    m_lastRecipeIndex = int(m_appliedFilters.size()) - 1;
    m_picture = adjusted;
    m_canUndo = true;
    m_canReload = true;
    return true;
}

bool FilterAssistantSession::undo()
{
    if (!m_canUndo)
        return false;
    // If the file cannot be read, m_canUndo stays true and the call can be repeated.
    if (!loadFile(m_undoFileName, &m_picture))
        return false;
    m_canUndo = false;
    if (m_lastRecipeIndex > -1 && m_lastRecipeIndex < m_appliedFilters.size())
        m_appliedFilters.removeAt(m_lastRecipeIndex);
    // The index is cleared even when earlier lines remain: after undoing the second of two
    // applications, one line is left and the index is -1.
    m_lastRecipeIndex = -1;
    return true;
}

bool FilterAssistantSession::reload()
{
    // The start file is read from disk again, so a file supplied by the caller must still be
    // there.
    if (!loadFile(m_startFileName, &m_picture))
        return false;
    m_appliedFilters.clear();
    m_lastRecipeIndex = -1;
    m_canUndo = false;
    m_canReload = false;
    return true;
}

} // namespace PictureTools
