#pragma once

#include "platform/screencapture.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <memory>

namespace Acquire
{

enum class CaptureKind { ckScreen, ckForegroundWindow };

/**
 * The editor's screen capture: activate() takes Alt+F12 for the whole
 * desktop; when the user presses it (our window minimised meanwhile), the
 * service lets the key go, grabs the screen or the window in the foreground
 * and emits captured(). One capture per activation.
 */
class ScreenCaptureService : public QObject
{
    Q_OBJECT
public:
    explicit ScreenCaptureService(QObject *parent = nullptr);
    ScreenCaptureService(std::unique_ptr<Platform::ScreenCapture> capture, QObject *parent = nullptr);
    ~ScreenCaptureService() override;

    /** False under Wayland or without an X display; why: the text to show. */
    static bool isAvailable(QString *why = nullptr);

    [[nodiscard]] bool activate(CaptureKind kind, QString *error);
    void deactivate();
    bool isActive() const { return m_capture->hotKeyGrabbed(); }
    QImage captureNow(CaptureKind kind, QString *error);

signals:
    void captured(const QImage &image);
    void captureFailed(const QString &message);

private:
    void hotKeyPressed();

    std::unique_ptr<Platform::ScreenCapture> m_capture;
    CaptureKind m_kind = CaptureKind::ckScreen;
};

} // namespace Acquire
