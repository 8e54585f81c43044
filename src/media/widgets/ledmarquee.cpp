/*
 * Paints text or a progress bar as a grid of square pips, each followed by a one-pixel gap. The
 * setters store values and ask for a repaint; paintEvent works out the rest from them and the
 * widget's present size. For text it takes a 5 x 7 matrix per character from glyph, which draws a
 * character once and keeps the result.
 */
#include "media/widgets/ledmarquee.h"

#include <QFont>
#include <QPainter>

#include <algorithm>

namespace
{
constexpr int GlyphColumns = 5;
constexpr int GlyphRows = 7;
constexpr int CellColumns = GlyphColumns + 1; // one dark column between characters
constexpr int Oversample = 4;
} // namespace

TLedMarquee::TLedMarquee(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TLedMarquee::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    update();
}

void TLedMarquee::setPipSize(int size)
{
    // At least 1, so that the step of pip plus gap, a divisor in paintEvent, is 2 or more.
    m_pipSize = std::max(1, size);
    updateGeometry();
    update();
}

void TLedMarquee::setColors(const QColor &background, const QColor &lit, const QColor &unlit)
{
    m_background = background;
    m_lit = lit;
    m_unlit = unlit;
    update();
}

void TLedMarquee::setProgressMode(bool on)
{
    m_progressMode = on;
    updateGeometry();
    update();
}

void TLedMarquee::setMaximum(int maximum)
{
    m_maximum = maximum;
    update();
}

void TLedMarquee::setProgress(int progress)
{
    m_progress = progress;
    update();
}

QSize TLedMarquee::sizeHint() const
{
    if (m_progressMode)
        return QSize(100, 9);
    // With pips of 2 the step is 3: 20 characters take 20 * 6 * 3 = 360 pixels, and 7 rows with
    // one above and one below take 9 * 3 = 27.
    const int step = m_pipSize + 1;
    return QSize(20 * CellColumns * step, (GlyphRows + 2) * step);
}

// Each character is drawn large with a monospaced font and every block of
// the drawing that is mostly ink becomes a lit pip; the matrices are kept.
const QImage &TLedMarquee::glyph(QChar c)
{
    // The reference returned points into this hash, and a later insertion may move its entries:
    // use it before asking for another character.
    static QHash<QChar, QImage> cache;
    auto it = cache.constFind(c);
    if (it != cache.constEnd())
        return *it;

    QImage large(GlyphColumns * Oversample, GlyphRows * Oversample, QImage::Format_Grayscale8);
    large.fill(0);
    {
        QPainter p(&large);
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        font.setStyleHint(QFont::Monospace);
        font.setPixelSize(GlyphRows * Oversample * 5 / 4);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(large.rect(), Qt::AlignCenter, QString(c));
    }
    QImage matrix(GlyphColumns, GlyphRows, QImage::Format_Grayscale8);
    for (int y = 0; y < GlyphRows; ++y) {
        for (int x = 0; x < GlyphColumns; ++x) {
            int ink = 0;
            for (int dy = 0; dy < Oversample; ++dy) {
                const uchar *line = large.constScanLine(y * Oversample + dy);
                for (int dx = 0; dx < Oversample; ++dx)
                    ink += line[x * Oversample + dx];
            }
            const int average = ink / (Oversample * Oversample);
            // A block with 7 of its 16 pixels white averages 1785 / 16 = 111 and is lit; with 6 it
            // averages 95 and stays dark.
            matrix.setPixel(x, y, average > 96 ? 0xffffffff : 0xff000000);
        }
    }
    return *cache.insert(c, matrix);
}

void TLedMarquee::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_background);
    const int step = m_pipSize + 1;
    if (m_progressMode) {
        const int columns = width() / step;
        // 50 columns at 30 of 100 give 15 lit. The product is taken in 64 bits so that it cannot
        // overflow, and progress above the maximum fills the bar.
        const int lit
            = m_maximum > 0 && m_progress > 0 ? int(qint64(columns) * std::min(m_progress, m_maximum) / m_maximum) : 0;
        const int rows = std::max(1, height() / step);
        for (int col = 0; col < columns; ++col) {
            for (int row = 0; row < rows; ++row)
                p.fillRect(col * step, row * step, m_pipSize, m_pipSize, col < lit ? m_lit : m_unlit);
        }
        return;
    }
    const int columns = width() / step;
    // A height of 27 with step 3 gives 9 rows and top 1; with fewer than 7 rows top is 0 and the
    // glyph's lower rows are cut.
    const int top = std::max(0, (height() / step - GlyphRows) / 2);
    const int rows = height() / step;
    for (int col = 0; col < columns; ++col) {
        const int charIndex = col / CellColumns;
        const int inCell = col % CellColumns;
        const QImage *matrix
            = charIndex < m_text.size() && inCell < GlyphColumns ? &glyph(m_text.at(charIndex)) : nullptr;
        for (int row = 0; row < rows; ++row) {
            const int gy = row - top;
            const bool on = matrix && gy >= 0 && gy < GlyphRows && qGray(matrix->pixel(inCell, gy)) > 0;
            p.fillRect(col * step, row * step, m_pipSize, m_pipSize, on ? m_lit : m_unlit);
        }
    }
}
