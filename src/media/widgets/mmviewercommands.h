#pragma once

#include <QString>

class TMMViewerMainForm;
class WindowContext;

/** The main window's command that opens the multimedia viewer. */
namespace MMViewerCommands
{

/**
 * One viewer at a time: when open is a viewer, it is restored if minimised
 * and brought to the front. Otherwise a viewer is made (owned by the
 * application, not by the window), captioned "Vistello, Multimedia viewer",
 * its tree set to folder, its messages shown through window, and shown
 * without modality. Returns the viewer, which frees itself when closed.
 */
TMMViewerMainForm *ShowViewer(TMMViewerMainForm *open, WindowContext &window, const QString &folder);

} // namespace MMViewerCommands
