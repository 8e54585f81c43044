#pragma once

namespace Calbrun
{

class TCalbrunMainForm;

/**
 * Plugs the scanner (SANE, through Acquire::ScannerAcquisition) and the
 * screen capture (Acquire::ScreenCaptureService, Alt+F12 on X11) into the
 * editor's acquisition services: the source chooser lists the devices, a
 * scan shows its progress with a Cancel button, a capture waits for the hot
 * key. The services belong to the window.
 */
void installAcquisition(TCalbrunMainForm &editor);

} // namespace Calbrun
