// The editor's scanner command on SANE's test device: the scanned page
// becomes the picture, of the scan's size, without a file.

#include "editor/widgets/calbrunmainform.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Calbrun;

class TestEditorAcquisition : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // SANE's own configuration loads backends that probe the network: ours names the test device only.
        QVERIFY(m_config.isValid());
        QFile dll(m_config.filePath(QStringLiteral("dll.conf")));
        QVERIFY(dll.open(QIODevice::WriteOnly));
        dll.write("test\n");
        dll.close();
        qputenv("SANE_CONFIG_DIR", QFile::encodeName(m_config.path()));
    }

    void scanBecomesThePicture()
    {
        // The size SANE's own front end gets for the same scan (colour, 150 dpi, the device's page).
        QSize expected(472, 590);
        const QString scanimage = QStandardPaths::findExecutable(QStringLiteral("scanimage"));
        if (!scanimage.isEmpty()) {
            QProcess process;
            process.start(scanimage, {"-d", "test:0", "--mode", "Color", "--resolution", "150", "--format=pnm"});
            QVERIFY(process.waitForFinished(60000));
            QImage page;
            QVERIFY(page.loadFromData(process.readAllStandardOutput(), "PPM"));
            expected = page.size();
        }
        QTemporaryDir folder;
        TCalbrunMainForm editor(ProgramPaths::inFolder(folder.path(), "vistello", false));
        QStringList messages;
        editor.showMessage = [&](QMessageBox::Icon, const QString &text, QMessageBox::StandardButtons) {
            messages.append(text);
            return QMessageBox::Ok;
        };
        editor.AcquisitionScanner1Click();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(u'\n')));
        QCOMPARE(editor.document().picture().image.size(), expected);
        QVERIFY(editor.document().CurrentFileName().isEmpty());
        QVERIFY(editor.document().Modified());
    }

private:
    QTemporaryDir m_config;
};

QTEST_MAIN(TestEditorAcquisition)
#include "tst_editoracquisition.moc"
