// The overlay, merge and border windows on generated pictures:
//   overlay_docshots DIR           draws each window into DIR/*.png (offscreen or under X)
//   overlay_docshots --show KIND   shows one window (incrust, transparent or bordure) to try by hand;
//                                  on OK it writes the resulting picture to ./overlay-result.png
#include "picturetools/incrust.h"
#include "picturetools/widgets/bordureform.h"
#include "picturetools/widgets/incrustform.h"
#include "picturetools/widgets/stretchhandle.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QRadialGradient>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cstdio>

using namespace PictureTools;

namespace
{

// The gradient ends at y = 260 and its last colour carries on below that, so the sky has no gap
// above the hills, whose left edge starts only at y = 290.
QImage landscape()
{
    QImage image(560, 420, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 260);
    sky.setColorAt(0, QColor(70, 120, 200));
    sky.setColorAt(1, QColor(200, 220, 240));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(60, 110, 50));
    // The first five points trace the ridge from left to right; the last two are the bottom
    // corners, so the fill covers all below the ridge.
    painter.drawPolygon(QPolygon({QPoint(0, 290), QPoint(160, 190), QPoint(290, 260), QPoint(450, 175),
                                  QPoint(560, 240), QPoint(560, 420), QPoint(0, 420)}));
    painter.setBrush(QColor(120, 80, 40));
    painter.drawRect(80, 300, 60, 50);
    return image;
}

/** A bright sun and a title on black: the black vanishes in the overlay. */
QImage logo()
{
    // A new QImage holds uninitialised pixels, so the fill has to come before any painting.
    QImage image(220, 140, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    // The gradient reaches black at radius 55, the same radius as the ellipse, so the disc fades
    // into the background without a visible rim.
    QRadialGradient sun(70, 70, 55);
    sun.setColorAt(0, QColor(255, 250, 210));
    sun.setColorAt(1, QColor(0, 0, 0));
    painter.setBrush(sun);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(70, 70), 55, 55);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(28);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(120, 40, 100, 60), Qt::AlignCenter, QStringLiteral("Été"));
    return image;
}

// LoadImage takes file names, so the generated pictures go through PNG files in the temporary
// directory; a second call overwrites the same two files.
void prepare(TCombineForm &form, const QTemporaryDir &dir)
{
    // Must be cleared before the window is first shown, or showing it would ask for picture B.
    form.askForBOnShow = false;
    const QString a = dir.filePath(QStringLiteral("paysage.png")), b = dir.filePath(QStringLiteral("soleil.png"));
    landscape().save(a);
    logo().save(b);
    form.LoadImage(a, true);
    form.LoadImage(b, false);
    // The size equals that of the logo, so B is not scaled, and the frame stays inside A: 300 +
    // 220 = 520 of 560 across, 30 + 140 = 170 of 420 down.
    form.setFrameB(QRect(300, 30, 220, 140));
    form.StretchHandle1->attach(form.TransImage1);
}

// Shows the window and runs the pending events first, so that layout and painting have caught up
// before the grab. The window stays open, so the same form can be saved again after an operation.
bool save(QWidget &w, const QString &file)
{
    w.show();
    QApplication::processEvents();
    const bool ok = w.grab().save(file);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(file));
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Declared ahead of the forms so that it outlives them; its destructor deletes the pictures.
    QTemporaryDir dir;
    if (args.size() == 3 && args[1] == QLatin1String("--show")) {
        const QString kind = args[2];
        if (kind == QLatin1String("bordure")) {
            const auto result = TBordureForm::execute(landscape());
            if (result)
                result->save(QStringLiteral("overlay-result.png"));
            return 0;
        }
        std::unique_ptr<TCombineForm> form;
        // Any kind other than bordure and transparent opens the overlay window.
        if (kind == QLatin1String("transparent"))
            form = std::make_unique<TTransparentForm>(ProgramPaths{});
        else
            form = std::make_unique<TIncrustForm>(ProgramPaths{});
        prepare(*form, dir);
        if (form->exec() == QDialog::Accepted)
            form->result().save(QStringLiteral("overlay-result.png"));
        return 0;
    }
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: overlay_docshots DIR | --show incrust|transparent|bordure\n");
        return 2;
    }
    const QDir out(args[1]);
    // Creates missing parents too and accepts an existing directory; if it fails, the saves below
    // report it.
    QDir().mkpath(out.path());
    bool ok = true;
    {
        TIncrustForm form{ProgramPaths{}};
        prepare(form, dir);
        form.resize(820, 560);
        // &= does not short-circuit, so a failed save still lets the later windows be drawn, yet
        // the exit status becomes 1.
        ok &= save(form, out.filePath(QStringLiteral("overlay-window.png")));
        form.TBIncrusteImageClick();
        ok &= save(form, out.filePath(QStringLiteral("overlay-window-result.png")));
    }
    {
        TTransparentForm form{ProgramPaths{}};
        prepare(form, dir);
        form.resize(820, 600);
        ok &= save(form, out.filePath(QStringLiteral("merge-window.png")));
        form.TBMakeTransparentClick();
        ok &= save(form, out.filePath(QStringLiteral("merge-window-result.png")));
    }
    {
        TBordureForm form{ProgramPaths{}};
        form.setPreviewPicture(landscape());
        form.BitBtn3Click();
        ok &= save(form, out.filePath(QStringLiteral("border-dialog-colours.png")));
        // A grab shows only the current tab, so the second page is selected before the shot.
        form.PageControl1->setCurrentIndex(1);
        form.BitBtn4Click();
        ok &= save(form, out.filePath(QStringLiteral("border-dialog-gradient.png")));
    }
    return ok ? 0 : 1;
}
