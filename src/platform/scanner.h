#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace Platform
{

/** One scanner the system knows, as its scanner service names it. */
struct ScannerDevice {
    QString name; // what scan() takes, e.g. "test:0" or "genesys:libusb:001:004"
    QString vendor;
    QString model;
    QString type;
};

/**
 * A setting of the device for one scan, by the service's option name ("mode",
 * "resolution", "br-x"...). A required option the device lacks or refuses
 * fails the scan; an optional one is skipped. Numbers are fitted to the
 * nearest value the device allows; texts are matched without regard to case.
 */
struct ScanOption {
    QString name;
    QVariant value;
    bool required = true;
};

struct ScanRequest {
    QString device; // empty: the first device listed
    QList<ScanOption> options; // applied in this order
};

/**
 * The system's scanners (SANE here). Calls block: the acquisition service
 * runs them on a worker thread, one at a time. progress(done, total) is
 * called from the scanning thread after each block of data (total -1 while
 * the page's length is unknown); returning false cancels the scan.
 *
 * The image is Format_Mono for line art, Format_Grayscale8 for grey and
 * Format_RGB32 for colour; 16-bit samples are narrowed to 8 bits.
 */
class Scanner
{
public:
    enum class ScanResult { Done, Cancelled, Failed };
    using Progress = std::function<bool(qint64 done, qint64 total)>;

    virtual ~Scanner();

    [[nodiscard]] virtual bool listDevices(QList<ScannerDevice> *devices, QString *errorString) = 0;
    virtual ScanResult scan(const ScanRequest &request, const Progress &progress, QImage *image, QString *errorString)
        = 0;
};

std::unique_ptr<Scanner> createSystemScanner();

} // namespace Platform
