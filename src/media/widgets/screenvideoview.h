#pragma once

#include <QPointer>
#include <QVideoWidget>
#include <QWidget>

class QAction;
class QActionGroup;
class QMenu;
class TMMViewerMainForm;

/**
 * The separate video window of the multimedia viewer (unit ScreenVideoView):
 * the playlist's videos play here when "Fenêtre vidéos" is down. The video
 * is placed by one of three sizing items of the pop-up menu: kept in
 * proportion and scaled to fill, at its own size (scaled down only when it
 * does not fit), or stretched over the window. Closing the window hands
 * the video back to the viewer, ends the playlist and shows the viewer; the
 * window is hidden, not freed (the viewer frees it when it closes).
 */
class TScreenVideoViewForm : public QWidget
{
    Q_OBJECT
public:
    explicit TScreenVideoViewForm(QWidget *parent = nullptr);
    ~TScreenVideoViewForm() override;

    /** The viewer that created this window, set by the viewer. */
    TMMViewerMainForm *ViewerWindow = nullptr;
    /** On while the video is being placed. */
    bool Fitting = false;

    /** The viewer's video widget while it is in this window; null otherwise. */
    QVideoWidget *videoWidget() const;
    /** Moves the viewer's video widget into this window. */
    void setVideoWidget(QVideoWidget *video);
    void FitVideo();

    QMenu *PopupMenuSizeVideo;
    QAction *MenuItemVideoSizeProport;
    QAction *MenuItemVideoSizeNormal;
    QAction *MenuItemVideoSizeAdjusted;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void MenuItemVideoSizeClick();

    QPointer<QVideoWidget> m_video;
    QActionGroup *m_sizeGroup;
};
