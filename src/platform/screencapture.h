#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <memory>

namespace Platform
{

/**
 * Grabbing what the screen shows, and the desktop-wide hot key Alt+F12 that
 * starts a capture while our own window is minimised (X11 here: the key is
 * grabbed on the root window through a connection of our own, so it works
 * whatever platform plugin Qt runs on).
 *
 * Under Wayland, or without an X display, isAvailable() is false with a text
 * for the user and every other call fails with the same text.
 * hotKeyPressed() is emitted from the event loop.
 */
class ScreenCapture : public QObject
{
    Q_OBJECT
public:
    enum class Target { Screen, ActiveWindow };

    using QObject::QObject;
    ~ScreenCapture() override;

    virtual bool isAvailable(QString *why) const = 0;
    /** The whole screen, or the window that has the focus (the whole screen when none has). */
    virtual QImage grab(Target target, QString *errorString) = 0;
    /** Takes Alt+F12 for the whole desktop; false when another program holds it. */
    [[nodiscard]] virtual bool grabHotKey(QString *errorString) = 0;
    virtual void releaseHotKey() = 0;
    virtual bool hotKeyGrabbed() const = 0;

signals:
    void hotKeyPressed();
};

std::unique_ptr<ScreenCapture> createSystemScreenCapture(QObject *parent = nullptr);

} // namespace Platform
