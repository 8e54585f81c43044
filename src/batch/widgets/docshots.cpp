// Draws the batch window's pages and a report window into PNG files for
// the documentation: batch_docshots DIR [PICTURES_FOLDER].

#include "batch/widgets/batchform.h"
#include "batch/widgets/reportinfoform.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>

// The form is set up through its own buttons and fields before anything is drawn, so the pages are
// pictured with these choices made.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // The first argument is the program name, so fewer than two means DIR is absent: exit code 2,
    // and no window is built.
    if (arguments.size() < 2)
        return 2;
    const QDir out(arguments.at(1));
    TBatchForm form;
    if (arguments.size() > 2)
        form.setListedFolder(arguments.at(2));
    form.BitBtn1Click();
    form.RadioGroupFormat->button(8)->click();
    form.BC8RB->click();
    form.RadioGroupSize->button(Batch::freeSizeItem)->click();
    form.DirectoryEditSelect->setText(QDir::homePath() + QStringLiteral("/converties"));
    form.show();
    const QStringList names{"files", "format", "colours", "size", "filters", "destination"};
    // The index i picks both the page and its file name, so names must follow the order of the
    // tabs: i = 2 draws the third page into batch-colours.png.
    for (int i = 0; i < form.PageControl1->count(); ++i) {
        form.PageControl1->setCurrentIndex(i);
        // Lets the pending layout and paint events of the newly chosen page run before it is
        // grabbed.
        QApplication::processEvents();
        form.grab().save(out.filePath(QStringLiteral("batch-%1.png").arg(names.value(i))));
    }
    TReportInfoForm report;
    report.setWindowTitle(Batch::messageText(Batch::Message::ErrorBatchProcess));
    // The empty string gives a blank line between the heading and the two file lines.
    report.setLines({Batch::messageText(Batch::Message::ErrorsDuringBatchProcess), QString(),
                     QStringLiteral("bad.jpg >> ") + Batch::messageText(Batch::Message::CannotReadFile),
                     QStringLiteral("scan12.tif >> ") + Batch::messageText(Batch::Message::CannotWriteFile)});
    report.show();
    QApplication::processEvents();
    report.grab().save(out.filePath(QStringLiteral("batch-report.png")));
    return 0;
}
