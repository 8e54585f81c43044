/*
 * Waits for a global hot key, then takes one picture and reports it by signal. activate() stores
 * what to grab and takes the key; the platform object's key signal leads to hotKeyPressed(), which
 * grabs the stored kind. Whether the service is active is asked of the platform object, not stored
 * here.
 */
#include "acquire/screencapture.h"

namespace Acquire
{

namespace
{

Platform::ScreenCapture::Target targetOf(CaptureKind kind)
{
    return kind == CaptureKind::ckScreen ? Platform::ScreenCapture::Target::Screen
                                         : Platform::ScreenCapture::Target::ActiveWindow;
}

} // namespace

ScreenCaptureService::ScreenCaptureService(QObject *parent)
    : ScreenCaptureService(Platform::createSystemScreenCapture(), parent)
{
}

ScreenCaptureService::ScreenCaptureService(std::unique_ptr<Platform::ScreenCapture> capture, QObject *parent)
    : QObject(parent), m_capture(std::move(capture))
{
    connect(m_capture.get(), &Platform::ScreenCapture::hotKeyPressed, this, &ScreenCaptureService::hotKeyPressed);
}

ScreenCaptureService::~ScreenCaptureService() = default;

bool ScreenCaptureService::isAvailable(QString *why)
{
    // Being static, this asks a temporary platform object and leaves any running service
    // untouched.
    return Platform::createSystemScreenCapture()->isAvailable(why);
}

bool ScreenCaptureService::activate(CaptureKind kind, QString *error)
{
    m_kind = kind;
    return m_capture->grabHotKey(error);
}

void ScreenCaptureService::deactivate()
{
    m_capture->releaseHotKey();
}

QImage ScreenCaptureService::captureNow(CaptureKind kind, QString *error)
{
    return m_capture->grab(targetOf(kind), error);
}

void ScreenCaptureService::hotKeyPressed()
{
    // A key press delivered after deactivate() is ignored.
    if (!isActive())
        return;
    // The key is released before the signals go out, so a slot may call activate() again.
    deactivate();
    QString error;
    const QImage image = captureNow(m_kind, &error);
    if (image.isNull())
        emit captureFailed(error);
    else
        emit captured(image);
}

} // namespace Acquire
