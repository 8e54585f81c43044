#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QWidget>

/**
 * An LED-style read-out of the multimedia viewer: text drawn as a dot
 * matrix (5 x 7 pips a character, each pip PipSize pixels) in lit pips on
 * a background of unlit ones, or, in progress mode, a bar of lit pips
 * filling Progress / Maximum of the width (none below 0).
 */
class TLedMarquee : public QWidget
{
    Q_OBJECT
public:
    explicit TLedMarquee(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    int pipSize() const { return m_pipSize; }
    void setPipSize(int size);
    void setColors(const QColor &background, const QColor &lit, const QColor &unlit);

    bool progressMode() const { return m_progressMode; }
    void setProgressMode(bool on);
    int maximum() const { return m_maximum; }
    void setMaximum(int maximum);
    int progress() const { return m_progress; }
    void setProgress(int progress);

    QSize sizeHint() const override;

    /** The dot matrix of one character: 5 columns x 7 rows, bit set = lit. */
    static const QImage &glyph(QChar c);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    int m_pipSize = 2;
    QColor m_background = Qt::black;
    QColor m_lit = QColor(0, 255, 0);
    QColor m_unlit = QColor(0, 0, 255);
    bool m_progressMode = false;
    int m_maximum = 100;
    int m_progress = 0;
};
