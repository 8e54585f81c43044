#include "coretexts/coretexts.h"
#include "imaging/emfreader.h"
#include "picturefixtures.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace PictureFixtures;

/**
 * EMF files are converted by the helper program vistello-emf2svg in a
 * process of its own: the programs never link libemf2svg (GPL-2 only, which
 * the GPL-3 program cannot be combined with), and a file the library would
 * crash on takes only the helper down.
 */
class TestEmfHelper : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString write(const QString &name, const QByteArray &bytes)
    {
        QFile file(m_dir.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() ? file.fileName() : QString();
    }

private slots:
    // The messages checked below are the English ones.
    void initTestCase() { QVERIFY(CoreTexts::setEnglish(true)); }
    void helperWritesSvgAndRefusesDamage()
    {
        const QString helper = QStringLiteral(VISTELLO_EMF_HELPER);
        QProcess run;
        run.start(helper, {write("a.emf", emf())});
        QVERIFY(run.waitForFinished());
        QCOMPARE(run.exitCode(), 0);
        const QByteArray svg = run.readAllStandardOutput();
        QVERIFY2(svg.contains("<svg"), svg.left(200).constData());

        QByteArray description = emf(); // a header description past its record
        qToLittleEndian<quint32>(1000, description.data() + 60);
        qToLittleEndian<quint32>(88, description.data() + 64);
        const struct {
            QStringList arguments;
            int exitCode;
        } refused[] = {
            {{write("damaged.emf", description)}, 3},
            {{write("text.emf", QByteArray(300, 'x'))}, 1},
            {{m_dir.filePath("missing.emf")}, 1},
            {{}, 2},
            {{"a", "b"}, 2},
        };
        for (const auto &[arguments, exitCode] : refused) {
            run.start(helper, arguments);
            QVERIFY(run.waitForFinished());
            QCOMPARE(run.exitCode(), exitCode);
            QVERIFY(run.readAllStandardOutput().isEmpty());
        }
    }

    void readerDrawsThroughTheHelper()
    {
        QImage image;
        QSize size;
        QString error;
        QVERIFY2(Imaging::renderEmf(emf(), 0, &image, &size, &error), qPrintable(error));
        QCOMPARE(size, QSize(200, 100));
        QCOMPARE(image.pixelColor(100, 50), QColor(Qt::green));
        QByteArray description = emf();
        qToLittleEndian<quint32>(1000, description.data() + 60);
        qToLittleEndian<quint32>(88, description.data() + 64);
        QVERIFY(!Imaging::renderEmf(description, 0, &image, &size, &error));
        QCOMPARE(error, QStringLiteral("damaged metafile"));
    }

    // The programs and the picture layer's tests link no libemf2svg.
    void programsDoNotLinkTheLibrary()
    {
        const QString readelf = QStandardPaths::findExecutable(QStringLiteral("readelf"));
        if (readelf.isEmpty())
            QSKIP("readelf is not installed");
        QStringList programs{QCoreApplication::applicationFilePath(), QStringLiteral(VISTELLO_CLI)};
        if (QFile::exists(QStringLiteral(VISTELLO_WINDOW)))
            programs << QStringLiteral(VISTELLO_WINDOW);
        for (const QString &program : programs) {
            QProcess run;
            run.start(readelf, {"-d", program});
            QVERIFY(run.waitForFinished());
            const QByteArray dynamic = run.readAllStandardOutput();
            QVERIFY2(dynamic.contains("NEEDED"), qPrintable(program));
            QVERIFY2(!dynamic.contains("emf2svg") && !dynamic.contains("uemf"), qPrintable(program));
        }
    }
};

QTEST_MAIN(TestEmfHelper)
#include "tst_emfhelper.moc"
