#pragma once

#include "app/controlsenabled.h"

#include <QKeySequence>

#include <vector>

class TMainBrowserForm;

/**
 * The commands of the main window as data: one row per menu item, toolbar
 * button or panel control, and one row per menu. The window makes its
 * actions, menus, shortcuts, icons, texts and enabled rules from these rows
 * (mainbrowser_commandtable.cpp holds them); a command is one row and its
 * handler.
 */
namespace MainBrowserCommands
{

/// Which rule of UpdateControlsEnabled a command follows (see controlsenabled.h).
using Rule = ControlsEnabled::Group;

enum Option : unsigned {
    Checkable = 0x1,
    Checked = 0x2, ///< checked at start
    Hidden = 0x4,
    FixedText = 0x8, ///< the text is not translated ("32x32")
    Control = 0x10, ///< a button, check box or slider the window's layout makes; the row wires it
};

/// Items of one menu that only one may be checked of.
enum class Exclusive { None, SortDirection, SortOrder, Language };

using Handler = void (TMainBrowserForm::*)();

struct Command {
    const char *name; ///< the object name, by which tests and the code find it
    const char *text = nullptr; ///< French; translated in the window's context
    const char *toolTip = nullptr;
    const char *icon = nullptr; ///< an AppIcons name
    QKeyCombination key = {}; ///< the shortcut
    QKeySequence::StandardKey standardKey = QKeySequence::UnknownKey;
    Handler handler = nullptr; ///< none: a command of a part of the program not built yet
    Rule rule = Rule::Inherit;
    const char *sameAs = nullptr; ///< enabled exactly as this other command
    Exclusive exclusive = Exclusive::None;
    int data = 0; ///< kept as the action's data (the sort order of a sort item)
    unsigned options = 0;
};

/// A menu: its items by name, "-" for a separator, a menu's name for a submenu.
struct Menu {
    const char *name;
    const char *title = nullptr;
    std::vector<const char *> items = {};
    Rule rule = Rule::Inherit;
    bool inMenuBar = false; ///< in the menu bar; the others are pop-ups and submenus
    const char *icon = nullptr;
};

/// Every command of the window, in the order they are made.
const std::vector<Command> &commands();
/// Every menu, submenus before the menus that hold them, menu-bar menus in their order.
const std::vector<Menu> &menus();
/// The buttons of the main toolbar, in their order (the trash follows them at the right end).
const std::vector<const char *> &mainToolbar();

} // namespace MainBrowserCommands
