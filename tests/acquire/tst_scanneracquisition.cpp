#include "acquire/scanneracquisition.h"

#include <QProcess>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>

using Acquire::ScannerAcquisition;
using Platform::ScanOption;

Q_DECLARE_METATYPE(Platform::ScanOption)

namespace
{

// Passes everything to the system's scanner, and on the first block of data
// holds the scanning thread until the test lets it go: the test can cancel
// at a known point of a real scan.
class HeldScanner : public Platform::Scanner
{
public:
    QSemaphore firstBlockRead;
    QSemaphore goOn;

    bool listDevices(QList<Platform::ScannerDevice> *devices, QString *errorString) override
    {
        return m_system->listDevices(devices, errorString);
    }
    ScanResult scan(const Platform::ScanRequest &request, const Progress &progress, QImage *image,
                    QString *errorString) override
    {
        bool first = true;
        const Progress held = [&](qint64 done, qint64 total) {
            if (first) {
                first = false;
                firstBlockRead.release();
                goOn.acquire();
            }
            return progress(done, total);
        };
        return m_system->scan(request, held, image, errorString);
    }

private:
    std::unique_ptr<Platform::Scanner> m_system = Platform::createSystemScanner();
};

struct Outcome {
    QImage image;
    QString error;
    bool cancelled = false;
    QList<int> progress;
};

Outcome acquire(ScannerAcquisition &scanner)
{
    QSignalSpy acquired(&scanner, &ScannerAcquisition::acquired);
    QSignalSpy failed(&scanner, &ScannerAcquisition::acquireFailed);
    QSignalSpy cancelled(&scanner, &ScannerAcquisition::acquireCancelled);
    QSignalSpy progress(&scanner, &ScannerAcquisition::acquireProgress);
    scanner.startAcquire();
    [&] { QTRY_VERIFY_WITH_TIMEOUT(acquired.size() + failed.size() + cancelled.size() > 0, 20000); }();
    Outcome outcome;
    if (!acquired.isEmpty())
        outcome.image = acquired.first().first().value<QImage>();
    if (!failed.isEmpty())
        outcome.error = failed.first().first().toString();
    outcome.cancelled = !cancelled.isEmpty();
    for (const QList<QVariant> &p : std::as_const(progress))
        outcome.progress.append(p.first().toInt());
    return outcome;
}

// What the test device sends for an area at a resolution: it counts whole
// pixels of the area in millimetres.
int pixels(int millimetres, int dpi)
{
    return int(millimetres / 25.4 * dpi);
}

} // namespace

class TestScannerAcquisition : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void listsTheTestDevices();
    void acquiresAPageOfTheScanSize_data();
    void acquiresAPageOfTheScanSize();
    void cancelStopsTheScanAndLeavesTheDeviceUsable();
    void failuresAreReported_data();
    void failuresAreReported();

private:
    QTemporaryDir m_config;
};

void TestScannerAcquisition::initTestCase()
{
    // SANE's own configuration loads every backend, some of which probe the
    // network: ours names the test device only.
    QVERIFY(m_config.isValid());
    QFile dll(m_config.filePath(QStringLiteral("dll.conf")));
    QVERIFY(dll.open(QIODevice::WriteOnly));
    dll.write("test\n");
    dll.close();
    qputenv("SANE_CONFIG_DIR", QFile::encodeName(m_config.path()));
#ifdef VISTELLO_SANE_TEST_BACKEND
    // SANE unloads its backends at sane_exit; the test backend's reader
    // thread keeps a buffer until the process ends, which the leak checker
    // would then see from an unnamed module. Kept loaded, it is named, and
    // the suppression file leaves it out (our own code stays checked).
    QVERIFY(dlopen(VISTELLO_SANE_TEST_BACKEND, RTLD_NOW | RTLD_NODELETE));
#endif
}

void TestScannerAcquisition::listsTheTestDevices()
{
    ScannerAcquisition scanner;
    QSignalSpy listed(&scanner, &ScannerAcquisition::sourcesListed);
    scanner.listSources();
    QVERIFY(scanner.isBusy());
    QVERIFY(listed.wait(20000));
    QVERIFY(!scanner.isBusy());
    QCOMPARE(listed.first().at(1).toString(), QString());
    const auto sources = listed.first().first().value<QList<Acquire::ScanSource>>();
    QStringList names;
    for (const Acquire::ScanSource &s : sources)
        names.append(s.name);
    QCOMPARE(names, (QStringList{QStringLiteral("test:0"), QStringLiteral("test:1")}));
    QVERIFY(sources.first().displayText().contains(QLatin1String("test:0")));
}

void TestScannerAcquisition::acquiresAPageOfTheScanSize_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("compareWithScanimage");

    QTest::newRow("colour") << "Color" << 8 << int(QImage::Format_RGB32) << true;
    QTest::newRow("grey") << "Gray" << 8 << int(QImage::Format_Grayscale8) << true;
    QTest::newRow("line art") << "Gray" << 1 << int(QImage::Format_Mono) << true;
    // 16-bit samples are narrowed; readers of 16-bit files round their own way.
    QTest::newRow("colour, 16 bits") << "Color" << 16 << int(QImage::Format_RGB32) << false;
}

void TestScannerAcquisition::acquiresAPageOfTheScanSize()
{
    QFETCH(QString, mode);
    QFETCH(int, depth);
    QFETCH(int, format);
    QFETCH(bool, compareWithScanimage);

    ScannerAcquisition scanner;
    scanner.setSource(QStringLiteral("test:0"));
    const QList<ScanOption> options{
        {QStringLiteral("mode"), mode},      {QStringLiteral("depth"), depth},
        {QStringLiteral("resolution"), 100}, {QStringLiteral("br-x"), 51},
        {QStringLiteral("br-y"), 25},        {QStringLiteral("test-picture"), QStringLiteral("color pattern")}};
    scanner.setScanOptions(options);
    const Outcome outcome = acquire(scanner);
    QCOMPARE(outcome.error, QString());
    QCOMPARE(outcome.image.size(), QSize(pixels(51, 100), pixels(25, 100)));
    QCOMPARE(int(outcome.image.format()), format);
    QVERIFY(!outcome.progress.isEmpty());
    QCOMPARE(outcome.progress.last(), 100);

    // The pixels are the ones SANE's own front end writes for the same scan.
    const QString scanimage = QStandardPaths::findExecutable(QStringLiteral("scanimage"));
    if (!compareWithScanimage || scanimage.isEmpty())
        return;
    QProcess process;
    process.start(scanimage,
                  {QStringLiteral("-d"), QStringLiteral("test:0"), QStringLiteral("--mode"), mode,
                   QStringLiteral("--depth"), QString::number(depth), QStringLiteral("--resolution"),
                   QStringLiteral("100"), QStringLiteral("-x"), QStringLiteral("51"), QStringLiteral("-y"),
                   QStringLiteral("25"), QStringLiteral("--test-picture"), QStringLiteral("Color pattern")});
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitCode(), 0);
    QImage expected;
    QVERIFY(expected.loadFromData(process.readAllStandardOutput()));
    QCOMPARE(outcome.image.convertToFormat(QImage::Format_RGB32), expected.convertToFormat(QImage::Format_RGB32));
}

void TestScannerAcquisition::cancelStopsTheScanAndLeavesTheDeviceUsable()
{
    auto held = std::make_unique<HeldScanner>();
    HeldScanner *device = held.get();
    ScannerAcquisition scanner(std::move(held));
    scanner.setSource(QStringLiteral("test:0"));
    // The default page is near a megabyte: far from read at its first block.

    QSignalSpy acquired(&scanner, &ScannerAcquisition::acquired);
    QSignalSpy cancelled(&scanner, &ScannerAcquisition::acquireCancelled);
    scanner.startAcquire();
    device->firstBlockRead.acquire();
    scanner.cancel();
    device->goOn.release();
    QVERIFY(cancelled.wait(20000));
    QVERIFY(acquired.isEmpty());
    QVERIFY(!scanner.isBusy());

    // The device was let go: the next scan reads a whole page.
    device->goOn.release();
    const Outcome again = acquire(scanner);
    QCOMPARE(again.error, QString());
    QVERIFY(!again.cancelled);
    QVERIFY(!again.image.isNull());
}

void TestScannerAcquisition::failuresAreReported_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QList<ScanOption>>("options");
    QTest::addColumn<QString>("named");

    QTest::newRow("no such device") << "test:9" << QList<ScanOption>{} << "test:9";
    QTest::newRow("no such option") << "test:0" << QList<ScanOption>{{QStringLiteral("frobnicate"), 1}} << "frobnicate";
    QTest::newRow("jammed while reading")
        << "test:0" << QList<ScanOption>{{QStringLiteral("read-return-value"), QStringLiteral("SANE_STATUS_JAMMED")}}
        << "";
}

void TestScannerAcquisition::failuresAreReported()
{
    QFETCH(QString, source);
    QFETCH(QList<ScanOption>, options);
    QFETCH(QString, named);

    ScannerAcquisition scanner;
    scanner.setSource(source);
    scanner.setScanOptions(ScannerAcquisition::defaultScanOptions() + options);
    const Outcome outcome = acquire(scanner);
    QVERIFY(outcome.image.isNull());
    QVERIFY(!outcome.cancelled);
    QVERIFY(!outcome.error.isEmpty());
    QVERIFY2(outcome.error.contains(named), qPrintable(outcome.error));
}

QTEST_GUILESS_MAIN(TestScannerAcquisition)
#include "tst_scanneracquisition.moc"
