// The editor window: the commands' states, asking to save before the
// picture is replaced (and not replacing it when that save fails or is
// cancelled), the modal mode, loading failures, the drawing tools through
// the view's mapping, a filter's live preview and the acquisition hook.

#include "editor/widgets/calbrunmainform.h"
#include "editor/widgets/packfilterdialog.h"
#include "editor/widgets/pictureview.h"
#include "imaging/kovexgraphic.h"
#include "imaging/picture.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

using namespace Calbrun;

namespace
{

struct Asked {
    QMessageBox::Icon icon;
    QString text;
};

QImage filled(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

/** An editor over a temporary program folder with every question answered by the test. */
struct Editor {
    QTemporaryDir folder;
    std::unique_ptr<TCalbrunMainForm> form;
    QList<Asked> messages;
    QMessageBox::StandardButton answer = QMessageBox::No;
    QStringList openAsked, saveAsked;
    QString saveAnswer;
    QString openAnswer;

    Editor()
    {
        form = std::make_unique<TCalbrunMainForm>(ProgramPaths::inFolder(folder.path(), "vistello", true));
        form->showMessage = [this](QMessageBox::Icon icon, const QString &text, QMessageBox::StandardButtons) {
            messages.append({icon, text});
            return answer;
        };
        form->chooseFile = [this](bool save, const QString &caption, const QString &) {
            (save ? saveAsked : openAsked).append(caption);
            return save ? saveAnswer : openAnswer;
        };
        form->resize(600, 500);
    }
    QString write(const QString &name, const QImage &image) const
    {
        const QString file = folder.filePath(name);
        return image.save(file) ? file : QString();
    }
    bool enabled(const char *name) const { return form->command(QLatin1String(name))->isEnabled(); }
};

} // namespace

class TestCalbrunMainForm : public QObject
{
    Q_OBJECT

private slots:
    void commandStates()
    {
        Editor e;
        QVERIFY(!e.enabled("Save1"));
        QVERIFY(!e.enabled("Crop1"));
        QVERIFY(e.enabled("Open1"));
        QVERIFY(e.form->LoadPgImage1FromFile(e.write("a.png", filled(20, 10, Qt::red))));
        QVERIFY(e.enabled("Save1"));
        QVERIFY(!e.enabled("Dfaire1"));
        QVERIFY(!e.enabled("Refaire1"));
        QVERIFY(!e.enabled("Crop1"));
        e.form->Retournementhorizontal1Click();
        QVERIFY(e.enabled("Dfaire1"));
        QVERIFY(e.enabled("Refaire1"));
        e.form->Slectionnerlimageentire1Click();
        QVERIFY(e.enabled("Crop1"));
        QVERIFY(e.enabled("CancelSelection1"));
        QVERIFY(e.form->windowTitle().endsWith(QStringLiteral("a.png")));
    }

    // "Yes" to saving, then a cancelled Save as: the open does not run and
    // the edited picture stays, still unsaved.
    void cancelledSaveAbortsTheCommand()
    {
        Editor e;
        e.form->document().newPicture(PictureTools::Bitmap::fromImage(filled(8, 8, Qt::white)));
        e.form->document().SnapshotUndo(0);
        const QImage edited = e.form->document().picture().image;
        e.answer = QMessageBox::Yes;
        e.openAnswer = e.write("other.png", filled(4, 4, Qt::blue));
        e.form->Open1Click();
        QCOMPARE(e.saveAsked.size(), 1);
        QVERIFY(e.openAsked.isEmpty());
        QCOMPARE(e.form->document().picture().image, edited);
        QVERIFY(e.form->document().Modified());

        // Answering No replaces the picture.
        e.answer = QMessageBox::No;
        e.form->Open1Click();
        QCOMPARE(e.form->document().picture().image.size(), QSize(4, 4));
        QVERIFY(!e.form->document().Modified());
    }

    // A save that fails is reported, keeps the file and the changes, and
    // stops closing the window.
    void failedSaveKeepsEverything()
    {
        Editor e;
        const QString file = e.write("a.png", filled(10, 10, Qt::green));
        QFile original(file);
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray before = original.readAll();
        QVERIFY(e.form->LoadPgImage1FromFile(file));
        e.form->Retournementvertical1Click();
        e.form->document().setWriter([](const Imaging::Picture &, const QString &name, QString *error) {
            return KovexGraphic::SaveGraphicToFile(Imaging::Picture(), name, error);
        });
        e.form->Save1Click();
        QCOMPARE(e.messages.size(), 1);
        QCOMPARE(e.messages.first().icon, QMessageBox::Critical);
        QVERIFY(e.messages.first().text.startsWith(QStringLiteral("Impossible d'écrire le fichier!")));
        QVERIFY(e.form->document().Modified());
        QVERIFY(QFile(file).open(QIODevice::ReadOnly));
        QFile again(file);
        QVERIFY(again.open(QIODevice::ReadOnly));
        QCOMPARE(again.readAll(), before);

        // Quit: yes; save: yes; the save fails, so the window stays open.
        e.form->show();
        e.messages.clear();
        e.answer = QMessageBox::Yes;
        QVERIFY(!e.form->close());
        QVERIFY(e.form->isVisible());
        QCOMPARE(e.messages.size(), 3); // quit?, save?, cannot write
        e.form->document().setWriter({});
        QVERIFY(e.form->close());
        QVERIFY(!e.form->document().Modified());
    }

    void modalClosingAsksNothing()
    {
        Editor e;
        e.form->setModalMode(true);
        QVERIFY(e.form->findChild<QWidget *>(QStringLiteral("PanelModalDialog"))->isVisibleTo(e.form.get()));
        QVERIFY(e.form->LoadPgImage1FromFile(e.write("a.png", filled(10, 10, Qt::green))));
        e.form->Retournementvertical1Click();
        e.form->show();
        QVERIFY(e.form->close());
        QVERIFY(e.messages.isEmpty());
    }

    void loadingFailures()
    {
        Editor e;
        const QString good = e.write("good.png", filled(6, 6, Qt::red));
        QVERIFY(e.form->LoadPgImage1FromFile(good));
        const QString empty = e.folder.filePath("empty.png");
        QFile(empty).open(QIODevice::WriteOnly);
        QVERIFY(!e.form->LoadPgImage1FromFile(empty));
        QCOMPARE(e.messages.size(), 1);
        QCOMPARE(e.messages.first().icon, QMessageBox::Warning);
        QCOMPARE(e.messages.first().text,
                 QStringLiteral("Le fichier image est incorrect ou son format est inconnu !\n"
                                "La taille de l'image est de zéro Octet"));
        QCOMPARE(e.form->document().CurrentFileName(), good);

        // A recent file that has gone leaves the list without a word.
        QMenu *recent = e.form->findChild<QMenu *>(QStringLiteral("Reouvrir1"));
        QCOMPARE(recent->actions().size(), 1);
        QVERIFY(QFile::remove(good));
        e.messages.clear();
        recent->actions().first()->trigger();
        QVERIFY(e.messages.isEmpty());
        QVERIFY(recent->actions().isEmpty());
        QCOMPARE(e.form->document().picture().image.size(), QSize(6, 6));
    }

    // A file dropped onto the picture is opened, once the changes are saved or given up.
    void dropAFile()
    {
        Editor e;
        e.form->document().newPicture(PictureTools::Bitmap::fromImage(filled(8, 8, Qt::white)));
        e.form->Retournementhorizontal1Click();
        const QString dropped = e.write("dropped.png", filled(5, 3, Qt::blue));
        // The view's drop handler hands the local files on (a QDrag cannot be driven offscreen).
        e.answer = QMessageBox::Yes; // save them: Save as is cancelled, so nothing is opened
        emit e.form->PGImage1->filesDropped({dropped});
        QCOMPARE(e.form->document().picture().image.size(), QSize(8, 8));
        e.answer = QMessageBox::No;
        emit e.form->PGImage1->filesDropped({dropped});
        QCOMPARE(e.form->document().picture().image.size(), QSize(5, 3));
        QCOMPARE(e.form->document().CurrentFileName(), dropped);
    }

    // A line drawn with the mouse at zoom 2 on a centred picture lands on
    // the picture pixels under the mouse.
    void lineAtZoomTwoCentred()
    {
        Editor e;
        QVERIFY(e.form->LoadPgImage1FromFile(e.write("white.png", filled(40, 30, Qt::white))));
        e.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(e.form.get()));
        e.form->command("z2")->trigger();
        QCOMPARE(e.form->PGImage1->zoom(), 2.0);
        e.form->command("ToolWinButton")->trigger();
        e.form->command("LineSB")->trigger();
        QCOMPARE(e.form->PGImage1->actionMode(), TActionMode::amNone);
        const ViewMapping view = e.form->PGImage1->mapping();
        QVERIFY(view.displayedRect().left() > 0); // centred, not at the corner
        auto at = [&](QPoint pixel) { return view.toWidget(QPointF(pixel) + QPointF(0.5, 0.5)).toPoint(); };
        QWidget *viewport = e.form->PGImage1->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, at({5, 10}));
        QTest::mouseMove(viewport, at({10, 10}));
        QTest::mouseMove(viewport, at({15, 10}));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at({15, 10}));
        const QImage &image = e.form->document().picture().image;
        for (int x = 0; x < 40; ++x)
            QCOMPARE(image.pixel(x, 10), x >= 5 && x <= 15 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        QCOMPARE(image.pixel(10, 9), qRgb(255, 255, 255));
        QCOMPARE(image.pixel(10, 11), qRgb(255, 255, 255));
        QVERIFY(e.enabled("Dfaire1"));
        // The selection tools wait while the drawing window is shown.
        QVERIFY(!e.enabled("ToolbarButtonSelect"));
    }

    // The point filters preview on the picture while their dialog is open;
    // Cancel leaves the picture as it was, OK applies the values.
    void filterPreview()
    {
        Editor e;
        QVERIFY(e.form->LoadPgImage1FromFile(e.write("grey.png", filled(40, 30, QColor(100, 100, 100)))));
        e.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(e.form.get()));
        const QPoint centre = e.form->PGImage1->mapping().displayedRect().center();
        auto shown = [&] { return e.form->PGImage1->viewport()->grab().toImage().pixel(centre); };
        QRgb previewed = 0;
        bool accept = false;
        e.form->runDialog = [&](QDialog &dialog) {
            auto *filter = qobject_cast<TPackFilterDialog *>(&dialog);
            if (!filter)
                return int(QDialog::Rejected);
            filter->Values[0]->setValue(50);
            QCoreApplication::processEvents();
            previewed = shown();
            return int(accept ? QDialog::Accepted : QDialog::Rejected);
        };
        e.form->command("BCG1")->trigger();
        QCOMPARE(previewed, qRgb(150, 150, 150));
        QCOMPARE(e.form->document().picture().image.pixel(3, 3), qRgb(100, 100, 100));
        QCOMPARE(shown(), qRgb(100, 100, 100));
        QVERIFY(!e.form->document().Modified());
        accept = true;
        e.form->command("BCG1")->trigger();
        QCOMPARE(e.form->document().picture().image.pixel(3, 3), qRgb(150, 150, 150));
        e.form->Dfaire1Click();
        QCOMPARE(e.form->document().picture().image.pixel(3, 3), qRgb(100, 100, 100));
    }

    // The scanner's picture becomes a new picture without a file; without
    // a scanner service the command says it is not available.
    void acquisition()
    {
        Editor e;
        e.form->acquisition = {};
        e.form->AcquisitionScanner1Click();
        QCOMPARE(e.messages.size(), 1);
        QVERIFY(!e.form->document().hasPicture());
        e.form->acquisition.acquire
            = [](QWidget *, QString *) -> std::optional<QImage> { return filled(20, 30, Qt::yellow); };
        e.form->AcquisitionScanner1Click();
        QCOMPARE(e.form->document().picture().image.size(), QSize(20, 30));
        QVERIFY(e.form->document().CurrentFileName().isEmpty());
        QVERIFY(e.form->document().Modified());
        QVERIFY(!e.enabled("Dfaire1"));
    }
};

QTEST_MAIN(TestCalbrunMainForm)
#include "tst_calbrunmainform.moc"
