#pragma once

/**
 * The rule of UpdateControlsEnabled as a plain function, so that it can be
 * checked without a window. Each command of the main window belongs to one
 * group; its row in the command table (mainbrowser_commandtable.cpp) says which.
 */
namespace ControlsEnabled
{

/// The state the rule reads.
struct Flags {
    bool gridActive = false; ///< A: ActiveGrid has an open storage
    bool batchUpdate = false; ///< part of B
    bool searching = false; ///< part of B
    bool working = false; ///< C
    bool folderPaneVisible = false; ///< SplitterPanelDirectory is shown
};

enum class Group {
    Inherit, ///< no rule of its own: enabled with the menu that holds it, always outside menus
    General, ///< not B and not C: menus Fichier, Chercher, Options, the Explorer button, the size and spacing row
    Grid, ///< commands that need an open storage: not B and not C and A
    Folder, ///< folder commands of Fichier and its Rafraîchir: not B and not C and pane shown
};

constexpr bool isEnabled(Group group, const Flags &flags)
{
    const bool idle = !(flags.batchUpdate || flags.searching) && !flags.working;
    switch (group) {
    case Group::Inherit:
        return true;
    case Group::General:
        return idle;
    case Group::Grid:
        return idle && flags.gridActive;
    case Group::Folder:
        return idle && flags.folderPaneVisible;
    }
    return false;
}

} // namespace ControlsEnabled
