#pragma once

#include "media/mediasession.h"
#include "platform/mixer.h"

#include <QMessageBox>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QFrame;
class QLabel;
class QListView;
class QSlider;
class QTabWidget;
class QToolButton;
class QTreeView;
class QVideoWidget;
class TLedMarquee;
class TMediaFileList;
class TMediaPlayerBar;
class TScreenVideoViewForm;

/** What the viewer is given by the window that opens it; every member may be left empty. */
struct TMMViewerServices {
    /** The volume controls; empty: the system's mixer. */
    std::unique_ptr<Platform::AudioMixer> mixer;
    /** Shows a message box with an OK button; empty: a modal box. */
    std::function<void(QMessageBox::Icon icon, const QString &text)> messageBox;
    /** Asks a Yes / No / Cancel question; empty: a modal box. */
    std::function<QMessageBox::StandardButton(const QString &text)> confirm;
    /** The text of a key of the main window's message table; empty: the French texts. */
    std::function<QString(const QString &key)> messageText;
};

/** The video panel of the Preview page: black, the video placed inside it by the viewer. */
class TPanelVideo : public QWidget
{
    Q_OBJECT
public:
    explicit TPanelVideo(QWidget *parent = nullptr);
    QVideoWidget *videoWidget() const { return m_video; }
    /** Places the video at rect; an empty rect hides it. */
    void placeVideo(const QRect &rect);
    /** Takes the video widget back from the separate video window. */
    void takeVideo();

signals:
    void resized();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QVideoWidget *m_video;
};

/**
 * The multimedia viewer window (unit MMViewerMain): a folder tree and a
 * file list of sound and video files, a preview page that plays the file
 * selected in the list, a playlist, the sound card's volumes, the LED
 * read-outs and the position slider. The player logic is MediaSession's;
 * this window lays the controls out, routes their input and shows what the
 * session says. It frees itself when it is closed.
 */
class TMMViewerMainForm : public QWidget
{
    Q_OBJECT
public:
    explicit TMMViewerMainForm(TMMViewerServices services = {}, QWidget *parent = nullptr);
    ~TMMViewerMainForm() override;

    MediaSession *session() const { return m_session; }
    TScreenVideoViewForm *ScreenVideoViewForm() const { return m_screenVideoView; }
    Platform::AudioMixer *mixer() const { return m_mixer.get(); }

    /** Shows folder in the tree and its files in the list. */
    void setFolder(const QString &folder);
    QString folder() const;

    void PlayFile(const QString &FileName) { m_session->PlayFile(FileName); }
    QRect ComputeVideoRect(const QRect &Box, bool Fit) const { return m_session->ComputeVideoRect(Box, Fit); }
    void UpdatePlaylistButtons();
    /** The separate video window was closed by the user. */
    void ScreenVideoViewFormClose();

    // Controls, named as the window's definition names them.
    QComboBox *FilterComboBox;
    QToolButton *UpOneLevelBtn;
    QToolButton *SpeedButton1;
    QToolButton *LargeIconsBtn;
    QToolButton *SmallIconsBtn;
    QToolButton *ListBtn;
    QToolButton *DetailsBtn;
    QTreeView *PTShellTree1;
    TMediaFileList *PTShellList1;
    QTabWidget *PageControl1;
    QWidget *TabSheetPreview;
    QWidget *TabSheetPlayList;
    QWidget *TabSheet1;
    QFrame *PanelVideoParent;
    TPanelVideo *PanelVideo;
    QSlider *RxSlider1;
    TLedMarquee *MarqueeName;
    TLedMarquee *MarqueeTime;
    TLedMarquee *MarqueeLength;
    TLedMarquee *MarqueeProgress;
    QSlider *RxSliderVol2;
    TMediaPlayerBar *MediaPlayer1;
    QListView *TextListBox1;
    QToolButton *SpeedButtonPlayListAdd;
    QToolButton *SpeedButtonPlayListRemove;
    QToolButton *SpeedButtonNext;
    QToolButton *SpeedButtonPrevious;
    QToolButton *SpeedButtonPlayListClear;
    QToolButton *SpeedButtonPlayList;
    QToolButton *SpeedButtonVideoScreenForm;
    QComboBox *ComboBox1;
    QComboBox *ComboBox2;
    QLabel *Label1;
    QSlider *RxSliderVol;
    QLabel *Label2;
    QCheckBox *CheckBox;

signals:
    /** The viewer is closing (it frees itself afterwards). */
    void viewerClosed();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWindow();
    void buildPlaylistPage();
    void buildVolumesPage();
    void connectMixer();
    void retranslate();
    QString messageText(const QString &key) const;
    void showMessage(QMessageBox::Icon icon, const QString &text);
    QString treeFolder() const;

    void FilterComboBoxChange(int index);
    void PTShellTree1Change();
    void PTShellList1SelectionChange();
    void UpOneLevelBtnClick();
    void SpeedButton1Click();
    void ViewStyleBtnClick(int tag);
    void SpeedButtonPlayListAddClick();
    void SpeedButtonPlayListRemoveClick();
    void SpeedButtonNextClick();
    void SpeedButtonPreviousClick();
    void SpeedButtonPlayListClearClick();
    void SpeedButtonPlayListClick();
    void SpeedButtonVideoScreenFormClick(bool down);
    void MediaPlayer1Click(MediaSession::PlayerButton button);
    void RxSlider1Change(int value);
    void PanelVideoResize();
    void sessionDisplayChanged(MediaSession::Display display, const QString &caption);
    void showReadouts();
    void ComboBox1Change(int index);
    void ComboBox2Change();
    void RxSliderVolChange(int value);
    void RxSliderVol2Change(int value);
    void CheckBoxClick();
    void writeVolume(int value);

    TMMViewerServices m_services;
    std::unique_ptr<Platform::AudioMixer> m_mixer;
    MediaSession *m_session;
    TScreenVideoViewForm *m_screenVideoView;
    QFileSystemModel *m_treeModel;
    bool MixerUpdating = false;
    bool m_filterApplied = false;
};
