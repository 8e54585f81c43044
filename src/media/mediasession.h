#pragma once

#include <QFlags>
#include <QMediaPlayer>
#include <QObject>
#include <QRect>
#include <QTimer>

class AudioCdStream;
class MediaPlaylist;
class QAudioOutput;

/**
 * What the multimedia viewer does with its player, without its window: one
 * file or audio-CD track opened and played at a time (PlayFile, OpenMedia),
 * the playlist played one entry after the other, the read-outs of the
 * marquees and the position slider (UpdateDisplay, every second while
 * playing), the player's buttons, and where the video goes (the viewer's
 * panel or the separate video window).
 *
 * The player opens media asynchronously: the length and the video's size
 * are read once the medium has loaded, and displayChanged() /
 * videoSizeChanged() tell the window to place the video then. The end of
 * a medium is handled from the event loop, never inside the player's own
 * notification.
 */
class MediaSession : public QObject
{
    Q_OBJECT
public:
    enum class Display { Panel, Screen };
    enum PlayerButton {
        btPlay = 0x01,
        btPause = 0x02,
        btStop = 0x04,
        btNext = 0x08,
        btPrev = 0x10,
        btStep = 0x20,
        btBack = 0x40,
        btEject = 0x80,
    };
    Q_DECLARE_FLAGS(PlayerButtons, PlayerButton)

    /** The texts and values the window shows. */
    struct Readouts {
        QString name;
        QString time;
        QString length;
        int progress = 0;
        int progressMax = 100;
        qint64 sliderMax = 0;
        qint64 sliderValue = 0;
        bool sliderEnabled = true;
    };

    explicit MediaSession(QObject *parent = nullptr);
    ~MediaSession() override;

    QMediaPlayer *player() const { return m_player; }
    QAudioOutput *audioOutput() const { return m_audio; }
    MediaPlaylist *playlist() const { return m_playlist; }

    bool Playing() const { return m_playing; }
    bool PlaylistMode() const { return m_playlistMode; }
    bool CDMode() const { return m_cdMode; }
    QString CDTrackFile() const { return m_cdTrackFile; }
    int VideoWidth() const { return m_videoWidth; }
    int VideoHeight() const { return m_videoHeight; }
    bool SliderDragging() const { return m_sliderDragging; }
    /** The player's file name: the open file, the disc in CD mode, empty when closed. */
    QString FileName() const { return m_fileName; }
    void setFileName(const QString &fileName) { m_fileName = fileName; }
    /** "Fenêtre vidéos" is down: the playlist's videos play in the separate window. */
    bool videoWindowChosen() const { return m_videoWindowChosen; }
    void setVideoWindowChosen(bool chosen) { m_videoWindowChosen = chosen; }
    Display display() const { return m_display; }
    /** The separate video window is (to be) shown. */
    bool screenShown() const { return m_screenShown; }
    const Readouts &readouts() const { return m_readouts; }
    PlayerButtons enabledButtons() const;
    /** The open audio CD, null when not in CD mode. */
    AudioCdStream *cdStream() const { return m_cdStream; }
    /** The read-out timer (1000 ms, running while playing). */
    const QTimer &timer() const { return m_timer; }

    /** A file that exists, or an audio-CD track whose disc is there. */
    static bool MediaExists(const QString &path);

    void PlayFile(const QString &FileName);
    [[nodiscard]] bool OpenMedia();
    void UpdateDisplay();
    QRect ComputeVideoRect(const QRect &Box, bool Fit) const;

    /** One of the player's buttons was clicked: what the viewer does, then the player's own action. */
    void buttonClicked(PlayerButton button);
    void setSliderDragging(bool dragging);
    /**
     * The size of the frames the video shows, for media whose size the player
     * does not report (some AVI files): taken when no size is known yet.
     */
    void videoFrameSized(const QSize &size);
    /** The position slider moved to value (ms). */
    void sliderChanged(qint64 value);
    /** Plays the playlist from its first entry. */
    void PlayList();
    /** The separate video window was closed: the video goes back to the panel and the playlist ends. */
    void videoWindowClosed();
    /** The viewer closes: the timer stops and the player is stopped and closed. */
    void shutDown();

signals:
    /** The video goes to display; Screen: the separate window is shown with caption and the viewer hides. */
    void displayChanged(MediaSession::Display display, const QString &caption);
    /** VideoWidth and VideoHeight were read: place the video again. */
    void videoSizeChanged();
    void readoutsChanged();
    void buttonsChanged();
    /** Playing or PlaylistMode changed, or the playlist moved on. */
    void stateChanged();
    /** A medium could not be opened or played; text is what the error box says. */
    void errorRaised(const QString &text);

private:
    void closePlayer();
    void failPlay();
    void setDisplay(Display display);
    void mediaStatusChanged(QMediaPlayer::MediaStatus status);
    void mediaEnded();
    void readVideoSize();
    void playerError(QMediaPlayer::Error error, const QString &errorString);
    void setPlaying(bool playing);
    qint64 cdTrackStartMs(int trackIndex) const;

    QMediaPlayer *m_player;
    QAudioOutput *m_audio;
    MediaPlaylist *m_playlist;
    AudioCdStream *m_cdStream = nullptr;
    QTimer m_timer;
    Readouts m_readouts;

    bool m_playing = false;
    bool m_playlistMode = false;
    bool m_cdMode = false;
    QString m_cdTrackFile;
    int m_videoWidth = 0;
    int m_videoHeight = 0;
    bool m_sliderDragging = false;
    QString m_fileName;
    bool m_videoWindowChosen = false;
    Display m_display = Display::Panel;
    bool m_screenShown = false;
    bool m_opening = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(MediaSession::PlayerButtons)
