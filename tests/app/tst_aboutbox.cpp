/*
 * Builds the About form without showing it and compares its texts with the build's version macro
 * and with what the separately run program prints.
 */
#include "app/pictavosplash.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>

/** The About box: the build's one version number, the licence and every linked library, no made-up address. */
class TestAboutBox : public QObject
{
    Q_OBJECT
private slots:
    void versionLicenceAndCredits()
    {
        TPictavoSplashForm about;
        const auto *version = about.findChild<QLabel *>(QStringLiteral("LabelVersion"));
        QVERIFY(version);
        QCOMPARE(version->text(), QStringLiteral("Version : " VISTELLO_VERSION));

        // The program says the same number.
        QProcess program;
        program.start(QStringLiteral(VISTELLO_WINDOW), {QStringLiteral("--version")});
        // Also fails when the program cannot start or is still running after Qt's default 30
        // seconds.
        QVERIFY(program.waitForFinished());
        QVERIFY2(QString::fromUtf8(program.readAllStandardOutput()).contains(QStringLiteral(VISTELLO_VERSION)),
                 "vistello --version");

        const QString credits = about.MemoCredits->toPlainText();
        // The match is case-sensitive, and each part doubles as the failure message, so a failure
        // names the missing credit.
        for (const char *part : {"GPL-3.0-or-later", "Qt 6", "libjpeg-turbo", "libpng", "zlib", "libtiff", "giflib",
                                 "GraphicsMagick", "libblkid", "alsa-lib", "libcdio", "libemf2svg", "vistello-emf2svg"})
            QVERIFY2(credits.contains(QLatin1String(part)), part);

        for (const QLabel *address : {about.LabelUrl, about.LabelEmail})
            QVERIFY2(!address->text().contains(QLatin1String("example.")), qPrintable(address->text()));
        // isHidden() reads the label's own explicit hidden state, so it works on this unshown
        // form, where isVisible() would be false for every label.
        if (about.LabelUrl->text().isEmpty())
            QVERIFY(about.LabelUrl->isHidden());
        if (about.LabelEmail->text().isEmpty())
            QVERIFY(about.LabelEmail->isHidden());
    }
};

QTEST_MAIN(TestAboutBox)
#include "tst_aboutbox.moc"
