/*
 * Drives one Qt media player for a file, an audio CD or a playlist and turns its state into
 * read-outs and signals. PlayFile decides between file and disc, OpenMedia hands the source to the
 * player, and the player's notifications later bring the length, the video size or an error.
 * m_opening is set once a source has been handed over, while m_playing tells a medium that ran out
 * from one that was stopped. When a medium ends, mediaEnded selects the next playlist entry and
 * calls PlayFile again.
 */
#include "media/mediasession.h"

#include "media/audiocdtracks.h"
#include "media/mediaplaylist.h"
#include "media/mmviewer.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaMetaData>

#include <cmath>

using namespace MMViewerMain;

namespace
{
// Rounded to the nearest whole number: 50 000 of 200 000 ms gives 25. A length of 0, not known
// yet, gives 0 instead of a division by zero.
int percent(qint64 position, qint64 length)
{
    return length <= 0 ? 0 : int(std::lround(double(position) / double(length) * 100.0));
}

// Where the previous button goes back to on a CD: the start of the track,
// or the track before when the position is this close to its start.
constexpr qint64 TrackRestartMs = 2000;
constexpr qint64 StepMs = 1000;

// Qt's FFmpeg backend cannot run without a sound device; ours is GStreamer,
// chosen before the first player is made.
QMediaPlayer *makePlayer(QObject *parent)
{
    qputenv("QT_MEDIA_BACKEND", "gstreamer");
    return new QMediaPlayer(parent);
}
} // namespace

MediaSession::MediaSession(QObject *parent)
    : QObject(parent), m_player(makePlayer(this)), m_audio(new QAudioOutput(this)), m_playlist(new MediaPlaylist(this))
{
    m_player->setAudioOutput(m_audio);
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &MediaSession::UpdateDisplay);
    // Queued: the end of a medium opens the next one, which the player must
    // not be asked to do from inside its own notification.
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, &MediaSession::mediaStatusChanged, Qt::QueuedConnection);
    // Queued as well: an error raised while setSource is still running arrives after OpenMedia has
    // set m_opening, without which playerError would drop it.
    connect(m_player, &QMediaPlayer::errorOccurred, this, &MediaSession::playerError, Qt::QueuedConnection);
    connect(m_player, &QMediaPlayer::durationChanged, this, [this](qint64 duration) {
        if (!m_cdMode && m_opening) {
            m_readouts.sliderMax = duration;
            UpdateDisplay();
        }
    });
    connect(m_player, &QMediaPlayer::metaDataChanged, this, &MediaSession::readVideoSize);
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, &MediaSession::buttonsChanged);
}

MediaSession::~MediaSession()
{
    // Runs while the members still exist; the player, a child object, is deleted later by the
    // QObject base.
    shutDown();
}

bool MediaSession::MediaExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    return QFileInfo(path).isFile() || AudioCdTracks::IsTrackFile(path);
}

MediaSession::PlayerButtons MediaSession::enabledButtons() const
{
    if (m_fileName.isEmpty())
        return {};
    PlayerButtons buttons = btNext | btPrev | btStep | btBack;
    switch (m_player->playbackState()) {
    case QMediaPlayer::PlayingState:
        buttons |= btPause | btStop;
        break;
    case QMediaPlayer::PausedState:
        buttons |= btPlay | btPause | btStop;
        break;
    case QMediaPlayer::StoppedState:
        buttons |= btPlay;
        break;
    }
    if (m_cdMode && m_cdStream && m_cdStream->disc())
        buttons |= btEject;
    return buttons;
}

void MediaSession::setPlaying(bool playing)
{
    if (m_playing == playing)
        return;
    m_playing = playing;
    emit stateChanged();
}

void MediaSession::PlayFile(const QString &FileName)
{
    // A missing file leaves the current medium playing.
    if (!MediaExists(FileName))
        return;
    if (m_cdMode)
        closePlayer();
    // For a CD track the open file name becomes the disc, and the track's path is kept apart so
    // that OpenMedia can derive the track number from it.
    const QString disc = AudioCdTracks::DiscOfTrackPath(FileName);
    if (!disc.isEmpty()) {
        m_cdMode = true;
        m_cdTrackFile = FileName;
        m_fileName = disc;
    } else {
        m_cdMode = false;
        m_cdTrackFile.clear();
        m_fileName = FileName;
    }
    // For a file, true means only that loading has begun; one that cannot be decoded is reported
    // later through playerError.
    if (OpenMedia()) {
        m_player->play();
        m_timer.start();
        setPlaying(true);
    } else {
        failPlay();
    }
    emit buttonsChanged();
}

void MediaSession::failPlay()
{
    m_timer.stop();
    // Cleared before closePlayer, so that playerError drops errors of this medium that are still
    // queued.
    m_opening = false;
    setPlaying(false);
    m_readouts.name.clear();
    m_readouts.time.clear();
    m_readouts.length.clear();
    closePlayer();
    emit readoutsChanged();
    emit buttonsChanged();
}

void MediaSession::closePlayer()
{
    m_player->stop();
    // The player reads from the CD stream, so it lets go of its source first. deleteLater then
    // keeps the stream alive until control returns to the event loop, though m_cdStream is null at
    // once.
    m_player->setSource(QUrl());
    if (m_cdStream)
        m_cdStream->deleteLater();
    m_cdStream = nullptr;
}

void MediaSession::setDisplay(Display display)
{
    const bool screen = display == Display::Screen;
    if (m_display == display && m_screenShown == screen)
        return;
    m_display = display;
    m_screenShown = screen;
    emit displayChanged(display, screen ? m_fileName : QString());
}

bool MediaSession::OpenMedia()
{
    m_readouts.name.clear();
    m_readouts.time.clear();
    m_readouts.length.clear();
    closePlayer();
    m_videoWidth = 0;
    m_videoHeight = 0;

    if (m_cdMode) {
        int track = m_cdTrackFile.isEmpty() ? 0 : TrackOfFileName(m_cdTrackFile);
        QString error;
        m_cdStream = AudioCdStream::create(m_fileName, track, &error, this);
        if (!m_cdStream) {
            emit errorRaised(QStringLiteral("ErrorCode: %1\r\n%2").arg(int(QMediaPlayer::ResourceError)).arg(error));
            if (m_screenShown)
                setDisplay(Display::Panel);
            return false;
        }
        m_player->setSourceDevice(m_cdStream, QUrl(QStringLiteral("audiocd.wav")));
    } else {
        m_player->setSource(QUrl::fromLocalFile(m_fileName));
        // The length is not known yet; durationChanged or mediaStatusChanged fills it in.
        m_readouts.sliderMax = 0;
        // Only playlist entries switch between panel and window here; a file played on its own
        // keeps the display in use.
        if (m_videoWindowChosen && m_playlistMode) {
            if (IsScreenVideoFile(m_fileName))
                setDisplay(Display::Screen);
            else
                setDisplay(Display::Panel);
        }
        if (!m_screenShown)
            setDisplay(Display::Panel);
    }
    m_opening = true;

    m_readouts.name = QFileInfo(m_fileName).fileName();
    m_readouts.progressMax = 100;
    m_readouts.progress = 0;
    m_readouts.sliderValue = 0;
    m_readouts.sliderEnabled = !m_cdMode;
    UpdateDisplay();
    emit videoSizeChanged();
    return true;
}

void MediaSession::readVideoSize()
{
    if (m_cdMode || !m_opening)
        return;
    const QSize size = m_player->metaData().value(QMediaMetaData::Resolution).toSize();
    // A medium without a resolution counts as 0 x 0, the mark of an unknown size that
    // videoFrameSized looks for.
    const int width = size.isValid() ? size.width() : 0;
    const int height = size.isValid() ? size.height() : 0;
    if (width == m_videoWidth && height == m_videoHeight)
        return;
    m_videoWidth = width;
    m_videoHeight = height;
    emit videoSizeChanged();
}

void MediaSession::mediaStatusChanged(QMediaPlayer::MediaStatus status)
{
    // A notice that arrives after the player moved on belongs to a medium that is gone.
    if (status != m_player->mediaStatus())
        return;
    switch (status) {
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferedMedia:
        if (!m_cdMode)
            m_readouts.sliderMax = m_player->duration();
        readVideoSize();
        UpdateDisplay();
        break;
    case QMediaPlayer::EndOfMedia:
        mediaEnded();
        break;
    default:
        break;
    }
}

void MediaSession::playerError(QMediaPlayer::Error error, const QString &errorString)
{
    if (error == QMediaPlayer::NoError || !m_opening)
        return;
    emit errorRaised(QStringLiteral("ErrorCode: %1\r\n%2").arg(int(error)).arg(errorString));
    if (m_screenShown)
        setDisplay(Display::Panel);
    failPlay();
}

void MediaSession::mediaEnded()
{
    // Stop, and Next on a file, clear m_playing first, so that reaching the end because of them
    // does not start the next playlist entry.
    if (!m_playing)
        return;
    m_timer.stop();
    m_readouts.progressMax = 100;
    m_readouts.progress = -2;
    m_readouts.sliderValue = 0;
    m_readouts.time.clear();
    m_playing = false;
    emit readoutsChanged();

    bool nextMissing = false;
    const int selected = m_playlist->selected();
    // The entry after the selected one is next, whichever was played before. PlayFile runs while
    // m_playlistMode is still set, because OpenMedia uses it to choose the window; the mode is
    // worked out again afterwards. With three entries and row 1 selected, row 2 is selected and
    // started, then 2 > 2 is false and the mode ends while the last entry is still playing.
    if (m_playlistMode && selected + 1 < m_playlist->count()) {
        m_playlist->setSelected(selected + 1);
        const QString next = m_playlist->entry(selected + 1);
        if (MediaExists(next))
            PlayFile(next);
        else
            nextMissing = true;
    }
    // A missing entry ends the playlist there, so that the end of a later
    // preview does not wake it up again.
    if (m_playlistMode)
        m_playlistMode = !nextMissing && m_playlist->count() - 1 > m_playlist->selected();
    emit stateChanged();
    emit buttonsChanged();
}

// Counted from the first track, which therefore starts at 0 whatever its sector. At 75 sectors a
// second, a track 4500 sectors after the first starts at 60 000 ms. An index out of range also
// gives 0.
qint64 MediaSession::cdTrackStartMs(int trackIndex) const
{
    if (!m_cdStream || trackIndex < 0 || trackIndex >= m_cdStream->tracks().size())
        return 0;
    const auto &tracks = m_cdStream->tracks();
    return qint64(tracks[trackIndex].firstSector - tracks.first().firstSector) * 1000
        / Platform::AudioCd::SectorsPerSecond;
}

void MediaSession::UpdateDisplay()
{
    const qint64 position = m_player->position();
    if (m_cdMode && m_cdStream) {
        const auto &tracks = m_cdStream->tracks();
        // The player's position counts within the stream and the track starts within the disc, so
        // the position is converted before the track is looked up.
        const qint64 discPosition = m_cdStream->discPositionMs(position);
        const qint64 discLength = m_cdStream->discLengthMs();
        const int t = m_cdStream->trackIndexAt(discPosition);
        const qint64 inTrack = discPosition - cdTrackStartMs(t);
        const int trackNumber = tracks.isEmpty() ? 0 : tracks[t].number;
        const qint64 trackLength = tracks.isEmpty() ? 0 : tracks[t].lengthMs();
        // The time within the track: 205 000 ms gives 205 000 / 60 000 = 3 and 205 % 60 = 25,
        // shown as "AudioCd 03:25".
        m_readouts.name = QStringLiteral("AudioCd %1:%2")
                              .arg(inTrack / 60000, 2, 10, QLatin1Char('0'))
                              .arg(inTrack / 1000 % 60, 2, 10, QLatin1Char('0'));
        m_readouts.length
            = QStringLiteral("%1 Tracks %2").arg(tracks.size(), 2, 10, QLatin1Char('0')).arg(FormatMs(discLength));
        m_readouts.time
            = QStringLiteral("Track> %1 %2").arg(trackNumber, 2, 10, QLatin1Char('0')).arg(FormatMs(trackLength));
        m_readouts.progressMax = 100;
        m_readouts.progress = percent(discPosition, discLength);
    } else {
        const qint64 length = m_player->duration();
        m_readouts.time = FormatMs(position);
        m_readouts.length = FormatMs(length);
        m_readouts.progressMax = 100;
        m_readouts.progress = percent(position, length);
        // While the user drags, the timer must not pull the slider back to the playing position.
        if (!m_sliderDragging)
            m_readouts.sliderValue = position;
    }
    emit readoutsChanged();
}

QRect MediaSession::ComputeVideoRect(const QRect &Box, bool Fit) const
{
    return MMViewerMain::ComputeVideoRect(Box, Fit, m_videoWidth, m_videoHeight);
}

void MediaSession::buttonClicked(PlayerButton button)
{
    const qint64 position = m_player->position();
    switch (button) {
    case btStop:
        m_timer.stop();
        m_readouts.progressMax = 100;
        m_readouts.progress = -2;
        m_readouts.sliderValue = 0;
        setPlaying(false);
        if (m_cdMode && m_cdStream) {
            // Back to the start of the track being played, and stopped there.
            const qint64 disc = m_cdStream->discPositionMs(position);
            // stop() would rewind to the beginning of the stream, so the player is paused and
            // moved instead: 30 seconds into the second track, it goes back to where that track
            // starts.
            m_player->pause();
            m_player->setPosition(m_cdStream->streamPositionMs(cdTrackStartMs(m_cdStream->trackIndexAt(disc))));
        } else {
            m_player->stop();
        }
        emit readoutsChanged();
        break;
    case btPlay:
        if (!m_fileName.isEmpty()) {
            setPlaying(true);
            m_timer.start();
            m_player->play();
        }
        break;
    case btPause:
        // A toggle; m_playing and the timer are left as they are, so a paused medium still counts
        // as playing.
        if (m_player->playbackState() == QMediaPlayer::PlayingState)
            m_player->pause();
        else if (m_player->playbackState() == QMediaPlayer::PausedState)
            m_player->play();
        break;
    case btNext:
        if (m_cdMode && m_cdStream) {
            const int t = m_cdStream->trackIndexAt(m_cdStream->discPositionMs(position));
            if (t + 1 < m_cdStream->tracks().size())
                m_player->setPosition(m_cdStream->streamPositionMs(cdTrackStartMs(t + 1)));
        } else {
            // To the end, stopped there: this is not the medium ending by itself.
            m_timer.stop();
            setPlaying(false);
            m_player->pause();
            m_player->setPosition(m_player->duration());
        }
        break;
    case btPrev:
        if (m_cdMode && m_cdStream) {
            // With a track starting at 180 000 ms, a click at 181 500 goes to the track before, a
            // click at 185 000 back to 180 000. The first track has none before it and restarts.
            const qint64 disc = m_cdStream->discPositionMs(position);
            int t = m_cdStream->trackIndexAt(disc);
            if (disc - cdTrackStartMs(t) < TrackRestartMs && t > 0)
                --t;
            m_player->setPosition(m_cdStream->streamPositionMs(cdTrackStartMs(t)));
        } else {
            m_player->setPosition(0);
        }
        break;
    case btStep:
        // The step is held to the end of the medium: from 9 500 of 10 000 ms it goes to 10 000.
        m_player->setPosition(std::min(position + StepMs, m_player->duration()));
        break;
    case btBack:
        m_player->setPosition(std::max<qint64>(position - StepMs, 0));
        break;
    case btEject:
        if (m_cdMode && m_cdStream && m_cdStream->disc()) {
            (void)m_cdStream->disc()->eject();
            m_timer.stop();
            setPlaying(false);
            closePlayer();
            m_fileName.clear();
            m_cdMode = false;
            m_cdTrackFile.clear();
        }
        break;
    }
    UpdateDisplay();
    emit buttonsChanged();
}

void MediaSession::videoFrameSized(const QSize &size)
{
    // Once both sides are known the size is kept, so later frames do not override it or the
    // player's own figure.
    if (m_cdMode || !m_opening || !size.isValid() || (m_videoWidth > 0 && m_videoHeight > 0))
        return;
    m_videoWidth = size.width();
    m_videoHeight = size.height();
    emit videoSizeChanged();
}

void MediaSession::setSliderDragging(bool dragging)
{
    m_sliderDragging = dragging;
}

void MediaSession::sliderChanged(qint64 value)
{
    // Stored in either case, but outside a drag nothing is sought, so a slider moved to match the
    // read-outs does not disturb playback.
    m_readouts.sliderValue = value;
    if (!m_sliderDragging || m_fileName.isEmpty())
        return;
    // A playing medium is paused for the seek and resumed by the last test; a paused or stopped
    // one starts playing.
    if (m_player->playbackState() == QMediaPlayer::PlayingState)
        m_player->pause();
    m_player->setPosition(value);
    if (m_player->playbackState() != QMediaPlayer::PlayingState)
        m_player->play();
}

void MediaSession::PlayList()
{
    if (m_playlist->count() == 0)
        return;
    // Set before PlayFile, because OpenMedia reads it to choose between the panel and the video
    // window.
    m_playlistMode = true;
    m_playlist->setSelected(0);
    emit stateChanged();
    const QString first = m_playlist->entry(0);
    if (MediaExists(first)) {
        m_fileName.clear();
        PlayFile(first);
    } else {
        // A missing entry ends the playlist at that entry.
        m_playlistMode = false;
        emit stateChanged();
    }
}

void MediaSession::videoWindowClosed()
{
    // Both signals go out without a check for change. The current medium plays on; only the step
    // to the next entry is given up.
    m_display = Display::Panel;
    m_screenShown = false;
    m_playlistMode = false;
    emit displayChanged(Display::Panel, QString());
    emit stateChanged();
}

void MediaSession::shutDown()
{
    // The destructor calls this too, so it must bear being run twice: closePlayer accepts a stream
    // that is already null. stateChanged is not emitted for m_playing.
    m_timer.stop();
    m_opening = false;
    m_playing = false;
    closePlayer();
}
