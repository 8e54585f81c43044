/*
 * Drives the batch window and the report window through their public widgets and click methods,
 * then looks at the forms, the recorded messages and the files on disk. Message boxes, file
 * choosers and the report display are replaced by lambdas on the forms' hooks, so no test waits
 * for a user. BitBtnGoClick returns only when the run is over, so the checks can follow it
 * directly. The lambdas refer to local variables of the test, which must still exist whenever a
 * hook is called.
 */
#include "batch/widgets/batchform.h"
#include "batch/widgets/reportinfoform.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

namespace
{
// The texts of the boxes a form has shown, in order, and the one answer given to all of them. The
// default Yes lets a question pass.
struct Messages {
    QStringList texts;
    QMessageBox::StandardButton answer = QMessageBox::Yes;
};

// Keeps a reference to messages, not a copy, so the object must exist as long as the form can show
// a box. The answer is read at each call, so a later change of it takes effect.
void catchMessages(TBatchForm &form, Messages &messages)
{
    form.messageBox = [&messages](QMessageBox::Icon, const QString &text, QMessageBox::StandardButtons) {
        messages.texts.append(text);
        return messages.answer;
    };
}

// Writes a gradient in the format that the name's extension asks for. Returning the name lets a
// call stand directly inside a list of files.
QString makePhoto(const QString &fileName, int width = 160, int height = 120)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
    image.save(fileName);
    return fileName;
}
} // namespace

/** The batch window and the report window, driven as a user would. */
class tst_BatchWindows : public QObject
{
    Q_OBJECT

private slots:
    void pagesAndCoupling()
    {
        TBatchForm form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Traitement par Lots"));
        QStringList tabs;
        for (int i = 0; i < form.PageControl1->count(); ++i)
            tabs.append(form.PageControl1->tabText(i));
        QCOMPARE(tabs,
                 (QStringList{"Sélection Fichiers", "Format de conversion", "Résolution image", "Re-échantillonner",
                              "Filtres", "Destination"}));
        QCOMPARE(form.PanelTop->text(), QStringLiteral("Sélectionnez les images à traiter"));
        QVERIFY(form.CheckBoxFormat->isChecked() && form.CheckBoxColors->isChecked()
                && form.CheckBoxEchantillonner->isChecked());
        QVERIFY(!form.BitBtnCancelConversion->isEnabled());
        QCOMPARE(form.RadioGroupFormat->buttons().size(), 14); // the twelve of old, WebP and AVIF

        // Each of the three check boxes means that the property stays as it is, and excludes the
        // choices beside it. Picking a choice clears the box, and checking the box clears the
        // choice, which leaves the group's checkedId at -1.
        form.RadioGroupFormat->button(8)->click();
        QVERIFY(!form.CheckBoxFormat->isChecked());
        form.CheckBoxFormat->setChecked(true);
        QCOMPARE(form.RadioGroupFormat->checkedId(), -1);
        form.BC8RB->click();
        QVERIFY(!form.CheckBoxColors->isChecked());
        form.CheckBoxColors->setChecked(true);
        QVERIFY(!form.BC8RB->isChecked());
        form.RadioGroupSize->button(3)->click();
        QVERIFY(!form.CheckBoxEchantillonner->isChecked());
        form.CheckBoxEchantillonner->setChecked(true);
        QCOMPARE(form.RadioGroupSize->checkedId(), -1);

        form.PageControl1->setCurrentWidget(form.TabSheetFiltres);
        QCOMPARE(form.PanelTop->text(), QStringLiteral("Choisissez un filtre... "));
        QVERIFY(!form.BitBtnAssistantFiltres->isEnabled());

        // No depth chosen while the depth is to change: 24 bits.
        form.CheckBoxColors->setChecked(false);
        QCOMPARE(form.settings().depth->bitsPerPixel, 24);
    }

    // The file page lists pictures whatever the case of their names.
    void fileList()
    {
        QTemporaryDir dir;
        makePhoto(dir.filePath("a.JPG"));
        makePhoto(dir.filePath("b.png"));
        // There to be filtered out: three files in the folder, but two in the list.
        QFile text(dir.filePath("c.txt"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.close();
        TBatchForm form;
        form.setListedFolder(dir.path() + u'/');
        QCOMPARE(form.FileListBox1->count(), 2);
        // No entry was selected by the test, yet both files are taken over. Their paths must hold
        // a single slash, although the folder was given with one at its end.
        form.BitBtn1Click();
        QCOMPARE(form.FilesToConvert, (QStringList{dir.filePath("a.JPG"), dir.filePath("b.png")}));
        QVERIFY(form.PanelImage->isVisibleTo(&form));
    }

    // The Go button checks for files, then for a target folder, then for an action. The test
    // supplies one missing thing at a time, so each click gets as far as the next refusal.
    // takeLast removes the text just checked.
    void refusals()
    {
        TBatchForm form;
        Messages messages;
        catchMessages(form, messages);
        form.BitBtnGoClick();
        QCOMPARE(messages.texts.takeLast(), QStringLiteral("Aucun fichier sélectionné !"));
        QTemporaryDir dir;
        form.setFilesFromGrid({makePhoto(dir.filePath("a.png"))});
        // With files handed over from the grid there is nothing left to select, so the file page
        // is taken out of the tabs and the format page is current.
        QCOMPARE(form.PageControl1->indexOf(form.TabSheetFileselect), -1);
        QCOMPARE(form.PageControl1->currentWidget(), form.TabSheetConversion);
        form.BitBtnGoClick();
        QCOMPARE(messages.texts.takeLast(), QStringLiteral("Aucun répertoire de destination n'a été défini !"));
        QTemporaryDir target;
        form.DirectoryEditSelect->setText(target.path());
        form.BitBtnGoClick();
        QCOMPARE(messages.texts.takeLast(), QStringLiteral("Vous n'avez pas défini d'actions !"));
        QVERIFY(QDir(target.path()).isEmpty());
    }

    // From the main window, files of two folders, the target one of them
    // (typed with a trailing "/"): the warning comes, and Cancel touches nothing.
    void sameFolderFromSelection()
    {
        QTemporaryDir s, t;
        // The file that shares the target folder is the second one, so looking at the first file's
        // folder alone would miss it.
        const QStringList files{makePhoto(t.filePath("t.png")), makePhoto(s.filePath("s.png"))};
        const QByteArray before = [&] {
            QFile f(files[1]);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        TBatchForm form;
        Messages messages;
        messages.answer = QMessageBox::Cancel;
        catchMessages(form, messages);
        form.setFilesFromGrid(files);
        // Button 8 chooses PNG, so going on would write s.png over its own source.
        form.RadioGroupFormat->button(8)->click();
        form.DirectoryEditSelect->setText(s.path() + u'/');
        form.BitBtnGoClick();
        QCOMPARE(messages.texts.size(), 1);
        QVERIFY(messages.texts[0].startsWith("Attention !\r\nLe répertoire source et destination"));
        QVERIFY(messages.texts[0].endsWith("Continuer quand même ?"));
        QFile f(files[1]);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        QCOMPARE(QDir(s.path()).entryList(QDir::Files), QStringList{"s.png"});
    }

    // A whole run: the end message, then the report with the failed file.
    void runWithReport()
    {
        QTemporaryDir s, t;
        QStringList files{makePhoto(s.filePath("a.bmp"), 400, 200), s.filePath("bad.png"),
                          makePhoto(s.filePath("c.bmp"), 400, 200)};
        // Has the extension of a picture but not the content, so it fails in reading, between two
        // files that convert.
        QFile bad(files[1]);
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("broken");
        bad.close();
        TBatchForm form;
        Messages messages;
        catchMessages(form, messages);
        QStringList report;
        form.showReport = [&report](const QStringList &lines) { report = lines; };
        form.setFilesFromGrid(files);
        form.RadioGroupFormat->button(8)->click();
        // Only the width is set below. The height has to follow from the proportions: 400 by 200
        // at a width of 100 gives 50.
        form.RadioGroupSize->button(Batch::freeSizeItem)->click();
        form.CDKNumberEditLargeur->setValue(100);
        form.DirectoryEditSelect->setText(t.path());
        form.BitBtnGoClick();
        // The failed file neither stops the run nor brings a box of its own; it shows up only in
        // the report that follows the end message.
        QCOMPARE(messages.texts, QStringList{"Conversion terminée !"});
        QCOMPARE(report,
                 (QStringList{"Liste des erreurs lors de la procedure de traitement par lots", QString(),
                              "bad.png >> Impossible de lire le fichier"}));
        QCOMPARE(QDir(t.path()).entryList(QDir::Files), (QStringList{"a.png", "c.png"}));
        QCOMPARE(QImage(t.filePath("a.png")).size(), QSize(100, 50));
        // The ratio is width over height, 400 / 200 = 2, and the height field is filled in from it
        // as 100 / 2 = 50.
        QCOMPARE(form.EditRatio->text(), QStringLiteral("2"));
        QCOMPARE(form.CDKNumberEditHauteur->value(), 50);
        // After the run the buttons must be back in their idle state, ready for another one.
        QVERIFY(form.BitBtnGo->isEnabled() && !form.BitBtnCancelConversion->isEnabled());
        QVERIFY(form.PageControl1->isVisibleTo(&form));
    }

    // Cancelling after the first file: the end message and the earlier failure's report (which later
    // files are left is the engine's test: files in flight on other threads still finish).
    void cancelDuringRun()
    {
        QTemporaryDir s, t;
        QStringList files{s.filePath("0bad.png")};
        QFile bad(files[0]);
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("broken");
        bad.close();
        // Thirty files after the broken one, so that plenty of work is left when the cancel comes.
        for (int i = 1; i <= 30; ++i)
            files.append(makePhoto(s.filePath(QStringLiteral("%1.bmp").arg(i))));
        TBatchForm form;
        Messages messages;
        catchMessages(form, messages);
        QStringList report;
        form.showReport = [&report](const QStringList &lines) { report = lines; };
        int seen = 0;
        // Cancels from inside the run, as a click during it would. The comparison with exactly 2
        // asks the question once, even if more files are reported afterwards.
        form.fileDone = [&](const Batch::FileResult &) {
            if (++seen == 2)
                form.BitBtnCancelConversionClick();
        };
        form.setFilesFromGrid(files);
        form.RadioGroupFormat->button(8)->click();
        form.DirectoryEditSelect->setText(t.path());
        form.BitBtnGoClick();
        // The default answer Yes confirms the question, and the end message comes after a
        // cancelled run too.
        QCOMPARE(messages.texts, (QStringList{"Annuler la conversion ?", "Conversion terminée !"}));
        // Entry 2 is the first error line, below the title and the blank line. value() gives an
        // empty string when no report came, so the check fails without reading past the end.
        QCOMPARE(report.value(2), QStringLiteral("0bad.png >> Impossible de lire le fichier"));
    }

    // One form goes through all the steps, and each relies on the text and file name left by the
    // one before, so their order matters.
    void reportWindow()
    {
        QTemporaryDir dir;
        TReportInfoForm form;
        form.show();
        QCOMPARE(form.windowTitle(), QStringLiteral("Rapport de vérification du livre"));
        QCOMPARE(form.Memo1->lineWrapMode(), QPlainTextEdit::NoWrap);
        QVERIFY(!form.action("WordWrap1")->isChecked());
        form.setLines({"one", "two"});

        form.saveFileChooser = [&](const QString &) { return dir.filePath("report.txt"); };
        form.SaveAs1Click();
        QCOMPARE(form.windowTitle(), QStringLiteral("report.txt"));
        form.setLines({"three"});
        // Saves under the name chosen in SaveAs1Click without asking again. The former content is
        // kept as report.BAK, which therefore holds the first two lines and not "three".
        form.Save1Click();
        QFile backup(dir.filePath("report.BAK"));
        QVERIFY(backup.open(QIODevice::ReadOnly));
        QCOMPARE(backup.readAll(), QByteArray("one\ntwo\n"));

        // A read-only file: the warning, then the save dialog again until a writable name.
        QVERIFY(QFile::setPermissions(dir.filePath("report.txt"), QFileDevice::ReadOwner));
        QStringList warnings;
        form.warning = [&](const QString &text) { warnings.append(text); };
        // Each opening of the dialog takes one answer. Saving under the current name gives the
        // first warning, choosing the same read-only name again gives the second, and other.txt
        // ends the loop.
        QStringList answers{dir.filePath("report.txt"), dir.filePath("other.txt")};
        form.saveFileChooser = [&](const QString &) { return answers.takeFirst(); };
        form.Save1Click();
        QCOMPARE(warnings, (QStringList{"report.txt est en lecture seule", "report.txt est en lecture seule"}));
        QCOMPARE(form.CurrentFileName, dir.filePath("other.txt"));
        QVERIFY(QFile::exists(dir.filePath("other.txt")));

        // A new document drops the file name along with the text, which is why the title falls
        // back to "Sans nom".
        form.action("Nouveau1")->trigger();
        QCOMPARE(form.windowTitle(), QStringLiteral("Sans nom"));
        QVERIFY(form.Memo1->toPlainText().isEmpty());
        QVERIFY(form.CurrentFileName.isEmpty());

        // The alignment actions exclude each other, and the choice is set as the document's
        // default, so it holds for the whole text.
        form.action("Right1")->trigger();
        QVERIFY(form.action("Right1")->isChecked() && !form.action("Left1")->isChecked());
        QCOMPARE(form.Memo1->document()->defaultTextOption().alignment(), Qt::AlignRight);
        form.action("WordWrap1")->trigger();
        QCOMPARE(form.Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);

        // The backup ends with a newline, which must not come back as a third, empty line.
        QVERIFY(form.Open(dir.filePath("report.BAK")));
        QCOMPARE(form.windowTitle(), QStringLiteral("report.BAK"));
        QCOMPARE(form.lines(), (QStringList{"one", "two"}));
    }
};

// Widgets need a full QApplication, which this macro creates before the tests run.
QTEST_MAIN(tst_BatchWindows)
#include "tst_batchwindows.moc"
