#pragma once

#include <QRect>
#include <QString>
#include <Qt>

/**
 * Small rules of the main window's view commands, kept apart from the widgets.
 */
namespace ViewCommands
{

/// The thumbnail size a size item sets, read from its caption: "32x32" 32,
/// "48x48" 48, "64x64" 65 (the size the items have always set), "84x84" 84,
/// "100x100" 100, "120x120" 120; a caption with none of these numbers sets 100.
int SizeFromCaption(const QString &caption);

/// What a key pressed anywhere in the main window asks of a long operation.
enum class AbortRequest {
    None,
    CancelAll, ///< Escape: stop the whole operation
    SkipFolder, ///< numeric-keypad minus: skip the current folder only
};

/// Escape, or minus on the numeric keypad (the main keyboard's minus asks nothing).
AbortRequest AbortRequestForKey(int key, Qt::KeyboardModifiers modifiers);

/// The window's placement on a screen whose free area is Available: the
/// stored placement when the user can still reach it (its top edge on the
/// screen and at least 100 x 50 pixels of it visible), otherwise Fallback.
QRect PlacementOnScreen(const QRect &stored, const QRect &available, const QRect &fallback);

/// The centred placement of a new window: Width x Height, left and top at the
/// integer halves of the screen's size less the window's.
QRect CentredPlacement(const QRect &screen, int width, int height);

} // namespace ViewCommands
