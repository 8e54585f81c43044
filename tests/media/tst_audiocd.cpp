/*
 * Checks audio-CD support from the low-level disc reader up to the viewer window, all against one
 * disc image. initTestCase writes that image into m_dir and keeps its CUE path in m_cue, so it has
 * to succeed before the other tests can mean anything. The tests then treat the CUE path as a
 * disc: as a source of tracks, as a folder holding one .cda file per track, as a byte stream, and
 * finally as something the viewer plays.
 */
#include "media/audiocdtracks.h"
#include "media/mediafixtures.h"
#include "media/mediafoldermodel.h"
#include "media/widgets/ledmarquee.h"
#include "media/widgets/mediafilelist.h"
#include "media/widgets/mmviewermain.h"
#include "platform/audiocd.h"
#include "platform/fake/fakemixer.h"

#include <QFile>
#include <QPointer>
#include <QSlider>
#include <QTest>

using namespace Platform;

/**
 * Audio CDs through a BIN/CUE image made here: the disc is recognised, its
 * tracks are listed as TrackNN.cda files, a track's sectors are read where
 * they lie, and the viewer plays a track to the end of the disc.
 */
class TestAudioCd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void discAndTracks();
    void streamReadsTheTrackSectors();
    void viewerPlaysTrackTwoToItsEnd();

private:
    QTemporaryDir m_dir;
    QString m_cue;
};

void TestAudioCd::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // 1 s, then 0.6 s.
    m_cue = MediaFixtures::makeAudioCdImage(m_dir.path(), {75, 45});
    QVERIFY(!m_cue.isEmpty());
}

void TestAudioCd::discAndTracks()
{
    QVERIFY(AudioCd::isDiscSource(m_cue));
    QVERIFY(AudioCd::isAudioDisc(m_cue));
    // Only the CUE path stands for the disc; neither the BIN file beside it nor the folder around
    // them does.
    QVERIFY(!AudioCd::isAudioDisc(m_dir.filePath("disc.bin")));
    QVERIFY(!AudioCd::isAudioDisc(m_dir.path()));
    const std::unique_ptr<AudioCd::Disc> disc = AudioCd::openDisc(m_cue);
    QVERIFY(disc);
    const QList<AudioCd::Track> tracks = disc->tracks();
    QCOMPARE(tracks.size(), 2);
    QCOMPARE(tracks[0].number, 1);
    QCOMPARE(tracks[0].sectorCount, 75);
    // Track 2 begins where track 1 ends, with no gap between them in sector numbers.
    QCOMPARE(tracks[1].firstSector, tracks[0].firstSector + 75);
    QCOMPARE(tracks[1].sectorCount, 45);
    QVERIFY(!disc->eject()); // an image has no tray

    QCOMPARE(AudioCdTracks::TrackFileNames(m_cue), QStringList({"Track01.cda", "Track02.cda"}));
    QVERIFY(AudioCdTracks::IsTrackFile(m_cue + "/Track02.cda"));
    // A name of the right form is not enough: the disc must have that track, and the path must lie
    // under a disc rather than in an ordinary folder.
    QVERIFY(!AudioCdTracks::IsTrackFile(m_cue + "/Track03.cda"));
    QVERIFY(!AudioCdTracks::IsTrackFile(m_dir.filePath("Track01.cda")));

    MediaFolderModel files;
    files.setMasks("*.wav;*.mid;*.avi;*.mov;*.mpg;*.cda");
    files.setFolder(m_cue);
    QCOMPARE(files.rowCount(), 2);
    QCOMPARE(files.filePath(1), m_cue + "/Track02.cda");
}

// The stream is a WAV file: a 44-byte header, then the disc's bytes from track 2 on.
void TestAudioCd::streamReadsTheTrackSectors()
{
    QString error;
    std::unique_ptr<AudioCdStream> stream(AudioCdStream::create(m_cue, 2, &error));
    QVERIFY2(stream, qPrintable(error));
    // Track 2 has 45 sectors of 2352 bytes, so the size is 105840 + 44 = 105884 bytes.
    QCOMPARE(stream->size(), 44 + 45 * 2352);
    const QByteArray header = stream->read(44);
    QCOMPARE(header.left(4), QByteArray("RIFF"));
    QCOMPARE(header.mid(8, 4), QByteArray("WAVE"));
    QFile bin(m_dir.filePath("disc.bin"));
    QVERIFY(bin.open(QIODevice::ReadOnly));
    const QByteArray all = bin.readAll();
    // The target lies 100 bytes into the track's fourth sector. In the BIN file, track 1 comes
    // first, so the same bytes start at 75 * 2352 + 7156 = 183556. Reading 5000 of them crosses
    // two sector boundaries, which shows that reads need not be aligned to sectors.
    QVERIFY(stream->seek(44 + 2352 * 3 + 100));
    QCOMPARE(stream->read(5000), all.mid(75 * 2352 + 2352 * 3 + 100, 5000));
    // Position 0 of the stream is 75 sectors into the disc, which is 1000 ms; the whole disc has
    // 120 sectors, which is 1600 ms.
    QCOMPARE(stream->discPositionMs(0), 1000);
    QCOMPARE(stream->discLengthMs(), 1600);
    // The index counts from 0, unlike track numbers, and a boundary belongs to the track that
    // starts there.
    QCOMPARE(stream->trackIndexAt(999), 0);
    QCOMPARE(stream->trackIndexAt(1000), 1);
    QVERIFY(!AudioCdStream::create(m_cue, 3, &error));
}

void TestAudioCd::viewerPlaysTrackTwoToItsEnd()
{
    TMMViewerServices services;
    auto mixer = std::make_unique<FakeMixer>();
    mixer->addDestination("Master");
    services.mixer = std::move(mixer);
    QStringList messages;
    services.messageBox = [&messages](QMessageBox::Icon, const QString &text) { messages.append(text); };
    QPointer<TMMViewerMainForm> viewer = new TMMViewerMainForm(std::move(services));
    viewer->show();
    viewer->setFolder(m_cue);
    QCOMPARE(viewer->PTShellList1->model()->rowCount(), 2);
    MediaSession *session = viewer->session();
    qint64 furthest = 0;
    connect(session->player(), &QMediaPlayer::positionChanged, this,
            [&furthest](qint64 position) { furthest = std::max(furthest, position); });

    viewer->PTShellList1->selectRows({1});
    QVERIFY(session->CDMode());
    QCOMPARE(session->CDTrackFile(), m_cue + "/Track02.cda");
    QCOMPARE(session->FileName(), m_cue);
    QVERIFY(!viewer->RxSlider1->isEnabled());
    QCOMPARE(viewer->MarqueeLength->text(), QStringLiteral("02 Tracks 0:00:01.600"));
    QCOMPARE(viewer->MarqueeTime->text(), QStringLiteral("Track> 02 0:00:00.600"));
    QCOMPARE(viewer->MarqueeName->text(), QStringLiteral("AudioCd 00:00"));
    QVERIFY(session->Playing());
    QTRY_VERIFY_WITH_TIMEOUT(!session->Playing(), 30000);
    QCOMPARE(session->player()->mediaStatus(), QMediaPlayer::EndOfMedia);
    // Position changes are reported in steps, so the last one seen may fall short of the track's
    // 600 ms.
    QVERIFY2(furthest >= 400, qPrintable(QString::number(furthest)));
    QVERIFY(messages.isEmpty());
    // The viewer's callbacks write to locals of this function, so the window must be gone before
    // the function returns.
    viewer->close();
    QTRY_VERIFY(viewer.isNull());
}

QTEST_MAIN(TestAudioCd)
#include "tst_audiocd.moc"
