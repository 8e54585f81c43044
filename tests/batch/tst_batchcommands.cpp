/*
 * Drives two menu commands of the main window and checks the messages they give and the files they
 * leave. Each test opens a generated folder through the Browsing fixture, waits until the grid has
 * listed it, selects thumbnails and triggers the menu action. The hook runBatchForm or
 * runAssistant is replaced beforehand, so that a lambda works the dialog where a user would.
 */
#include "app/browsingfixture.h"
#include "batch/widgets/batchcommands.h"
#include "batch/widgets/batchform.h"
#include "picturetools/widgets/filterassistant.h"

#include <QAction>
#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>

using namespace BrowsingTest;
using WindowTest::child;

/** "Traitement par lots" and "Quick' Retouch" from the main window. */
class tst_BatchCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_sandbox.isValid()); }

    // The selected thumbnails' pictures, the file page hidden, and the
    // same-folder warning for a target that is the grid's folder.
    void batchOnTheSelection()
    {
        Browsing browsing;
        TMainBrowserForm &form = *browsing.form;
        const QString photos = makeImageFolder(browsing.path(QStringLiteral("photos")), 3);
        form.OpenFolder(photos, -1);
        TStorageThumbGrid *grid = browsing.grid();
        // Polls until the three thumbnails are listed, because the selection below goes by index.
        QTRY_COMPARE(grid->Limit(), 3);

        auto *commands = form.findChild<BatchCommands *>();
        QVERIFY(commands);
        // Clears whatever opening the folder may have selected, so that the command meets an empty
        // selection.
        grid->SetSelected(0, false);
        grid->SetSelected(1, false);
        grid->SetSelected(2, false);
        bool opened = false;
        commands->runBatchForm = [&](TBatchForm &) { opened = true; };
        child<QAction>(form, "MenuItemBatch")->trigger();
        QVERIFY(!opened);
        QCOMPARE(browsing.messages.size(), 1);
        QCOMPARE(browsing.messages.first().text, QStringLiteral("Les fichiers sélectionnés ne sont pas accessibles!"));

        grid->SetSelected(0, true);
        grid->SetSelected(2, true);
        QStringList files, warnings;
        commands->runBatchForm = [&](TBatchForm &batch) {
            files = batch.FilesToConvert;
            QCOMPARE(batch.PageControl1->indexOf(batch.TabSheetFileselect), -1);
            batch.messageBox = [&](QMessageBox::Icon, const QString &text, QMessageBox::StandardButtons) {
                warnings.append(text);
                return QMessageBox::Cancel;
            };
            // A format has to be chosen, since the form refuses to start a run that has no action.
            batch.RadioGroupFormat->button(0)->click();
            batch.DirectoryEditSelect->setText(photos + u'/');
            batch.BitBtnGo->click();
        };
        child<QAction>(form, "MenuItemBatch")->trigger();
        // Index 1 was left unselected, so img01.png must be missing from the list.
        QCOMPARE(files, (QStringList{photos + "/img00.png", photos + "/img02.png"}));
        QCOMPARE(warnings.size(), 1);
        QVERIFY(warnings.first().contains(QStringLiteral("identiques")));
        QVERIFY(!QFile::exists(photos + "/img00.bmp"));
    }

    // The retouched picture replaces the file, and its thumbnail is made again.
    void quickRetouch()
    {
        Browsing browsing;
        TMainBrowserForm &form = *browsing.form;
        const QString photos = makeImageFolder(browsing.path(QStringLiteral("retouch")), 2);
        form.OpenFolder(photos, -1);
        TStorageThumbGrid *grid = browsing.grid();
        QTRY_COMPARE(grid->Limit(), 2);
        grid->SelectThumb(1);
        const QByteArray before = readFile(photos + "/img01.png");
        auto *commands = form.findChild<BatchCommands *>();
        commands->runAssistant = [](PictureTools::TFilterAssistantForm &assistant) {
            assistant.show();
            assistant.PGImage2PicBoxOnClick(9);
            assistant.TBbAppliquerClick();
            return true;
        };
        child<QAction>(form, "MenuItemQuickRetouch")->trigger();
        QVERIFY(browsing.messages.isEmpty());
        // The file itself must have been rewritten, while the grid still holds two thumbnails: no
        // entry is added or lost.
        QVERIFY(readFile(photos + "/img01.png") != before);
        QCOMPARE(grid->Limit(), 2);
    }

private:
    // Lives as long as the test object, so every window made by a test finds the temporary data
    // folder already set.
    WindowTest::XdgSandbox m_sandbox;
};

QTEST_MAIN(tst_BatchCommands)
#include "tst_batchcommands.moc"
