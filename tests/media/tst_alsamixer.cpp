#include "media/mediafixtures.h"
#include "media/widgets/mmviewermain.h"
#include "platform/mixer.h"

#include <QComboBox>
#include <QPointer>
#include <QRegularExpression>
#include <QSlider>
#include <QTest>

/**
 * The system mixer (ALSA's simple mixer) on a PulseAudio server with a null
 * sink started by the test: its "Master" control is the destination's own,
 * the viewer's volume slider writes it, and a change made by another program
 * reaches the slider through the watched poll descriptors.
 */
class TestAlsaMixer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void volumeSliderSetsMaster();

private:
    MediaFixtures::PulseServer m_pulse;
};

namespace
{
// amixer's reading of Master's left channel, as 0-65536 of the sound server's range.
int amixerMaster(QString *why)
{
    QProcess process;
    process.start(QStringLiteral("amixer"),
                  {QStringLiteral("-D"), QStringLiteral("default"), QStringLiteral("get"), QStringLiteral("Master")});
    if (!process.waitForFinished(10000) || process.exitCode() != 0) {
        *why = QString::fromLocal8Bit(process.readAllStandardError());
        return -1;
    }
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Front Left: Playback (\\d+)")).match(out);
    *why = out;
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

bool amixerSet(const QString &value)
{
    return QProcess::execute(QStringLiteral("amixer"),
                             {QStringLiteral("-q"), QStringLiteral("-D"), QStringLiteral("default"),
                              QStringLiteral("set"), QStringLiteral("Master"), value})
        == 0;
}
} // namespace

void TestAlsaMixer::initTestCase()
{
    QString why;
    if (!m_pulse.start(&why))
        QSKIP(qPrintable("no PulseAudio server: " + why));
    if (QStandardPaths::findExecutable(QStringLiteral("amixer")).isEmpty())
        QSKIP("amixer (alsa-utils) is not installed");
}

void TestAlsaMixer::volumeSliderSetsMaster()
{
    TMMViewerServices services;
    QStringList messages;
    services.messageBox = [&messages](QMessageBox::Icon, const QString &text) { messages.append(text); };
    QPointer<TMMViewerMainForm> viewer = new TMMViewerMainForm(std::move(services));
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
    QVERIFY(viewer->mixer()->mixerCount() >= 1);
    QVERIFY(viewer->ComboBox1->count() >= 1);
    QVERIFY(viewer->RxSliderVol->isEnabled());
    QVERIFY(viewer->mixer()->lines(0).contains(QStringLiteral("Capture")));

    viewer->RxSliderVol->setValue(32768);
    QString why;
    const int master = amixerMaster(&why);
    QVERIFY2(master >= 0, qPrintable(why));
    QVERIFY2(std::abs(master - 32768) <= 1, qPrintable(why));
    viewer->RxSliderVol2->setValue(13107);
    QVERIFY2(std::abs(amixerMaster(&why) - 13107) <= 1, qPrintable(why));

    // Changed by another program: the sliders follow.
    QVERIFY(amixerSet(QStringLiteral("75%")));
    QTRY_VERIFY2(std::abs(viewer->RxSliderVol->value() - 49151) <= 2,
                 qPrintable(QString::number(viewer->RxSliderVol->value())));
    viewer->close();
    QTRY_VERIFY(viewer.isNull());
}

QTEST_MAIN(TestAlsaMixer)
#include "tst_alsamixer.moc"
