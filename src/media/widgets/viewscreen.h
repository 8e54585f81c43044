#pragma once

#include <QDialog>
#include <QImage>
#include <QString>

/**
 * The full-screen picture view (unit ViewScreen): one picture on black,
 * fitted to the window without being enlarged. Escape, F8, Enter or a click
 * closes it. The caller loads the file, then showFullScreen() and exec().
 */
class TViewScreenForm : public QDialog
{
    Q_OBJECT
public:
    explicit TViewScreenForm(QWidget *parent = nullptr);
    ~TViewScreenForm() override;

    /** Decodes path; false, with the picture left as it was, when it does not decode. */
    [[nodiscard]] bool loadFile(const QString &path);

    const QImage &picture() const { return m_picture; }
    /** Where the picture is drawn in the window at its present size. */
    QRect pictureRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QImage m_picture;
    QString m_fileName;
};
