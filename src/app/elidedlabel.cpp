/*
 * Keeps the whole text apart from the shown one and cuts it afresh on every new text and resize,
 * so a label that shrank regains its words when it widens.
 */
#include "app/elidedlabel.h"

#include <QFontMetrics>

ElidedLabel::ElidedLabel(Qt::TextElideMode mode, QWidget *parent) : QLabel(parent), m_mode(mode)
{
    setTextFormat(Qt::PlainText);
}

void ElidedLabel::setFullText(const QString &text)
{
    m_fullText = text;
    setToolTip(text);
    updateElided();
}

QSize ElidedLabel::minimumSizeHint() const
{
    // Zero width lets a layout squeeze the label below the width of its text.
    return QSize(0, QLabel::minimumSizeHint().height());
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    updateElided();
}

void ElidedLabel::updateElided()
{
    QString shown = m_fullText;
    shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
    setText(fontMetrics().elidedText(shown, m_mode, qMax(0, contentsRect().width())));
}
