/*
 * Drives the real viewer window, its media session and the Qt media player, with only the mixer
 * and the dialogs replaced. initTestCase makes the media once, in a folder that the viewer also
 * shows as its file list. Each test gets its window from makeViewer, which also records message
 * boxes and loaded media in members; init empties those records and cleanup closes the window.
 * Playback is asynchronous, so the tests wait on conditions while the event loop runs, and check
 * directly only what a click or a selection changes at once.
 */
#include "media/mediafixtures.h"
#include "media/mediafoldermodel.h"
#include "media/mediaplaylist.h"
#include "media/widgets/ledmarquee.h"
#include "media/widgets/mediafilelist.h"
#include "media/widgets/mmviewermain.h"
#include "media/widgets/screenvideoview.h"
#include "platform/fake/fakemixer.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QSignalSpy>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

using MediaFixtures::makeVideo;
using MediaFixtures::makeWav;
using Platform::FakeMixer;

namespace
{
// An upper limit in milliseconds for the waits on playback; a wait ends as soon as its condition
// holds.
constexpr int PlayTimeout = 30000;

// One call of the viewer's message-box callback, kept instead of showing a dialog that would block
// the test.
struct Message {
    QMessageBox::Icon icon;
    QString text;
};
} // namespace

/**
 * The viewer window driven as a user would: playing the playlist, the
 * separate video window, previewing from the file list and the volume
 * controls, on sounds and videos made for the test.
 */
class TestMMViewerMain : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void playlistPlaysInOrderAndStops();
    void missingEntryEndsThePlaylist();
    void videoWindowPlaysTheVideosOfThePlaylist();
    void closingTheVideoWindowEndsThePlaylist();
    void normalSizeKeepsASmallVideoCentred();
    void videoSizeFromTheFrames();
    void previewPlaysOneSelectedFile();
    void unreadableFileShowsTheError();
    void noMixerShowsOneErrorBox();
    void volumeControlsFollowTheMixer();

private:
    // Returns a window that deletes itself when closed, so callers never delete it. Without a
    // mixer argument it gets one with a single destination.
    TMMViewerMainForm *makeViewer(std::unique_ptr<FakeMixer> mixer = nullptr);

    QTemporaryDir m_dir;
    QString m_wav[3];
    QString m_video;
    // Why the clip could not be made; empty when it exists. The tests that need the clip check
    // this first and skip themselves.
    QString m_skipVideo;
    // Becomes null when the window is deleted, which is how cleanup knows that it is gone.
    QPointer<TMMViewerMainForm> m_viewer;
    QList<Message> m_messages;
    QStringList m_loaded;
    // Runs parallel to m_loaded: entry i tells whether the playlist was on when file i had loaded.
    QList<bool> m_modeWhenLoaded;
};

// The sounds are needed throughout, so failing to make one skips the whole class. Failing to make
// the video is only noted, and the sound tests still run.
void TestMMViewerMain::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QString why;
    const double seconds[3] = {0.3, 0.25, 0.35};
    for (int i = 0; i < 3; ++i) {
        m_wav[i] = m_dir.filePath(QStringLiteral("tone%1.wav").arg(i + 1));
        if (!makeWav(m_wav[i], seconds[i], &why))
            QSKIP(qPrintable(why));
    }
    m_video = m_dir.filePath(QStringLiteral("clip.avi"));
    if (!makeVideo(m_video, 160, 120, 12, &why))
        m_skipVideo = why;
}

void TestMMViewerMain::init()
{
    m_messages.clear();
    m_loaded.clear();
    m_modeWhenLoaded.clear();
}

// Qt Test runs this after each test, even a failed one. Waiting for the deletion keeps an old
// player from adding to the records of the next test, since the callbacks write to members of this
// object.
void TestMMViewerMain::cleanup()
{
    if (m_viewer)
        m_viewer->close();
    QTRY_VERIFY(m_viewer.isNull());
}

TMMViewerMainForm *TestMMViewerMain::makeViewer(std::unique_ptr<FakeMixer> mixer)
{
    // A mixer without destinations makes the viewer report an error, which would break the tests
    // that expect no messages.
    if (!mixer) {
        mixer = std::make_unique<FakeMixer>();
        mixer->addDestination(QStringLiteral("Master"));
    }
    TMMViewerServices services;
    services.mixer = std::move(mixer);
    services.messageBox = [this](QMessageBox::Icon icon, const QString &text) { m_messages.append({icon, text}); };
    // Answers confirmations with Yes at once, so no dialog waits for a user.
    services.confirm = [](const QString &) { return QMessageBox::Yes; };
    m_viewer = new TMMViewerMainForm(std::move(services));
    m_viewer->setFolder(m_dir.path());
    MediaSession *session = m_viewer->session();
    // What was playing, and whether the playlist was still on, each time a medium had loaded.
    connect(session->player(), &QMediaPlayer::mediaStatusChanged, m_viewer, [this, session](auto status) {
        // Other status changes are ignored, so each medium is recorded once as it finishes
        // loading, with the path of the file that the player really has open.
        if (status == QMediaPlayer::LoadedMedia) {
            m_loaded.append(session->player()->source().toLocalFile());
            m_modeWhenLoaded.append(session->PlaylistMode());
        }
    });
    return m_viewer;
}

void TestMMViewerMain::playlistPlaysInOrderAndStops()
{
    TMMViewerMainForm *viewer = makeViewer();
    MediaSession *session = viewer->session();
    for (const QString &wav : m_wav)
        session->playlist()->append(wav);
    viewer->show();
    QVERIFY(viewer->SpeedButtonPlayList->isEnabled());
    viewer->SpeedButtonPlayList->click();
    QVERIFY(session->PlaylistMode());
    QVERIFY(!viewer->SpeedButtonPlayList->isEnabled()); // not while playing

    // The count reaches 3 as soon as the last sound has loaded, so the wait also needs playback to
    // be over.
    QTRY_VERIFY_WITH_TIMEOUT(m_loaded.size() == 3 && !session->Playing(), PlayTimeout);
    QCOMPARE(m_loaded, QStringList({m_wav[0], m_wav[1], m_wav[2]}));
    // The playlist ends as the last entry starts.
    QCOMPARE(m_modeWhenLoaded, QList<bool>({true, true, false}));
    // The selection moves along with playback and stays on the last entry.
    QCOMPARE(session->playlist()->selected(), 2);
    QCOMPARE(session->player()->mediaStatus(), QMediaPlayer::EndOfMedia);
    QVERIFY(!session->timer().isActive());
    QCOMPARE(viewer->MarqueeProgress->progress(), -2);
    QVERIFY(viewer->SpeedButtonPlayList->isEnabled());
    QVERIFY(m_messages.isEmpty());
}

// A missing entry ends the playlist: the first entry plays, then nothing;
// a later preview plays its file alone and does not wake the playlist up.
void TestMMViewerMain::missingEntryEndsThePlaylist()
{
    TMMViewerMainForm *viewer = makeViewer();
    MediaSession *session = viewer->session();
    session->playlist()->append(m_wav[0]);
    session->playlist()->append(m_dir.filePath(QStringLiteral("deleted.wav")));
    session->playlist()->append(m_wav[2]);
    viewer->show();
    viewer->SpeedButtonPlayList->click();
    // EndOfMedia shows that the first sound ran to its end instead of being stopped early.
    QTRY_VERIFY_WITH_TIMEOUT(session->player()->mediaStatus() == QMediaPlayer::EndOfMedia && !session->Playing(),
                             PlayTimeout);
    QCOMPARE(m_loaded, QStringList({m_wav[0]}));
    QVERIFY(!session->PlaylistMode());
    // The selection had already moved on to the missing entry when the playlist gave up, and it
    // stays there.
    QCOMPARE(session->playlist()->selected(), 1);

    const int row = viewer->PTShellList1->model()->rowOf(QStringLiteral("tone2.wav"));
    QVERIFY(row >= 0);
    viewer->PTShellList1->selectRows({row});
    // Had the playlist come back to life, the third entry would have followed the preview and the
    // count would have gone past 2.
    QTRY_VERIFY_WITH_TIMEOUT(m_loaded.size() == 2 && !session->Playing(), PlayTimeout);
    QCOMPARE(m_loaded.last(), m_wav[1]);
    QCOMPARE(session->playlist()->selected(), 1);
    QCOMPARE(m_loaded.size(), 2);
}

void TestMMViewerMain::videoWindowPlaysTheVideosOfThePlaylist()
{
    if (!m_skipVideo.isEmpty())
        QSKIP(qPrintable(m_skipVideo));
    TMMViewerMainForm *viewer = makeViewer();
    MediaSession *session = viewer->session();
    session->playlist()->append(m_video);
    session->playlist()->append(m_wav[0]);
    viewer->show();
    // With this button down, the click on play shows the video in the separate window; the checks
    // right after the click rely on that.
    viewer->SpeedButtonVideoScreenForm->setChecked(true);
    TScreenVideoViewForm *screen = viewer->ScreenVideoViewForm();
    QSize frameSize;
    int frames = 0;
    // One video widget for both windows: it moves, the player's output stays.
    QVideoWidget *video = viewer->PanelVideo->videoWidget();
    connect(video->videoSink(), &QVideoSink::videoFrameChanged, this, [&](const QVideoFrame &frame) {
        // A sink can also be handed an empty frame, for instance when the output is cleared, so
        // only valid frames count as pictures.
        if (frame.isValid()) {
            ++frames;
            frameSize = frame.size();
        }
    });
    viewer->SpeedButtonPlayList->click();
    QVERIFY(screen->isVisible());
    QVERIFY(!viewer->isVisible());
    QCOMPARE(screen->windowTitle(), m_video);
    // The widget keeps its sink while it changes windows, so the connection made before the click
    // still receives the frames.
    QCOMPARE(video->window(), screen);
    QTRY_VERIFY_WITH_TIMEOUT(frames > 0, PlayTimeout);
    QCOMPARE(frameSize, QSize(160, 120));
    // The session may learn the size later than the first frame arrives, so this is waited for
    // separately.
    QTRY_COMPARE_WITH_TIMEOUT(session->VideoWidth(), 160, PlayTimeout);

    // The sound that follows brings the viewer back and hides the video window.
    QTRY_VERIFY_WITH_TIMEOUT(m_loaded.size() == 2, PlayTimeout);
    QCOMPARE(m_loaded.last(), m_wav[0]);
    QVERIFY(viewer->isVisible());
    QVERIFY(!screen->isVisible());
    QCOMPARE(video->parentWidget(), viewer->PanelVideo);
    QTRY_VERIFY_WITH_TIMEOUT(!session->Playing(), PlayTimeout);
}

// Closing the video window while the playlist plays a video ends the playlist
// after it; the video goes on in the viewer's panel.
void TestMMViewerMain::closingTheVideoWindowEndsThePlaylist()
{
    if (!m_skipVideo.isEmpty())
        QSKIP(qPrintable(m_skipVideo));
    TMMViewerMainForm *viewer = makeViewer();
    MediaSession *session = viewer->session();
    session->playlist()->append(m_video);
    session->playlist()->append(m_wav[0]);
    viewer->show();
    viewer->SpeedButtonVideoScreenForm->setChecked(true);
    viewer->SpeedButtonPlayList->click();
    TScreenVideoViewForm *screen = viewer->ScreenVideoViewForm();
    QVERIFY(screen->isVisible());
    int panelFrames = 0;
    // Connected just before the window is closed, so the count shows whether pictures still arrive
    // once the video is back in the panel.
    connect(viewer->PanelVideo->videoWidget()->videoSink(), &QVideoSink::videoFrameChanged, this,
            [&](const QVideoFrame &frame) { panelFrames += frame.isValid() ? 1 : 0; });
    screen->close();
    QVERIFY(!screen->isVisible());
    QVERIFY(viewer->isVisible());
    // The mode goes off at once although the video is still playing. That is why only the video is
    // in m_loaded at the end, and the sound after it never starts.
    QVERIFY(!session->PlaylistMode());
    QCOMPARE(session->display(), MediaSession::Display::Panel);
    QCOMPARE(viewer->PanelVideo->videoWidget()->parentWidget(), viewer->PanelVideo);
    QTRY_VERIFY_WITH_TIMEOUT(!session->Playing(), PlayTimeout);
    QCOMPARE(m_loaded, QStringList({m_video}));
    QVERIFY(panelFrames > 0);
    QVERIFY(!screen->isVisible());
}

void TestMMViewerMain::normalSizeKeepsASmallVideoCentred()
{
    if (!m_skipVideo.isEmpty())
        QSKIP(qPrintable(m_skipVideo));
    TMMViewerMainForm *viewer = makeViewer();
    MediaSession *session = viewer->session();
    session->playlist()->append(m_video);
    viewer->show();
    viewer->SpeedButtonVideoScreenForm->setChecked(true);
    viewer->SpeedButtonPlayList->click();
    TScreenVideoViewForm *screen = viewer->ScreenVideoViewForm();
    // The rectangles below are worked out from the video's size, so it must be known before the
    // menu items are triggered.
    QTRY_COMPARE_WITH_TIMEOUT(session->VideoWidth(), 160, PlayTimeout);
    QVERIFY(screen->MenuItemVideoSizeProport->isChecked());

    // The size items exclude each other: checking one unchecks the one before.
    screen->MenuItemVideoSizeNormal->trigger();
    QVERIFY(screen->MenuItemVideoSizeNormal->isChecked());
    QVERIFY(!screen->MenuItemVideoSizeProport->isChecked());
    screen->resize(400, 300);
    // The margins are (400 - 160) / 2 = 120 and (300 - 120) / 2 = 90.
    QCOMPARE(screen->videoWidget()->geometry(), QRect(120, 90, 160, 120));
    screen->resize(640, 480);
    QCOMPARE(screen->videoWidget()->geometry(), QRect(240, 180, 160, 120));
    screen->resize(100, 100); // too small: scaled down by a whole percentage
    // 100/160 is 62.5%, cut to 62%. That gives 99.2 by 74.4, cut to 99x74, and a top margin of
    // (100 - 74) / 2 = 13.
    QCOMPARE(screen->videoWidget()->geometry(), QRect(0, 13, 99, 74));

    // Kept in proportion, it fills the window; adjusted, it covers the window.
    screen->resize(640, 480);
    screen->MenuItemVideoSizeProport->trigger();
    // Window and video are both 4:3, so no bars remain; the expected size is one pixel less than
    // the window each way.
    QCOMPARE(screen->videoWidget()->geometry(), QRect(0, 0, 639, 479));
    screen->MenuItemVideoSizeAdjusted->trigger();
    QCOMPARE(screen->videoWidget()->geometry().topLeft(), QPoint(0, 0));
    // The size is compared with the window including its frame, not with the client area.
    QCOMPARE(screen->videoWidget()->geometry().size(), screen->frameGeometry().size());
}

// Some files (Motion JPEG in AVI) do not tell the player their size: the
// first frame does, and the video gets its place in the panel.
void TestMMViewerMain::videoSizeFromTheFrames()
{
    // A folder of its own, because previewPlaysOneSelectedFile counts the files in m_dir.
    QTemporaryDir dir;
    // The ending "_mjpeg.avi" is what makes makeVideo write Motion JPEG.
    const QString mjpeg = dir.filePath(QStringLiteral("motion_mjpeg.avi"));
    QString why;
    if (!makeVideo(mjpeg, 160, 120, 12, &why))
        QSKIP(qPrintable(why));
    TMMViewerMainForm *viewer = makeViewer();
    viewer->show();
    viewer->PlayFile(mjpeg);
    QTRY_COMPARE_WITH_TIMEOUT(viewer->session()->VideoWidth(), 160, PlayTimeout);
    QCOMPARE(viewer->session()->VideoHeight(), 120);
    QVideoWidget *video = viewer->PanelVideo->videoWidget();
    QVERIFY(video->isVisible());
    // The place must follow the same rule as for a video whose size was known from the start. The
    // check after it rules out two empty rectangles that merely agree.
    QCOMPARE(video->geometry(), viewer->ComputeVideoRect(viewer->PanelVideo->rect(), true));
    QVERIFY(!video->geometry().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!viewer->session()->Playing(), PlayTimeout);
}

// Previewing: one selected file plays; two play nothing; the file already
// open is not started again.
void TestMMViewerMain::previewPlaysOneSelectedFile()
{
    TMMViewerMainForm *viewer = makeViewer();
    MediaSession *session = viewer->session();
    viewer->show();
    QCOMPARE(viewer->PageControl1->currentWidget(), viewer->TabSheetPreview);
    MediaFolderModel *files = viewer->PTShellList1->model();
    // Three sounds, and the clip if it could be made.
    QCOMPARE(files->rowCount(), m_skipVideo.isEmpty() ? 4 : 3);
    // Created after the viewer, so it counts only the sources set from here on.
    QSignalSpy sources(session->player(), &QMediaPlayer::sourceChanged);

    viewer->PTShellList1->selectRows({files->rowOf("tone1.wav"), files->rowOf("tone2.wav")});
    QCOMPARE(sources.count(), 0);
    QVERIFY(viewer->SpeedButtonPlayListAdd->isEnabled());

    viewer->PTShellList1->selectRows({files->rowOf("tone3.wav")});
    QCOMPARE(session->FileName(), m_wav[2]);
    QVERIFY(session->Playing());
    // Kept as a baseline, since what matters is that the count does not grow when the same file is
    // selected again, not how often one opening changes the source.
    const int opened = int(sources.count());
    // Clearing the selection first makes the next call a real change of selection; the file is
    // still the open one, so it is not loaded again.
    viewer->PTShellList1->selectRows({});
    viewer->PTShellList1->selectRows({files->rowOf("tone3.wav")});
    QCOMPARE(int(sources.count()), opened);
    QTRY_VERIFY_WITH_TIMEOUT(!session->Playing(), PlayTimeout);

    // Not on the Preview page: selecting plays nothing; Add takes the selection in list order.
    viewer->PageControl1->setCurrentWidget(viewer->TabSheetPlayList);
    // Selected in reverse, to show that the entries are added in the order of the file list and
    // not of the selection.
    viewer->PTShellList1->selectRows({files->rowOf("tone2.wav"), files->rowOf("tone1.wav")});
    viewer->SpeedButtonPlayListAdd->click();
    QCOMPARE(session->playlist()->entries(), QStringList({m_wav[0], m_wav[1]}));
    // The file opened by the last preview is still the current one, so neither selecting nor
    // adding touched the player.
    QCOMPARE(session->FileName(), m_wav[2]);

    viewer->FilterComboBox->setCurrentIndex(3); // videos
    // Only the clip passes this filter, so the list is empty when the clip could not be made.
    QCOMPARE(files->rowCount(), m_skipVideo.isEmpty() ? 1 : 0);
    viewer->SpeedButtonPlayListClear->click();
    QCOMPARE(session->playlist()->count(), 0);
    QVERIFY(!viewer->SpeedButtonPlayListClear->isEnabled());
}

void TestMMViewerMain::unreadableFileShowsTheError()
{
    const QString bad = m_dir.filePath(QStringLiteral("broken.wav"));
    QFile file(bad);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A run of the same letter has no RIFF header, so nothing can be recognised as a sound despite
    // the .wav name.
    file.write(QByteArray(4096, 'x'));
    // Closing writes out the buffered bytes before the player opens the file.
    file.close();
    TMMViewerMainForm *viewer = makeViewer();
    viewer->show();
    viewer->PlayFile(bad);
    // The player reports the error some time after PlayFile returns.
    QTRY_VERIFY_WITH_TIMEOUT(!m_messages.isEmpty(), PlayTimeout);
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages.first().icon, QMessageBox::Critical);
    QVERIFY2(m_messages.first().text.startsWith(QLatin1String("ErrorCode: ")), qPrintable(m_messages.first().text));
    QVERIFY(!viewer->session()->Playing());
    QVERIFY(viewer->MarqueeName->text().isEmpty());
    // m_dir is shared by all the tests and listed by the viewer, so the extra file must not stay
    // there.
    file.remove();
}

void TestMMViewerMain::noMixerShowsOneErrorBox()
{
    auto mixer = std::make_unique<FakeMixer>();
    // The viewer takes over the mixer, so this plain pointer is valid only while the window lives.
    FakeMixer *fake = mixer.get();
    TMMViewerMainForm *viewer = makeViewer(std::move(mixer));
    viewer->show();
    QTRY_COMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages.first().icon, QMessageBox::Critical);
    QCOMPARE(m_messages.first().text, QStringLiteral("No mixer present in the system !"));
    QCOMPARE(viewer->ComboBox1->count(), 0);
    // Even with the slider enabled by force, moving either one must neither write to a mixer
    // without destinations nor raise a second error box.
    viewer->RxSliderVol->setEnabled(true);
    viewer->RxSliderVol->setValue(1000);
    viewer->RxSliderVol2->setValue(2000);
    QVERIFY(fake->writes().isEmpty());
    QCOMPARE(m_messages.size(), 1);
}

void TestMMViewerMain::volumeControlsFollowTheMixer()
{
    auto mixer = std::make_unique<FakeMixer>();
    FakeMixer *fake = mixer.get();
    // The three values are left, right and mute. -1 marks a control that the line lacks: "PCM" has
    // no mute switch and "Beep" has no volume.
    fake->addDestination(QStringLiteral("Speakers"), {30000, 30000, 0});
    fake->addLine(0, QStringLiteral("PCM"), {12000, 12000, -1});
    fake->addLine(0, QStringLiteral("Beep"), {-1, -1, 1});
    TMMViewerMainForm *viewer = makeViewer(std::move(mixer));
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(viewer->ComboBox1->count(), 1);
    QCOMPARE(viewer->ComboBox2->count(), 3);
    QCOMPARE(viewer->ComboBox2->itemText(0), QStringLiteral("Speakers"));
    QCOMPARE(viewer->RxSliderVol->value(), 30000);
    QCOMPARE(viewer->RxSliderVol2->value(), 30000);
    QVERIFY(viewer->CheckBox->isEnabled());
    QVERIFY(fake->writes().isEmpty()); // filling the controls writes nothing

    viewer->RxSliderVol->setValue(40000);
    QVERIFY(!fake->writes().isEmpty());
    const FakeMixer::Write write = fake->writes().last();
    QCOMPARE(write.destination, 0);
    // Line -1 stands for the destination's own control. The single slider sets both channels, and
    // the mute state goes along unchanged.
    QCOMPARE(write.line, -1);
    QCOMPARE(write.left, 40000);
    QCOMPARE(write.right, 40000);
    QCOMPARE(write.mute, 0);

    // Choosing another line loads its values into the controls. The count must stay the same, or
    // merely looking at a line would write to the mixer.
    const int before = int(fake->writes().size());
    viewer->ComboBox2->setCurrentIndex(1);
    QCOMPARE(viewer->RxSliderVol->value(), 12000);
    QVERIFY(!viewer->CheckBox->isEnabled());
    viewer->ComboBox2->setCurrentIndex(2);
    QVERIFY(!viewer->RxSliderVol->isEnabled());
    QVERIFY(viewer->CheckBox->isChecked());
    QCOMPARE(int(fake->writes().size()), before);

    // A change made elsewhere shows at once.
    viewer->ComboBox2->setCurrentIndex(0);
    // Checked without waiting, so the mixer's notice has to reach the controls within this call.
    fake->setVolumeElsewhere(0, -1, {5000, 5000, 1});
    QCOMPARE(viewer->RxSliderVol->value(), 5000);
    QVERIFY(viewer->CheckBox->isChecked());
    // Showing a change from outside must not write it back, or the viewer would answer each notice
    // with a new write.
    QCOMPARE(int(fake->writes().size()), before);
}

// Widgets need a full QApplication, which this macro creates before running the tests.
QTEST_MAIN(TestMMViewerMain)
#include "tst_mmviewermain.moc"
