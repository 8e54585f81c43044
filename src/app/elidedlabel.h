#pragma once

#include <QLabel>

/// A one-line label that shows its text cut with an ellipsis when it is too
/// long (the status bar panels); the whole text is its tool tip.
class ElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ElidedLabel(Qt::TextElideMode mode, QWidget *parent = nullptr);

    void setFullText(const QString &text);
    QString fullText() const { return m_fullText; }

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateElided();

    Qt::TextElideMode m_mode;
    QString m_fullText;
};
