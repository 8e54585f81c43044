/*
 * Drives the print commands of the real main window, with hooks in place of the dialogs.
 * printCommands takes one storage through page set-up, preview and printing, and the later steps
 * rely on the earlier ones: the title typed first is expected in the preview and in the PDF, and
 * the number of pages previewed in the printed file. Locals that the hooks fill are read right
 * after trigger(), since a command returns only when it has finished.
 */
#include "app/browsingfixture.h"
#include "printing/widgets/pageprintpreview.h"
#include "printing/widgets/printingcontroller.h"
#include "printing/widgets/printsetuppage.h"

#include "printfixtures.h"

#include <QAction>
#include <QLineEdit>
#include <QPrinter>
#include <QSettings>
#include <QToolButton>

// The print commands as the main window's menu runs them.
class TestPrintWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void printCommands();
    void emptyStorage();

private:
    // Created with the test object, before a test builds its first window.
    WindowTest::XdgSandbox m_xdg;
    QTemporaryDir m_dir;
};

void TestPrintWindow::initTestCase()
{
    QVERIFY(m_xdg.isValid());
    QVERIFY(m_dir.isValid());
}

void TestPrintWindow::printCommands()
{
    BrowsingTest::Browsing window;
    const QString storage = m_dir.filePath(QStringLiteral("sheet.lts"));
    QString error;
    QVERIFY2(PrintFixtures::makeStorage(storage, 45, &error), qPrintable(error));
    TMainBrowserForm &form = *window.form;
    QVERIFY(!form.command("MenuItemPrintThumb")->isEnabled()); // no storage yet
    form.OpenStorageInGrid(storage, window.grid(), TPerformOperation::poOpen);
    QVERIFY(window.grid()->Active());
    QVERIFY(form.command("MenuItemPrintThumb")->isEnabled());
    QVERIFY(form.command("MenuItemPrintPreviewThumb")->isEnabled());
    QVERIFY(form.command("MenuItemPageSetup")->isEnabled());

    // Mise en page: the title shown is the storage's path; the margins go to the window's settings file.
    QString shownTitle;
    // The hook stands for the user: it reads the title before typing over it, and returning true
    // accepts the dialog.
    form.Printing().setUpHook = [&](TPrintSetUpPageForm &dialog) {
        shownTitle = dialog.HeaderEdit->text();
        dialog.HeaderEdit->setText(QStringLiteral("Planche"));
        // Typed in the locale's notation, where the decimal sign may be a comma; the settings file
        // is read back below as a plain number.
        dialog.TopEdit->setText(QLocale().toString(0.75));
        return true;
    };
    form.command("MenuItemPageSetup")->trigger();
    QCOMPARE(shownTitle, storage);
    {
        QSettings settings(form.Paths().settingsFile, QSettings::IniFormat);
        QCOMPARE(settings.value(QStringLiteral("TPagePrintPreviewForm/Prn.MarginTop")).toDouble(), 0.75);
    }

    // Prévisualisation: the window with the pages, while the window is busy.
    int pages = 0;
    bool busy = false;
    form.Printing().previewHook = [&](TPagePrintPreviewForm &preview) {
        pages = preview.Prn().PageCount();
        // Taken during the preview: the window reports work and its print command is disabled.
        // Once the trigger has returned, both must be reversed.
        busy = form.Working() && !form.command("MenuItemPrintThumb")->isEnabled();
        QCOMPARE(preview.Prn().PageTitle(0), QStringLiteral("Planche"));
    };
    form.command("MenuItemPrintPreviewThumb")->trigger();
    QVERIFY(pages >= 2);
    QVERIFY(busy);
    QVERIFY(!form.Working());
    QVERIFY(form.command("MenuItemPrintThumb")->isEnabled());
    QVERIFY(form.statusText(1).isEmpty());
    QVERIFY(window.messages.isEmpty());

    // Imprimer vignettes: straight to the printer (a PDF file here), no preview.
    const QString pdf = m_dir.filePath(QStringLiteral("window.pdf"));
    // Takes the place of the earlier preview hook, which would otherwise still be installed.
    // previewConfigure is called for a direct print too and gives the form a chooser instead of
    // the print dialog.
    form.Printing().previewHook = [](TPagePrintPreviewForm &) { QFAIL("the print command shows no preview"); };
    form.Printing().previewConfigure = [&](TPagePrintPreviewForm &preview) {
        preview.printerChooser = [&](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        };
    };
    form.command("MenuItemPrintThumb")->trigger();
    QVERIFY(QFileInfo::exists(pdf));
    if (PrintFixtures::havePoppler()) {
        QCOMPARE(PrintFixtures::pdfPages(pdf), pages);
        QVERIFY(PrintFixtures::pdfText(pdf, 1).contains(QStringLiteral("Planche")));
    }
    QVERIFY(window.messages.isEmpty());
}

void TestPrintWindow::emptyStorage()
{
    // An empty storage: "il n'y a rien à imprimer !" and no window.
    BrowsingTest::Browsing window;
    const QString storage = m_dir.filePath(QStringLiteral("empty.lts"));
    QString error;
    QVERIFY(PrintFixtures::makeStorage(storage, 0, &error));
    window.form->OpenStorageInGrid(storage, window.grid(), TPerformOperation::poOpen);
    QVERIFY(window.grid()->Active());
    window.form->Printing().previewHook = [](TPagePrintPreviewForm &) { QFAIL("no window for an empty storage"); };
    // Drops whatever opening the storage may have reported, so that the single message counted
    // below belongs to the print command alone.
    window.messages.clear();
    window.form->command("MenuItemPrintPreviewThumb")->trigger();
    QCOMPARE(window.messages.size(), 1);
    QCOMPARE(window.messages.first().text, QStringLiteral("il n'y a rien à imprimer !"));
    QCOMPARE(window.messages.first().icon, QMessageBox::Information);
}

QTEST_MAIN(TestPrintWindow)
#include "tst_printwindow.moc"
