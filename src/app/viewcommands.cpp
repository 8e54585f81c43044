/*
 * Turns captions, keys and rectangles into values, using nothing but the arguments.
 */
#include "app/viewcommands.h"

#include <array>

namespace ViewCommands
{

int SizeFromCaption(const QString &caption)
{
    struct SizeItem {
        const char *number;
        int size;
    };
    static constexpr std::array<SizeItem, 6> Items{{
        {"32", 32},
        {"48", 48},
        {"64", 65},
        {"84", 84},
        {"100", 100},
        {"120", 120},
    }};
    // The first number found anywhere in the caption wins, so order matters: a caption "132x132"
    // would give 32.
    for (const SizeItem &item : Items) {
        if (caption.contains(QLatin1String(item.number)))
            return item.size;
    }
    return 100;
}

AbortRequest AbortRequestForKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_Escape)
        return AbortRequest::CancelAll;
    if (key == Qt::Key_Minus && modifiers.testFlag(Qt::KeypadModifier))
        return AbortRequest::SkipFolder;
    return AbortRequest::None;
}

QRect PlacementOnScreen(const QRect &stored, const QRect &available, const QRect &fallback)
{
    if (!stored.isValid() || available.isEmpty())
        return fallback;
    // With 1920 x 1040 available, a stored window whose left edge is at 1850 shows 70 columns at
    // most, fewer than 100, and the fallback is taken.
    const QRect visible = stored.intersected(available);
    const bool reachable = visible.width() >= 100 && visible.height() >= 50 && stored.top() >= available.top()
        && stored.top() < available.bottom();
    return reachable ? stored : fallback;
}

QRect CentredPlacement(const QRect &screen, int width, int height)
{
    // Each half is rounded down separately: 1366 / 2 - 801 / 2 is 683 - 400 = 283, while halving
    // the difference would give 282.
    return QRect(screen.left() + screen.width() / 2 - width / 2, screen.top() + screen.height() / 2 - height / 2, width,
                 height);
}

} // namespace ViewCommands
