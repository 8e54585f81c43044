/*
 * Fills the editor's acquisition callbacks and bridges two styles of call. The scanner answers
 * through signals, but choosing a source and scanning have to finish before their callbacks
 * return, so each runs a nested event loop that a signal ends. A screen capture returns at once
 * instead and delivers its image later through the caller's function. All calls share one scanner
 * and one capture object: the chosen source is kept on the scanner for later scans, and old
 * capture connections are dropped before new ones are made.
 */
#include "editor/widgets/editoracquisition.h"

#include "acquire/scanneracquisition.h"
#include "acquire/screencapture.h"
#include "editor/widgets/calbrunmainform.h"

#include <QEventLoop>
#include <QInputDialog>
#include <QPointer>
#include <QProgressDialog>

namespace Calbrun
{

void installAcquisition(TCalbrunMainForm &editor)
{
    // Both objects are children of the editor and are deleted with it. The callbacks hold plain
    // copies of the pointers, so they must not be called after that.
    auto *scanner = new Acquire::ScannerAcquisition(&editor);
    auto *capture = new Acquire::ScreenCaptureService(&editor);

    editor.acquisition.selectSource = [scanner](QWidget *parent) {
        // A nested loop keeps handling events, so this callback can be entered again while the
        // scanner is working. Such a call does nothing.
        if (scanner->isBusy())
            return;
        QList<Acquire::ScanSource> sources;
        QString error;
        QEventLoop loop;
        // Connected before the listing starts, so that its answer is not missed. The slot writes
        // to local variables by reference and is disconnected as soon as the loop ends.
        const auto listed = QObject::connect(scanner, &Acquire::ScannerAcquisition::sourcesListed, &loop,
                                             [&](const QList<Acquire::ScanSource> &found, const QString &why) {
                                                 sources = found;
                                                 error = why;
                                                 loop.quit();
                                             });
        scanner->listSources();
        loop.exec();
        QObject::disconnect(listed);
        const QString title = QCoreApplication::translate("TCalbrunMainForm", "Sélectionner la source...");
        // With nothing to choose, the input dialog merely shows a message: the error if there was
        // one, otherwise that no scanner was found. The current source stays as it was.
        if (sources.isEmpty()) {
            QInputDialog::getItem(
                parent, title,
                error.isEmpty() ? QCoreApplication::translate("TCalbrunMainForm", "Aucun scanner trouvé") : error, {},
                0, false);
            return;
        }
        QStringList items;
        // Preselects the source in use. The size is read before the entry is appended, so a match
        // on the second source gives 1. Without a match the first entry is preselected.
        int current = 0;
        for (const Acquire::ScanSource &source : std::as_const(sources)) {
            if (source.name == scanner->source())
                current = int(items.size());
            items.append(source.displayText());
        }
        bool ok = false;
        const QString chosen = QInputDialog::getItem(
            parent, title, QCoreApplication::translate("TCalbrunMainForm", "Source :"), items, current, false, &ok);
        // Entries and sources have the same order, so the position of the chosen text leads back
        // to the source name. Cancel changes nothing.
        if (ok)
            scanner->setSource(sources.value(int(items.indexOf(chosen))).name);
    };

    // Returns no image when the scanner is busy, fails or is cancelled. Just a failure writes
    // errorString, so a caller can tell it from a cancelled scan.
    editor.acquisition.acquire = [scanner](QWidget *parent, QString *errorString) -> std::optional<QImage> {
        if (scanner->isBusy())
            return std::nullopt;
        QProgressDialog progress(QCoreApplication::translate("TCalbrunMainForm", "Acquisition de l'image"),
                                 QCoreApplication::translate("TCalbrunMainForm", "Annuler"), 0, 100, parent);
        progress.setObjectName(QStringLiteral("ScanProgress"));
        progress.setWindowModality(Qt::WindowModal);
        // QProgressDialog normally waits before appearing. A zero duration followed by a first
        // value shows it at once.
        progress.setMinimumDuration(0);
        progress.setValue(0);
        std::optional<QImage> result;
        QEventLoop loop;
        // Success, failure and cancellation each end the loop. The Cancel button does not: it asks
        // the scanner to stop, and the loop goes on until the scanner reports back.
        QList<QMetaObject::Connection> connections{
            QObject::connect(scanner, &Acquire::ScannerAcquisition::acquireProgress, &progress,
                             [&](int percent) {
                                 // A negative percentage means unknown progress, and an empty
                                 // range turns the bar into a busy indicator. The next real
                                 // percentage has to restore the range before its value is set.
                                 if (percent < 0)
                                     progress.setRange(0, 0);
                                 else {
                                     progress.setRange(0, 100);
                                     progress.setValue(percent);
                                 }
                             }),
            QObject::connect(scanner, &Acquire::ScannerAcquisition::acquired, &loop,
                             [&](const QImage &image) {
                                 result = image;
                                 loop.quit();
                             }),
            QObject::connect(scanner, &Acquire::ScannerAcquisition::acquireFailed, &loop,
                             [&](const QString &message) {
                                 if (errorString)
                                     *errorString = message;
                                 loop.quit();
                             }),
            QObject::connect(scanner, &Acquire::ScannerAcquisition::acquireCancelled, &loop, [&] { loop.quit(); }),
            QObject::connect(&progress, &QProgressDialog::canceled, scanner, &Acquire::ScannerAcquisition::cancel),
        };
        scanner->startAcquire();
        loop.exec();
        // The slots refer to locals of this call and the scanner outlives them, so no connection
        // may remain.
        for (const auto &connection : std::as_const(connections))
            QObject::disconnect(connection);
        return result;
    };

    editor.acquisition.capture
        = [capture](bool wholeScreen, std::function<void(const QImage &)> done, QString *errorString) {
              if (!Acquire::ScreenCaptureService::isAvailable(errorString))
                  return false;
              // The capture object is reused. Without this, the functions given to earlier calls
              // would be called again along with the new one.
              QObject::disconnect(capture, nullptr, nullptr, nullptr);
              // The function is copied into the slot because the capture arrives after this call
              // has returned.
              QObject::connect(capture, &Acquire::ScreenCaptureService::captured, capture,
                               [done](const QImage &image) { done(image); });
              // A failed capture is reported as a null image, which the receiver has to check for.
              // The message is not passed on.
              QObject::connect(capture, &Acquire::ScreenCaptureService::captureFailed, capture,
                               [done](const QString &) { done(QImage()); });
              return capture->activate(
                  wholeScreen ? Acquire::CaptureKind::ckScreen : Acquire::CaptureKind::ckForegroundWindow, errorString);
          };
}

} // namespace Calbrun
