// The main window's hand-off to the editor: "Ouvrir dans Calbrun" and
// "Redimensionner l'image" on the current thumbnail.

#include "app/browsingfixture.h"
#include "editor/widgets/calbrunmainform.h"
#include "editor/widgets/editorcommands.h"
#include "picturetools/widgets/imagedialogs.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QDialog>

using namespace BrowsingTest;
using WindowTest::child;

class tst_EditorCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_sandbox.isValid()); }

    // A file that does not load reports the error and never opens the
    // editor, so nothing can be written over it.
    void unreadableFileNeverOpensTheEditor()
    {
        Browsing browsing;
        TMainBrowserForm &form = *browsing.form;
        const QString photos = makeImageFolder(browsing.path(QStringLiteral("broken")), 2);
        form.OpenFolder(photos, -1);
        TStorageThumbGrid *grid = browsing.grid();
        QTRY_COMPARE(grid->Limit(), 2);
        grid->SelectThumb(1);
        writeFile(photos + "/img01.png", "damaged: no picture here");
        bool opened = false;
        form.Editor().runEditor = [&](Calbrun::TCalbrunMainForm &) {
            opened = true;
            return int(QDialog::Accepted);
        };
        child<QAction>(form, "MenuItemOpenCalbrun")->trigger();
        QVERIFY(!opened);
        QCOMPARE(browsing.messages.size(), 1);
        QVERIFY(
            browsing.messages.first().text.startsWith(QStringLiteral("Type fichier inconnu\nChargement impossible!")));
        QCOMPARE(readFile(photos + "/img01.png"), QByteArray("damaged: no picture here"));
    }

    // "Redimensionner l'image" runs the resample before the editor shows;
    // OK writes the file at the new size and the thumbnail's record follows.
    void resizeThenOkRewritesFileAndThumbnail()
    {
        Browsing browsing;
        TMainBrowserForm &form = *browsing.form;
        const QString photos = makeImageFolder(browsing.path(QStringLiteral("resize")), 2);
        form.OpenFolder(photos, -1);
        TStorageThumbGrid *grid = browsing.grid();
        QTRY_COMPARE(grid->Limit(), 2);
        grid->SelectThumb(0);
        QVERIFY(grid->ThumbsList().at(0).startsWith(photos + "/img00.png|"));
        QCOMPARE(grid->ThumbsList().at(0).split(u'|').at(6), QStringLiteral("16"));
        bool modal = false;
        form.Editor().prepareEditor = [](Calbrun::TCalbrunMainForm &editor) {
            editor.runDialog = [](QDialog &dialog) {
                auto *size = qobject_cast<PictureTools::TSizeForm *>(&dialog);
                if (!size)
                    return int(QDialog::Rejected);
                size->SizeButtons->button(0)->click(); // 320 x 200
                return int(QDialog::Accepted);
            };
        };
        form.Editor().runEditor = [&](Calbrun::TCalbrunMainForm &editor) {
            modal = editor.modalMode();
            return int(QDialog::Accepted);
        };
        child<QAction>(form, "MenuItemREsize")->trigger();
        QVERIFY(modal);
        QVERIFY2(browsing.messages.isEmpty(), qPrintable(browsing.messages.value(0).text));
        QCOMPARE(QImage(photos + "/img00.png").size(), QSize(320, 200));
        // The thumbnail made again is the record of that file (it moves to the end of the list).
        QStringList fields;
        for (const QString &record : grid->ThumbsList())
            if (record.startsWith(photos + "/img00.png|"))
                fields = record.split(u'|');
        QCOMPARE(grid->Limit(), 2);
        QVERIFY(!fields.isEmpty());
        QCOMPARE(fields.at(6), QStringLiteral("320"));
        QCOMPARE(fields.at(7), QStringLiteral("200"));
        QCOMPARE(QDir(photos).entryList({"*.png"}, QDir::Files).size(), 2); // no temporary file left

        // Cancel writes nothing.
        grid->SelectThumb(1);
        const QByteArray before = readFile(photos + "/img00.png");
        form.Editor().runEditor = [](Calbrun::TCalbrunMainForm &) { return int(QDialog::Rejected); };
        child<QAction>(form, "MenuItemREsize")->trigger();
        QCOMPARE(readFile(photos + "/img00.png"), before);
    }

private:
    WindowTest::XdgSandbox m_sandbox;
};

QTEST_MAIN(tst_EditorCommands)
#include "tst_editorcommands.moc"
