// The picture editor on a 12-megapixel photo: from opening the file to the
// first paint of the window, a zoom step, a scroll step and the whole
// picture fitted into the frame (the heaviest paint) and one command with
// the undo and redo files it writes, each repeated and given
// as median and worst in milliseconds.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_editor [--size WxH] [--runs N] [--window WxH]

#include "editor/calbrundocument.h"
#include "editor/widgets/calbrunmainform.h"
#include "editor/widgets/pictureview.h"
#include "imaging/picture.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <vector>

using namespace Calbrun;

namespace
{

// Gradients with a little noise: a JPEG that compresses like a photo.
QImage photo(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    // The fixed seed gives the same noise, and so the same picture, at each start, which keeps the
    // figures of two starts comparable.
    QRandomGenerator random(7);
    for (int y = 0; y < size.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int noise = int(random.bounded(16));
            // One noise value of 0 to 15 goes into all three channels, and the mask wraps a sum
            // above 255: at x = 3999 of 4000 red is 254, and noise 15 makes it 269, stored as 13.
            row[x] = qRgb((x * 255 / size.width() + noise) & 0xff, (y * 255 / size.height() + noise) & 0xff,
                          ((x + y) / 16 + noise) & 0xff);
        }
    }
    return image;
}

// Collects one time per run, in milliseconds. text() needs at least one of them, which the lower
// bound of 1 on the runs ensures.
struct Figures {
    std::vector<double> ms;
    void add(const QElapsedTimer &clock) { ms.push_back(double(clock.nsecsElapsed()) / 1e6); }
    QString text()
    {
        // Sorting in place gives up the order of the runs. Of five times, index 2 is the middle
        // one; of four, it is the upper of the two in the middle.
        std::sort(ms.begin(), ms.end());
        return QStringLiteral("median %1 ms, worst %2 ms").arg(ms[ms.size() / 2], 0, 'f', 1).arg(ms.back(), 0, 'f', 1);
    }
};

// The fallback serves a text that does not split in two at a small x, such as 4000 alone. A half
// that is no number counts as 0.
QSize readSize(const QString &text, QSize fallback)
{
    const QStringList parts = text.split(u'x');
    if (parts.size() != 2)
        return fallback;
    return {parts[0].toInt(), parts[1].toInt()};
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"size", "Picture size", "WxH", "4000x3000"});
    parser.addOption({"runs", "Repetitions", "N", "5"});
    parser.addOption({"window", "Window size", "WxH", "1280x900"});
    parser.process(app);
    const QSize size = readSize(parser.value("size"), {4000, 3000});
    const QSize window = readSize(parser.value("window"), {1280, 900});
    // toInt() gives 0 for a text that is no number, so such a value also ends up as one run.
    const int runs = std::max(1, parser.value("runs").toInt());

    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("photo.jpg"));
    if (!Imaging::Picture::fromImage(photo(size)).save(file)) {
        QTextStream(stderr) << "cannot write " << file << "\n";
        return 1;
    }
    QTextStream out(stdout);
    out << "Picture " << size.width() << " x " << size.height() << " (" << QFileInfo(file).size() / 1024
        << " KB JPEG), window " << window.width() << " x " << window.height() << ", " << runs << " runs\n";

    Figures open, zoomIn, zoomOut, scroll, fitted, flip, nextFlip, snapshot, mirror;
    for (int run = 0; run < runs; ++run) {
        // With a new editor in each run, the opening and the first flip are a first opening and a
        // first command every time.
        TCalbrunMainForm editor(ProgramPaths::inFolder(folder.path(), QStringLiteral("bench"), false));
        editor.resize(window);
        editor.show();
        // Pending events of the new window are handled here, before the clock starts, so that they
        // do not count as part of the opening.
        QApplication::processEvents();
        QWidget *viewport = editor.PGImage1->viewport();

        QElapsedTimer clock;
        clock.start();
        if (!editor.LoadPgImage1FromFile(file))
            return 1;
        // repaint() paints before it returns; update() would only queue the paint and leave it out
        // of the measured time.
        viewport->repaint();
        open.add(clock);

        clock.start();
        editor.ToolbarButtonZoomInClick(); // 1 -> 2
        viewport->repaint();
        zoomIn.add(clock);

        // Going back to 1 and painting it happens before the clock restarts, so only the step down
        // to 0.8 is timed.
        editor.setZoomFactor(1.0);
        viewport->repaint();
        clock.start();
        editor.ToolbarButtonZoomOutClick(); // 1 -> 0.8
        viewport->repaint();
        zoomOut.add(clock);

        // The picture is still at 0.8 here: 4000 pixels become 3200, wider than a window of 1280,
        // which leaves room for 200 more. The scroll bar stops at its maximum, so a small picture
        // would move less or not at all.
        clock.start();
        editor.PGImage1->horizontalScrollBar()->setValue(editor.PGImage1->horizontalScrollBar()->value() + 200);
        viewport->repaint();
        scroll.add(clock);

        clock.start();
        editor.setFitMode(TStretchMode::sAlwaysKAR);
        viewport->repaint();
        fitted.add(clock);
        clock.start();
        editor.Retournementhorizontal1Click();
        viewport->repaint();
        flip.add(clock);
        clock.start();
        editor.Retournementvertical1Click();
        viewport->repaint();
        nextFlip.add(clock);
        // The redo file of the second flip is written on a thread. Waiting for it outside the
        // clock keeps it from disturbing the snapshot timed next, which goes to the document's
        // redo file name.
        editor.document().finishWrites();
        clock.start();
        if (!UndoFile::write(editor.document().redoFileName(), editor.document().picture()))
            return 1;
        snapshot.add(clock);
        clock.start();
        // Mirrors left to right into a new image, which lives until the end of the run, so freeing
        // it is not in the time.
        const QImage mirrored = editor.document().picture().image.mirrored(true, false);
        mirror.add(clock);
        // The flips have changed the document; the flag is cleared before the editor is destroyed
        // at the end of this run.
        editor.document().setModified(false);
    }
    out << "open to first paint: " << open.text() << "\n";
    out << "zoom in step (1 -> 2): " << zoomIn.text() << "\n";
    out << "zoom out step (1 -> 0.8): " << zoomOut.text() << "\n";
    out << "scroll by 200 pixels: " << scroll.text() << "\n";
    out << "fit to the frame: " << fitted.text() << "\n";
    out << "the first command (a flip) with its undo and redo snapshots: " << flip.text() << "\n";
    out << "the next command (its undo is the last redo, renamed; the redo written on a thread): " << nextFlip.text()
        << "\n";
    // These two parts are timed on their own after the flips, not cut out of them, so they need
    // not add up to the figures above.
    out << "  of which writing one snapshot file: " << snapshot.text() << "\n";
    out << "  and mirroring the picture: " << mirror.text() << "\n";
    return 0;
}
