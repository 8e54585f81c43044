#pragma once

#include <QDialog>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QScreen;
class QWidget;

/**
 * The thumbnails the full-screen view steps through: on the main window, its
 * active grid. Records are the grid's text records split into their fields.
 */
class TViewScreenSource
{
public:
    virtual ~TViewScreenSource();
    virtual int count() const = 0;
    /** The current thumbnail, -1 when none. */
    virtual int LastSelected() const = 0;
    virtual QStringList record(int index) const = 0;
    /** Makes thumbnail index current, as a click on it would. */
    virtual void SelectThumb(int index) = 0;
};

/**
 * The full-screen picture view (unit ViewScreen): one picture on black,
 * fitted to the window without being enlarged, upright and with its
 * transparency composited. With a source it steps through its thumbnails:
 * Right or Down to the next, Left or Up to the previous, Home and End to the
 * first and last; the thumbnail becomes current in the grid, and the picture
 * changes when its file is there (otherwise the previous one stays). The
 * pop-up menu's "Voir Nom image" shows a line about the picture at the
 * bottom: path, date, size in pixels, colours and size in Ko. Escape, F8,
 * Enter or a click closes it. The caller loads the file, then
 * showOnWholeScreen() and exec().
 */
class TViewScreenForm : public QDialog
{
    Q_OBJECT
public:
    explicit TViewScreenForm(QWidget *parent = nullptr);
    ~TViewScreenForm() override;

    /** The thumbnails to step through; none: the view shows one picture. */
    void setSource(TViewScreenSource *source) { m_source = source; }
    /** The texts of the main window's message keys ("Colors"); empty: the French texts. */
    void setMessageText(std::function<QString(const QString &key)> messageText);
    /** Reports a record that cannot be shown (an error box over the view when empty). */
    void setErrorHook(std::function<void(const QString &text)> hook) { m_errorHook = std::move(hook); }

    /**
     * Shows the view over the whole of screen (the primary screen when
     * null): its geometry is the screen's before it asks to be full screen,
     * so that it covers the screen also where no window manager makes
     * full-screen windows so.
     */
    void showOnWholeScreen(const QScreen *screen);

    /** Decodes path; false, with the picture left as it was, when it does not decode. */
    [[nodiscard]] bool loadFile(const QString &path);

    const QImage &picture() const { return m_picture; }
    QString fileName() const { return m_fileName; }
    /** Where the picture is drawn in the window at its present size. */
    QRect pictureRect() const;

    /** Fills the information line from the current record, or empties it when hidden. */
    void UpdateNameLabel();
    /** The information line of a record: path - date width x height pixels - colours Colors - size Ko. */
    static QString NameLine(const QStringList &fields, const QString &colorsText, bool *ok = nullptr);

    QMenu *PopupMenu1;
    QAction *ViewNameScreenView;
    QWidget *BkgdPanelNameImage;
    QLabel *LabelNameImage;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void step(int index);
    void ViewNameScreenViewClick();
    void retranslate();
    QRect pictureArea() const;

    QImage m_picture;
    QString m_fileName;
    TViewScreenSource *m_source = nullptr;
    std::function<QString(const QString &)> m_messageText;
    std::function<void(const QString &)> m_errorHook;
};
