// Screenshots of the editor for the documentation, taken from the screen so
// that they show the real window and its dialogs:
//   xvfb-run -a -s '-screen 0 1280x1024x24' editor_docshots DIR
// (with SANE_CONFIG_DIR naming a configuration of SANE's test device, also a scan)

#include "acquire/scanneracquisition.h"
#include "editor/widgets/calbrunmainform.h"
#include "editor/widgets/packfilterdialog.h"
#include "editor/widgets/pictureview.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTemporaryDir>

namespace
{

// A small landscape: sky, sun, hills and a lake.
QImage landscape(QSize size)
{
    // The picture is painted from back to front, so each later shape covers the earlier ones: sky,
    // sun, three rows of hills, then the lake.
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height() * 0.6);
    sky.setColorAt(0, QColor(40, 90, 170));
    sky.setColorAt(1, QColor(250, 190, 120));
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 230, 150));
    p.drawEllipse(QPointF(size.width() * 0.72, size.height() * 0.35), size.height() * 0.08, size.height() * 0.08);
    // Each layer sits 0.08 of the height lower than the one before and is painted over it. At 800
    // pixels high the ridges swing 56 pixels around 400, 464 and 528.
    for (int layer = 0; layer < 3; ++layer) {
        QPainterPath hills(QPointF(0, size.height()));
        for (int x = 0; x <= size.width(); x += 10)
            hills.lineTo(x,
                         size.height() * (0.5 + 0.08 * layer)
                             - std::sin(x * (0.004 + 0.002 * layer) + layer) * size.height() * 0.07);
        // The outline started at the bottom left corner, so ending at the bottom right lets the
        // fill close along the lower edge.
        hills.lineTo(size.width(), size.height());
        p.setBrush(QColor(40 + 30 * layer, 90 + 25 * layer, 50 + 10 * layer));
        p.drawPath(hills);
    }
    QLinearGradient lake(0, size.height() * 0.78, 0, size.height());
    lake.setColorAt(0, QColor(70, 120, 170));
    lake.setColorAt(1, QColor(20, 50, 90));
    p.setBrush(lake);
    p.drawRect(QRectF(0, size.height() * 0.8, size.width(), size.height() * 0.2));
    return image;
}

// Grabs from the screen, not from the widget: window id 0 means the whole desktop, so other
// windows inside the area appear too. The window argument serves to find the screen.
void shoot(const QWidget &window, const QRect &area, const QString &file)
{
    // Pending paint events are delivered first, otherwise the grab could show an outdated window.
    QApplication::processEvents();
    QScreen *screen = window.screen();
    screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).save(file);
}

} // namespace

// Returns 2 without a target directory, and 1 when the sample picture cannot be written or loaded.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2)
        return 2;
    const QDir out(arguments.at(1));
    // Declared before the editor, so the folder is removed after the editor has been destroyed.
    QTemporaryDir folder;
    const QString photo = folder.filePath(QStringLiteral("lac.jpg"));
    if (!landscape({1200, 800}).save(photo, "JPEG", 90))
        return 1;

    Calbrun::TCalbrunMainForm editor(ProgramPaths::inFolder(folder.path(), QStringLiteral("vistello"), false));
    editor.setGeometry(20, 20, 960, 720);
    editor.show();
    if (!editor.LoadPgImage1FromFile(photo))
        return 1;
    editor.command(QStringLiteral("zo2"))->trigger();
    editor.document().setSelection(QRect(560, 150, 320, 220));
    // Setting the selection on the document does not repaint the view, so the view is told
    // separately.
    editor.PGImage1->selectionChanged();
    editor.command(QStringLiteral("ToolWinButton"))->trigger();
    QApplication::processEvents();
    // The tool window has its own frame, so the grab covers the union of both frames.
    const QRect area = editor.frameGeometry().united(editor.findChild<QWidget *>("ToolWindowPaint")->frameGeometry());
    shoot(editor, area.adjusted(-10, -10, 10, 10), out.filePath(QStringLiteral("editor-picture.png")));

    editor.command(QStringLiteral("ToolWinButton"))->trigger();
    editor.CancelSelection1Click();
    Calbrun::TPackFilterDialog dialog(Calbrun::PackFilterId::HSV, &editor);
    // Without values the view goes back to the document's picture. With values a copy is filtered
    // and shown, and the document keeps its own pixels.
    dialog.preview = [&](const std::optional<QList<double>> &values) {
        if (!values) {
            editor.PGImage1->pictureChanged();
            return;
        }
        PictureTools::Bitmap shown = editor.document().picture();
        // QImage shares its pixels between copies, so they are separated before the filter writes
        // its result into its own input.
        shown.image.detach();
        const auto filter = Calbrun::makePackFilter(Calbrun::PackFilterId::HSV, *values);
        PictureTools::applyFilter(shown, *filter, shown);
        editor.PGImage1->showPreview(shown.image);
    };
    // Each new value restarts the dialog's zero-interval timer, so the two settings lead to one
    // preview once events run.
    dialog.Values[0]->setValue(-25);
    dialog.Values[1]->setValue(25);
    // With the geometry requested above, the right edge is at 979, which puts the dialog at (559,
    // 140).
    dialog.move(editor.geometry().right() - 420, editor.geometry().top() + 120);
    dialog.show();
    // One pass can run the preview timer, whose callback just schedules a repaint, so a further
    // pass lets that repaint happen.
    QApplication::processEvents();
    QApplication::processEvents();
    shoot(editor, editor.frameGeometry().adjusted(-10, -10, 10, 10),
          out.filePath(QStringLiteral("editor-filter-preview.png")));
    // Closing the dialog takes the preview back, so the view shows the document's own picture
    // again before a scan.
    dialog.reject();

    // A scan from SANE's test device, when the caller names a configuration
    // holding it (SANE_CONFIG_DIR with a dll.conf of "test").
    if (qEnvironmentVariableIsSet("SANE_CONFIG_DIR")) {
        editor.document().setModified(false);
        // The scanner is looked up among the editor's children, where installAcquisition puts it.
        // The test option is appended, which keeps the options already set.
        if (auto *scanner = editor.findChild<Acquire::ScannerAcquisition *>()) {
            QList<Platform::ScanOption> options = scanner->scanOptions();
            options.append({QStringLiteral("test-picture"), QStringLiteral("Color pattern"), false});
            scanner->setScanOptions(options);
        }
        editor.AcquisitionScanner1Click();
        editor.command(QStringLiteral("zo2"))->trigger();
        shoot(editor, editor.frameGeometry().adjusted(-10, -10, 10, 10),
              out.filePath(QStringLiteral("editor-scan.png")));
    }
    return 0;
}
