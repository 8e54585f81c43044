/*
 * Checks screen capture and its Alt+F12 hot key against a private X server with a known picture: a
 * red window on a blue root. Tests that need the server call startServer() first, which starts it
 * once and keeps the connection in m_x for the later ones, then point DISPLAY at it through
 * ScopedEnv. The capture service finds its display through those variables, so they are set before
 * it is created. Pixels are compared with the painted colours, and cleanupTestCase() ends the
 * connection and the server.
 */
#include "acquire/screencapture.h"

#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

using Acquire::CaptureKind;
using Acquire::ScreenCaptureService;

namespace
{

constexpr QRgb rootColour = 0xff0000ffu; // blue
constexpr QRgb windowColour = 0xffff0000u; // red
// Covers x 100 to 299 and y 50 to 149 of the 640x480 screen, so (10, 10) is root and the centre,
// (199, 99), is window.
const QRect windowArea(100, 50, 200, 100);

// Sets an environment variable for the life of the object.
class ScopedEnv
{
public:
    // A null value unsets the variable, where an empty one that is not null would set it to "".
    ScopedEnv(const char *name, const QByteArray &value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // The pointer is kept, not the text, so the name must outlive the object; the tests pass
    // literals.
    const char *m_name;
    // Tells a variable that was unset from one set to "", since qgetenv() gives an empty array for
    // both.
    bool m_had;
    QByteArray m_old;
};

} // namespace

/**
 * The capture runs against an X server of the test's own (Xvfb, when it is
 * installed), whatever display the session has: the hot key is grabbed on
 * that server only. Xvfb has no window manager, so the test paints the
 * scene itself (the server fills window backgrounds) and names the active
 * window as a manager would.
 */
class TestScreenCapture : public QObject
{
    Q_OBJECT

private slots:
    void unavailableWithoutX11_data();
    void unavailableWithoutX11();
    void capturesTheScreenAndTheForegroundWindow();
    void altF12CapturesTheScreenOnce();
    void aHotKeyHeldElsewhereIsRefused();
    void cleanupTestCase();

private:
    bool startServer();

    QProcess m_server;
    QByteArray m_display;
    // Non-null once the server has accepted a connection; startServer() uses it to avoid a second
    // start.
    Display *m_x = nullptr;
};

// False means that Xvfb is not installed, gave no display number or refused the connection; the
// tests then skip rather than fail.
bool TestScreenCapture::startServer()
{
    if (m_x)
        return true;
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        return false;
    m_server.start(xvfb,
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("640x480x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    // With -displayfd 1 the server writes its display number to standard output once it is ready.
    // The loop waits for the whole line and ends without one if the server exits or stays silent
    // for 20 seconds.
    while (!m_server.canReadLine() && m_server.waitForReadyRead(20000)) { }
    const QByteArray number = m_server.readLine().trimmed();
    if (number.isEmpty())
        return false;
    m_display = ':' + number;
    m_x = XOpenDisplay(m_display.constData());
    if (!m_x)
        return false;

    const Window root = DefaultRootWindow(m_x);
    // The mask drops the alpha byte, as a 24-bit pixel has none: 0xff0000ff becomes 0x0000ff.
    XSetWindowBackground(m_x, root, rootColour & 0xffffff);
    // A new background changes nothing already on screen until the window is cleared.
    XClearWindow(m_x, root);
    XSetWindowAttributes attributes;
    attributes.background_pixel = windowColour & 0xffffff;
    attributes.override_redirect = True;
    const Window window = XCreateWindow(m_x, root, windowArea.x(), windowArea.y(), unsigned(windowArea.width()),
                                        unsigned(windowArea.height()), 0, CopyFromParent, InputOutput, CopyFromParent,
                                        CWBackPixel | CWOverrideRedirect, &attributes);
    XMapWindow(m_x, window);
    const Atom active = XInternAtom(m_x, "_NET_ACTIVE_WINDOW", False);
    // Xlib takes format 32 data as an array of longs, which is the size of a Window, so its
    // address can be passed as it is.
    XChangeProperty(m_x, root, active, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char *>(&window),
                    1);
    // Xlib buffers requests. Without this wait a capture made over another connection could run
    // before the scene is painted.
    XSync(m_x, False);
    return true;
}

void TestScreenCapture::cleanupTestCase()
{
    // Closed while the server still runs: Xlib ends the whole process when it finds its connection
    // broken.
    if (m_x)
        XCloseDisplay(m_x);
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        m_server.waitForFinished(10000);
    }
}

void TestScreenCapture::unavailableWithoutX11_data()
{
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("wayland");

    // DISPLAY is set here too, as it is under Wayland with an X server for older programs, and
    // capture must still be refused.
    QTest::newRow("Wayland session") << QByteArray(":0") << QByteArray("wayland-0");
    QTest::newRow("no display") << QByteArray() << QByteArray();
}

void TestScreenCapture::unavailableWithoutX11()
{
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, wayland);
    const ScopedEnv d("DISPLAY", display);
    const ScopedEnv w("WAYLAND_DISPLAY", wayland);
    // Unset so that the type of the session running the tests has no say in the result.
    const ScopedEnv s("XDG_SESSION_TYPE", QByteArray());

    QString why;
    QVERIFY(!ScreenCaptureService::isAvailable(&why));
    QVERIFY(!why.isEmpty());
    ScreenCaptureService capture;
    QString error;
    QVERIFY(!capture.activate(CaptureKind::ckScreen, &error));
    // activate() must give the same reason as isAvailable().
    QCOMPARE(error, why);
    QVERIFY(!capture.isActive());
    QVERIFY(capture.captureNow(CaptureKind::ckScreen, &error).isNull());
}

void TestScreenCapture::capturesTheScreenAndTheForegroundWindow()
{
    if (!startServer())
        QSKIP("no Xvfb to capture from");
    const ScopedEnv d("DISPLAY", m_display);
    const ScopedEnv w("WAYLAND_DISPLAY", QByteArray());
    QVERIFY(ScreenCaptureService::isAvailable());

    ScreenCaptureService capture;
    QString error;
    const QImage screen = capture.captureNow(CaptureKind::ckScreen, &error);
    QCOMPARE(error, QString());
    QCOMPARE(screen.size(), QSize(640, 480));
    QCOMPARE(screen.pixel(10, 10), rootColour);
    QCOMPARE(screen.pixel(windowArea.center()), windowColour);
    // The corner (100, 50) is red and (99, 49) is blue, so a picture shifted by one pixel fails.
    QCOMPARE(screen.pixel(windowArea.topLeft()), windowColour);
    QCOMPARE(screen.pixel(windowArea.topLeft() - QPoint(1, 1)), rootColour);

    const QImage window = capture.captureNow(CaptureKind::ckForegroundWindow, &error);
    QCOMPARE(error, QString());
    QCOMPARE(window.size(), windowArea.size());
    // The comparison covers size and format as well as pixels, hence an RGB32 image of 200x100; a
    // strip of blue root at an edge would fail it.
    QImage red(windowArea.size(), QImage::Format_RGB32);
    red.fill(windowColour);
    QCOMPARE(window, red);
}

void TestScreenCapture::altF12CapturesTheScreenOnce()
{
    if (!startServer())
        QSKIP("no Xvfb to capture from");
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xdotool.isEmpty())
        QSKIP("no xdotool to press the keys");
    const ScopedEnv d("DISPLAY", m_display);
    const ScopedEnv w("WAYLAND_DISPLAY", QByteArray());

    ScreenCaptureService capture;
    QSignalSpy captured(&capture, &ScreenCaptureService::captured);
    QSignalSpy failed(&capture, &ScreenCaptureService::captureFailed);
    QString error;
    QVERIFY2(capture.activate(CaptureKind::ckScreen, &error), qPrintable(error));
    QVERIFY(capture.isActive());

    // xdotool inherits the DISPLAY set above, so the keys are pressed on the private server.
    // execute() blocks without running this thread's event loop; the wait below runs it.
    QCOMPARE(QProcess::execute(xdotool, {QStringLiteral("key"), QStringLiteral("alt+F12")}), 0);
    QVERIFY(captured.wait(20000));
    QCOMPARE(captured.size(), 1);
    QVERIFY(failed.isEmpty());
    const QImage image = captured.first().first().value<QImage>();
    QCOMPARE(image.size(), QSize(640, 480));
    QCOMPARE(image.pixel(windowArea.center()), windowColour);
    // The key was let go with the capture: another program may take it now.
    QVERIFY(!capture.isActive());
    ScreenCaptureService other;
    QVERIFY2(other.activate(CaptureKind::ckScreen, &error), qPrintable(error));
    other.deactivate();
}

void TestScreenCapture::aHotKeyHeldElsewhereIsRefused()
{
    if (!startServer())
        QSKIP("no Xvfb to capture from");
    const ScopedEnv d("DISPLAY", m_display);
    const ScopedEnv w("WAYLAND_DISPLAY", QByteArray());

    const Window root = DefaultRootWindow(m_x);
    const KeyCode f12 = XKeysymToKeycode(m_x, XStringToKeysym("F12"));
    // Taken over the test's own connection, which makes the test the other program: X refuses a
    // key and modifier pair that another client has grabbed on the same window. Mod1 is Alt in the
    // usual key map.
    XGrabKey(m_x, f12, Mod1Mask, root, True, GrabModeAsync, GrabModeAsync);
    // The grab must have reached the server before activate() asks for the same key, or activate()
    // could win.
    XSync(m_x, False);

    ScreenCaptureService capture;
    QString error;
    QVERIFY(!capture.activate(CaptureKind::ckScreen, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!capture.isActive());

    XUngrabKey(m_x, f12, Mod1Mask, root);
    XSync(m_x, False);
    // The same object is used again, so a refusal must not leave it unable to activate later.
    QVERIFY2(capture.activate(CaptureKind::ckScreen, &error), qPrintable(error));
    capture.deactivate();
}

// No QGuiApplication is made, so the tests need no display to start and can change DISPLAY as they
// run.
QTEST_GUILESS_MAIN(TestScreenCapture)
#include "tst_screencapture.moc"
