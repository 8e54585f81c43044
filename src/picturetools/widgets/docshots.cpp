// Draws the picture dialogs for the documentation, on a generated photo:
//   QT_QPA_PLATFORM=offscreen picturetools_docshots DIR
// or shows the filter assistant and prints its recipe on OK:  picturetools_docshots --assistant
#include "picturetools/widgets/filterassistant.h"
#include "picturetools/widgets/imagedialogs.h"
#include "picturetools/widgets/smalldialogs.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QRadialGradient>
#include <QRadioButton>
#include <QTabWidget>

#include <cstdio>

using namespace PictureTools;

namespace
{

// Paints a 640 x 480 scene back to front: sky, sun, hills, trunks, crowns. The sky fill covers the
// whole image, which QImage leaves uninitialised. The sun's outer stop has alpha 0, so its edge
// melts into the sky.
Bitmap landscape()
{
    QImage image(640, 480, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 300);
    sky.setColorAt(0, QColor(70, 120, 200));
    sky.setColorAt(1, QColor(200, 220, 240));
    painter.fillRect(image.rect(), sky);
    QRadialGradient sun(470, 120, 60);
    sun.setColorAt(0, QColor(255, 240, 180));
    sun.setColorAt(1, QColor(255, 200, 80, 0));
    painter.setBrush(sun);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(470, 120), 60, 60);
    painter.setBrush(QColor(60, 110, 50));
    painter.drawPolygon(QPolygon({QPoint(0, 330), QPoint(180, 220), QPoint(330, 300), QPoint(520, 200),
                                  QPoint(640, 280), QPoint(640, 480), QPoint(0, 480)}));
    painter.setBrush(QColor(120, 80, 40));
    for (int x = 40; x < 640; x += 90)
        painter.drawRect(x, 360 + (x % 3) * 10, 12, 60);
    painter.setBrush(QColor(40, 90, 30));
    // Starting 20 pixels left of the trunks and adding 26 centres each crown on its trunk: 20 + 26
    // = 46, and a 12-pixel trunk at 40 has its middle at 46.
    for (int x = 20; x < 640; x += 90)
        painter.drawEllipse(QPoint(x + 26, 350 + (x % 3) * 10), 34, 40);
    painter.end();
    return Bitmap::fromImage(image);
}

// Showing the widget and running the event loop once lets show events and layout finish before the
// grab. Returns false when the file cannot be written.
bool save(QWidget &widget, const QString &path)
{
    widget.adjustSize();
    widget.show();
    QApplication::processEvents();
    const bool ok = widget.grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "cannot write", qPrintable(path));
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc > 1 && QLatin1String(argv[1]) == QLatin1String("--assistant")) {
        // The assistant as a window of its own, for trying it by hand or under Xvfb.
        TFilterAssistantForm assistant;
        // Must come before exec(), because the assistant starts its session from this picture when
        // it is first shown.
        assistant.setPicture(landscape());
        const int result = assistant.exec();
        for (const QString &line : assistant.AppliedFilters())
            std::printf("%s\n", qPrintable(line));
        return result == QDialog::Accepted ? 0 : 1;
    }
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(dir);
    bool ok = true;

    TFilterAssistantForm assistant;
    assistant.setPicture(landscape());
    assistant.show();
    QApplication::processEvents();
    // The session has started by now, as the assistant is already shown. Checking a radio button
    // from code does not emit idClicked, so the handlers are called directly, the effect before
    // the preview: a chosen preview enables the apply button only if an effect is set.
    assistant.PGImageMain->setSelection(QRect(360, 150, 130, 130));
    assistant.Changed();
    assistant.EffectButtons[1]->setChecked(true);
    assistant.RadioGroupEffectsClick();
    assistant.PGImage2PicBoxOnClick(4);
    assistant.resize(assistant.sizeHint());
    // save() stands left of && so that a failed shot does not stop the later ones from being
    // drawn.
    ok = save(assistant, dir + QStringLiteral("/filter-assistant.png")) && ok;

    TColorResForm colours;
    colours.BC8RB->setChecked(true);
    ok = save(colours, dir + QStringLiteral("/colour-depth-dialog.png")) && ok;

    TSizeForm size;
    size.LabelDimensionImage->setText(QStringLiteral("Taille image : 640 x 480 Pixels"));
    ok = save(size, dir + QStringLiteral("/size-dialog.png")) && ok;

    TOptionReadWriteForm options;
    options.Pages->setCurrentIndex(2);
    ok = save(options, dir + QStringLiteral("/read-write-options-dialog.png")) && ok;
    return ok ? 0 : 1;
}
