#pragma once

#include "platform/scanner.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class QThread;

namespace Acquire
{

/** A scanner as "Sélectionner la source..." lists it. */
struct ScanSource {
    QString name;
    QString vendor;
    QString model;
    QString type;

    QString displayText() const;
};

/**
 * The editor's scanner: lists the sources and acquires one page into a
 * picture, with progress and cancel. The scanner service blocks, so each
 * listing or scan runs on a thread of its own; the results come back as
 * signals from the event loop, never from inside the call that started the
 * work. One operation at a time: a start while busy is ignored.
 *
 * A scan asks for colour at 150 dpi where the device offers them (a
 * device's own defaults can be line art or a few dots per inch); the
 * options can be replaced before a scan.
 */
class ScannerAcquisition : public QObject
{
    Q_OBJECT
public:
    explicit ScannerAcquisition(QObject *parent = nullptr);
    ScannerAcquisition(std::unique_ptr<Platform::Scanner> scanner, QObject *parent = nullptr);
    /** Cancels a running scan and waits for its thread. */
    ~ScannerAcquisition() override;

    static QList<Platform::ScanOption> defaultScanOptions();

    bool isBusy() const { return m_thread != nullptr; }
    QString source() const { return m_source; }
    /** The device to scan from; empty: the first one listed. */
    void setSource(const QString &name) { m_source = name; }
    QList<Platform::ScanOption> scanOptions() const { return m_options; }
    void setScanOptions(const QList<Platform::ScanOption> &options) { m_options = options; }

    void listSources();
    void startAcquire();
    /** Stops the running scan after the block being read; harmless when idle. */
    void cancel() { m_cancel = true; }

signals:
    void sourcesListed(const QList<Acquire::ScanSource> &sources, const QString &error);
    /** 0 to 100; -1 while the page's length is unknown. */
    void acquireProgress(int percent);
    void acquired(const QImage &image);
    void acquireFailed(const QString &message);
    void acquireCancelled();

private:
    template <typename Work>
    void run(Work work);
    void reportProgress(qint64 done, qint64 total);
    void finished();

    std::unique_ptr<Platform::Scanner> m_scanner;
    QString m_source;
    QList<Platform::ScanOption> m_options;
    QThread *m_thread = nullptr;
    std::atomic<bool> m_cancel = false;
    std::atomic<int> m_lastPercent = -2;
};

} // namespace Acquire

Q_DECLARE_METATYPE(Acquire::ScanSource)
