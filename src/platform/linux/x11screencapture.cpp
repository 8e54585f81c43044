// Screen capture and the Alt+F12 hot key over Xlib. Xlib's macros (None,
// Bool, Status, KeyPress...) clash with Qt's names, so this file includes
// the X headers last and keeps them to itself.
#include "platform/screencapture.h"

#include <QSocketNotifier>

#include <cstring>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace Platform
{

namespace
{

// One sign is enough. openDisplay() asks this before it looks at DISPLAY, which XWayland sets in a
// Wayland session too.
bool waylandSession()
{
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || qEnvironmentVariable("XDG_SESSION_TYPE").compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0;
}

// X errors arrive through one process-wide handler; a grab of ours installs
// this one for the round trip that reports them and puts the old one back.
int lastXError = 0;
// Keeps only the code of the latest error; Xlib ignores the return value.
int recordXError(Display *, XErrorEvent *event)
{
    lastXError = event->error_code;
    return 0;
}

// Catches the X errors of the requests made during its lifetime. Xlib buffers requests and their
// errors come back later, so sync() must be called before the trap goes: an error still on its way
// would reach the previous handler. The code is kept in a global, so traps must not overlap.
class XErrorTrap
{
public:
    explicit XErrorTrap(Display *display) : m_display(display)
    {
        // Errors of earlier requests are delivered to the previous handler first, so that they are
        // not counted as ours.
        XSync(m_display, False);
        lastXError = 0;
        m_previous = XSetErrorHandler(recordXError);
    }
    ~XErrorTrap() { XSetErrorHandler(m_previous); }
    // Waits until the server has handled the requests sent so far; 0 means none of them failed
    // since the trap was set.
    int sync()
    {
        XSync(m_display, False);
        return lastXError;
    }

private:
    Display *m_display;
    int (*m_previous)(Display *, XErrorEvent *);
};

// The lock keys change the modifier state of a key press: the hot key is
// grabbed with each of their combinations so Caps Lock or Num Lock on does
// not hide it.
constexpr unsigned int lockCombinations[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};

// The position of the mask's lowest set bit: 0xff00 gives 8. An empty mask gives 0 instead of
// looping forever.
int shiftOf(unsigned long mask)
{
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// Scales one colour of a pixel to 0..255. With the mask 0xf800 the shift is 11 and max is 31, so a
// field of 16 becomes 16 * 255 / 31 = 131 and 31 becomes 255. An empty mask returns early, as max
// would be 0 and the division would fail.
int channel(unsigned long pixel, unsigned long mask)
{
    if (!mask)
        return 0;
    const unsigned long max = mask >> shiftOf(mask);
    return int(((pixel & mask) >> shiftOf(mask)) * 255 / max);
}

QImage toImage(XImage *x)
{
    QImage image(x->width, x->height, QImage::Format_RGB32);
    // True when the server's pixels have the memory layout of QRgb, byte order included, so rows
    // can be copied whole. Other layouts go through XGetPixel and the masks, one pixel at a time.
    const bool direct = x->bits_per_pixel == 32 && x->red_mask == 0xff0000 && x->green_mask == 0xff00
        && x->blue_mask == 0xff
        && x->byte_order == (QSysInfo::ByteOrder == QSysInfo::LittleEndian ? LSBFirst : MSBFirst);
    for (int y = 0; y < x->height; ++y) {
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        if (direct) {
            // Copied row by row, since bytes_per_line may hold padding beyond width * 4.
            std::memcpy(out, x->data + qsizetype(y) * x->bytes_per_line, size_t(x->width) * 4);
            for (int i = 0; i < x->width; ++i)
                out[i] |= 0xff000000u; // the pad byte is not alpha
        } else {
            for (int i = 0; i < x->width; ++i) {
                const unsigned long pixel = XGetPixel(x, i, y);
                out[i] = qRgb(channel(pixel, x->red_mask), channel(pixel, x->green_mask), channel(pixel, x->blue_mask));
            }
        }
    }
    return image;
}

class X11ScreenCapture : public ScreenCapture
{
public:
    using ScreenCapture::ScreenCapture;
    // The key is released first because that needs the connection still open.
    ~X11ScreenCapture() override
    {
        releaseHotKey();
        if (m_display)
            XCloseDisplay(m_display);
    }

    // Opening the display is the test, hence the const_cast: success leaves the connection open
    // for later calls, and a failure is tried again next time.
    bool isAvailable(QString *why) const override
    {
        QString reason;
        const bool ok = const_cast<X11ScreenCapture *>(this)->openDisplay(&reason);
        if (why)
            *why = reason;
        return ok;
    }

    // Reads the pixels from the root window even for a single window, so whatever covers that
    // window is in the picture too. Failure gives a null image and a text in errorString, which
    // must not be null.
    QImage grab(Target target, QString *errorString) override
    {
        if (!openDisplay(errorString))
            return {};
        const Window root = DefaultRootWindow(m_display);
        XWindowAttributes rootAttributes;
        XGetWindowAttributes(m_display, root, &rootAttributes);
        int left = 0;
        int top = 0;
        int width = rootAttributes.width;
        int height = rootAttributes.height;
        if (target == Target::ActiveWindow) {
            // With no active window, or one that is not viewable, the size set above stays and the
            // whole screen is taken.
            if (const Window window = topLevel(activeWindow()); window != 0) {
                XWindowAttributes a;
                Window child = 0;
                if (XGetWindowAttributes(m_display, window, &a) && a.map_state == IsViewable
                    && XTranslateCoordinates(m_display, window, root, 0, 0, &left, &top, &child)) {
                    // What the window shows on screen, frame included; the
                    // parts off the screen are left out.
                    const int right = std::min(left + a.width + 2 * a.border_width, rootAttributes.width);
                    const int bottom = std::min(top + a.height + 2 * a.border_width, rootAttributes.height);
                    left = std::max(left - a.border_width, 0);
                    top = std::max(top - a.border_width, 0);
                    width = right - left;
                    height = bottom - top;
                }
            }
        }
        // A window wholly off the screen ends here: on a screen 1920 wide, a borderless one at
        // left 2000 has its right edge cut to 1920, which makes width -80.
        if (width <= 0 || height <= 0) {
            *errorString = tr("La fenêtre à capturer n'est pas visible à l'écran");
            return {};
        }
        // The window or screen may change before the read, and Xlib's default handler would end
        // the process on the resulting error.
        XErrorTrap trap(m_display);
        XImage *x = XGetImage(m_display, root, left, top, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
        if (trap.sync() != 0 || !x) {
            if (x)
                XDestroyImage(x);
            *errorString = tr("L'écran ne peut pas être lu");
            return {};
        }
        QImage image = toImage(x);
        // toImage() copied the pixels, so the X image can go.
        XDestroyImage(x);
        readEventsLater();
        return image;
    }

    bool grabHotKey(QString *errorString) override
    {
        if (m_grabbed)
            return true;
        if (!openDisplay(errorString))
            return false;
        // Keycode 0 means no key produces F12. It is also the value of AnyKey, so passing it on
        // would grab the whole keyboard with Alt.
        m_keycode = XKeysymToKeycode(m_display, XK_F12);
        if (m_keycode == 0) {
            *errorString = tr("Le clavier n'a pas de touche F12");
            return false;
        }
        const Window root = DefaultRootWindow(m_display);
        XErrorTrap trap(m_display);
        for (const unsigned int locks : lockCombinations)
            XGrabKey(m_display, m_keycode, Mod1Mask | locks, root, True, GrabModeAsync, GrabModeAsync);
        // XGrabKey has no reply: a refusal shows only after this round trip. Some of the four
        // grabs may have succeeded, so all are undone, leaving the key either fully held or not at
        // all.
        if (trap.sync() != 0) {
            for (const unsigned int locks : lockCombinations)
                XUngrabKey(m_display, m_keycode, Mod1Mask | locks, root);
            XSync(m_display, False);
            *errorString = tr("Un autre programme utilise déjà la touche [ALT]+[F12]");
            return false;
        }
        m_grabbed = true;
        readEventsLater();
        return true;
    }

    void releaseHotKey() override
    {
        if (!m_grabbed)
            return;
        // Cleared before the ungrab, so that presses still waiting in the queue are dropped by
        // readEvents().
        m_grabbed = false;
        const Window root = DefaultRootWindow(m_display);
        for (const unsigned int locks : lockCombinations)
            XUngrabKey(m_display, m_keycode, Mod1Mask | locks, root);
        XSync(m_display, False);
    }

    bool hotKeyGrabbed() const override { return m_grabbed; }

private:
    // Connects at the first need and does nothing once connected. The notifier then lets the Qt
    // event loop call readEvents() when the server sends something.
    bool openDisplay(QString *errorString)
    {
        if (m_display)
            return true;
        if (waylandSession()) {
            *errorString = tr("La capture d'écran n'est pas disponible sous Wayland : elle demande une session X11");
            return false;
        }
        if (qEnvironmentVariableIsEmpty("DISPLAY") || !(m_display = XOpenDisplay(nullptr))) {
            *errorString = tr("La capture d'écran n'est pas disponible : aucun écran X11 n'est accessible");
            return false;
        }
        m_notifier = new QSocketNotifier(ConnectionNumber(m_display), QSocketNotifier::Read, this);
        QObject::connect(m_notifier, &QSocketNotifier::activated, this, &X11ScreenCapture::readEvents);
        return true;
    }

    // Empties Xlib's whole queue, then emits at most once however many presses it held. Emitting
    // after the loop keeps a slot that calls grab() from running in the middle of it.
    void readEvents()
    {
        bool pressed = false;
        while (XPending(m_display)) {
            XEvent event;
            XNextEvent(m_display, &event);
            // Only the Alt bit is tested, as the state also carries Caps Lock and Num Lock.
            if (event.type == KeyPress && m_grabbed && event.xkey.keycode == m_keycode && (event.xkey.state & Mod1Mask))
                pressed = true;
        }
        if (pressed)
            emit hotKeyPressed();
    }

    // A round trip may have read events into Xlib's queue, where the socket
    // notifier no longer sees them.
    void readEventsLater()
    {
        // Queued, so hotKeyPressed() is not emitted from inside the grab() or grabHotKey() still
        // running.
        if (QLength(m_display) > 0)
            QMetaObject::invokeMethod(this, &X11ScreenCapture::readEvents, Qt::QueuedConnection);
    }

    // The window the desktop says is active, else the one with the focus.
    Window activeWindow()
    {
        const Window root = DefaultRootWindow(m_display);
        const Atom property = XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char *data = nullptr;
        Window window = 0;
        if (XGetWindowProperty(m_display, root, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data)
                == Success
            && data) {
            // Xlib hands out format 32 items as longs, 64 bits wide on a 64-bit system, which is
            // the size of Window.
            if (type == XA_WINDOW && format == 32 && count == 1)
                window = *reinterpret_cast<Window *>(data);
            XFree(data);
        }
        if (window == 0) {
            int revert = 0;
            XGetInputFocus(m_display, &window, &revert);
            // PointerRoot is a focus mode, not a window that can be captured.
            if (window == PointerRoot)
                window = 0;
        }
        return window == root ? 0 : window;
    }

    // The child of the root window that holds window: its frame when a
    // window manager framed it.
    Window topLevel(Window window)
    {
        const Window root = DefaultRootWindow(m_display);
        XErrorTrap trap(m_display);
        // Climbs one parent at a time: a client whose parent is a frame moves to the frame, whose
        // parent is the root, and the frame is returned. Passing 0 gives 0 back.
        while (window != 0) {
            Window rootReturn = 0;
            Window parent = 0;
            Window *children = nullptr;
            unsigned int count = 0;
            if (!XQueryTree(m_display, window, &rootReturn, &parent, &children, &count) || trap.sync() != 0)
                return 0; // the window went away meanwhile
            if (children)
                XFree(children);
            if (parent == root || parent == 0)
                return window;
            window = parent;
        }
        return 0;
    }

    Display *m_display = nullptr;
    QSocketNotifier *m_notifier = nullptr;
    // Set by grabHotKey() and kept, so that the release names the same key as the grab.
    KeyCode m_keycode = 0;
    bool m_grabbed = false;
};

} // namespace

// Makes no connection yet; the first call that needs the display opens it.
std::unique_ptr<ScreenCapture> createSystemScreenCapture(QObject *parent)
{
    return std::make_unique<X11ScreenCapture>(parent);
}

} // namespace Platform
