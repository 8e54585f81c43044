/*
 * Runs blocking scanner calls on a worker thread and brings their outcome back as signals on the
 * object's own thread. A start call hands run() a piece of work; the work returns a second
 * function holding the results, which is queued to the object's event loop and called after
 * finished() has reaped the thread. The thread pointer doubles as the busy flag, while the cancel
 * flag and last percentage are atomics because both threads touch them.
 */
#include "acquire/scanneracquisition.h"

#include <QThread>

namespace Acquire
{

QString ScanSource::displayText() const
{
    // With vendor and model both empty the join leaves a single space, which trimming turns into
    // an empty text, so the bare name is shown.
    const QString device = QStringList{vendor, model}.join(QLatin1Char(' ')).trimmed();
    return device.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(device, name);
}

ScannerAcquisition::ScannerAcquisition(QObject *parent) : ScannerAcquisition(Platform::createSystemScanner(), parent)
{
}

ScannerAcquisition::ScannerAcquisition(std::unique_ptr<Platform::Scanner> scanner, QObject *parent)
    : QObject(parent), m_scanner(std::move(scanner)), m_options(defaultScanOptions())
{
}

ScannerAcquisition::~ScannerAcquisition()
{
    // The work uses this object and its scanner, so the thread must end before the members go. A
    // report still queued is dropped with its receiver, which is why the thread is deleted here.
    if (m_thread) {
        m_cancel = true;
        m_thread->wait();
        delete m_thread;
    }
}

QList<Platform::ScanOption> ScannerAcquisition::defaultScanOptions()
{
    return {{QStringLiteral("mode"), QStringLiteral("Color"), false}, {QStringLiteral("resolution"), 150, false}};
}

// Runs work on a new thread; work returns a function that reports its result
// on this object's thread, where the thread is also reaped.
template <typename Work>
void ScannerAcquisition::run(Work work)
{
    m_cancel = false;
    // -2 is outside the reported values (-1 to 100), so the first progress call of a run is always
    // passed on.
    m_lastPercent = -2;
    m_thread = QThread::create([this, work] {
        auto report = work();
        QMetaObject::invokeMethod(
            this,
            [this, report] {
                finished();
                report();
            },
            Qt::QueuedConnection);
    });
    m_thread->start();
}

void ScannerAcquisition::finished()
{
    // The report is queued from inside the thread's function, so the thread may still be ending
    // when this runs. Clearing the pointer before the report lets a slot start the next operation
    // at once.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}

void ScannerAcquisition::listSources()
{
    if (isBusy())
        return;
    run([this] {
        QList<Platform::ScannerDevice> devices;
        QString error;
        // A failed listing still emits sourcesListed, with an empty list and the error.
        if (!m_scanner->listDevices(&devices, &error))
            devices.clear();
        QList<ScanSource> sources;
        for (const Platform::ScannerDevice &d : std::as_const(devices))
            sources.append({d.name, d.vendor, d.model, d.type});
        return [this, sources, error] { emit sourcesListed(sources, error); };
    });
}

void ScannerAcquisition::startAcquire()
{
    if (isBusy())
        return;
    // Source and options are copied here, so setters called during the scan affect only the next
    // one.
    const Platform::ScanRequest request{m_source, m_options};
    run([this, request] {
        QImage image;
        QString error;
        const auto progress = [this](qint64 done, qint64 total) {
            reportProgress(done, total);
            return !m_cancel;
        };
        // A cancel that came after the last block still wins: the user asked
        // to throw the page away.
        Platform::Scanner::ScanResult result = m_scanner->scan(request, progress, &image, &error);
        if (result == Platform::Scanner::ScanResult::Done && m_cancel)
            result = Platform::Scanner::ScanResult::Cancelled;
        return [this, result, image, error]() -> void {
            switch (result) {
            case Platform::Scanner::ScanResult::Done:
                emit acquired(image);
                break;
            case Platform::Scanner::ScanResult::Cancelled:
                emit acquireCancelled();
                break;
            case Platform::Scanner::ScanResult::Failed:
                emit acquireFailed(error);
                break;
            }
        };
    });
}

// Called on the scanning thread: only changes of the percentage travel.
void ScannerAcquisition::reportProgress(qint64 done, qint64 total)
{
    // 50 of 200 gives 25; more than the announced total stays at 100; a total of 0 gives -1.
    const int percent = total > 0 ? int(std::min<qint64>(100, done * 100 / total)) : -1;
    if (m_lastPercent.exchange(percent) == percent)
        return;
    QMetaObject::invokeMethod(
        this,
        [this, percent] {
            if (m_thread)
                emit acquireProgress(percent);
        },
        Qt::QueuedConnection);
}

} // namespace Acquire
