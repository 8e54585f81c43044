// The assembly of the main window's commands: the actions, menus, shortcuts,
// texts and enabled rules made from the command table.

#include "app/commandtable.h"
#include "app/mainbrowser.h"
#include "app/mainbrowser_p.h"

#include "app/applanguage.h"
#include "app/mainbrowserui.h"
#include "ui/appicons.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QShortcut>
#include <QSplitter>

using namespace MainBrowserCommands;

// Turns the command and menu tables into the window's actions, menus and wired widgets, then keeps
// their texts and enabled states current. createCommands must run before createMenus, which looks
// its items up by name; wireControls handles the rows that stand for existing widgets instead of
// actions. The results go into m_commands, m_menus and m_controls, keyed by row name.
// retranslateCommands and UpdateControlsEnabled walk the same tables again and find their objects
// there, so both can be repeated once the building steps are done.
QAction *TMainBrowserForm::command(const char *name) const
{
    return m_commands.value(QByteArray(name));
}

QMenu *TMainBrowserForm::menu(const char *name) const
{
    return m_menus.value(QByteArray(name));
}

void TMainBrowserForm::createCommands()
{
    QHash<int, QActionGroup *> exclusiveGroups;
    for (const Command &row : commands()) {
        if (row.options & Control)
            continue;
        auto *action = new QAction(this);
        action->setObjectName(QLatin1String(row.name));
        if (row.icon)
            action->setIcon(AppIcons::icon(QLatin1String(row.icon)));
        // A standard key wins over the row's own key; with neither, the action gets no shortcut.
        if (row.standardKey != QKeySequence::UnknownKey)
            action->setShortcut(row.standardKey);
        else if (row.key.key() != Qt::Key_unknown && row.key.toCombined() != 0)
            action->setShortcut(QKeySequence(row.key));
        action->setCheckable(row.options & Checkable);
        action->setChecked(row.options & Checked);
        action->setVisible(!(row.options & Hidden));
        action->setData(row.data);
        if ((row.options & FixedText) && row.text)
            action->setText(QLatin1String(row.text));
        if (row.exclusive != Exclusive::None) {
            // A reference into the hash: the first row of a group finds null and stores the new
            // group here, and later rows with the same value join it.
            QActionGroup *&group = exclusiveGroups[int(row.exclusive)];
            if (!group)
                group = new QActionGroup(this);
            group->addAction(action);
        }
        // triggered follows a user's choice or trigger(), not setChecked(), so code can move a
        // check mark without running the handler.
        if (row.handler)
            connect(action, &QAction::triggered, this, row.handler);
        m_commands.insert(QByteArray(row.name), action);
    }
    command("MenuItemLanguageFrench")->setText(AppLanguage::displayName(AppLanguage::Language::French));
    command("MenuItemLanguageEnglish")->setText(AppLanguage::displayName(AppLanguage::Language::English));

    // F5: the two items show it; one window shortcut runs whichever is enabled.
    QAction *const refreshItems[] = {command("MenuItemReReadDirectory"), command("Rafraichir2")};
    // Two enabled actions sharing one window-wide key would be ambiguous and Qt would trigger
    // neither; the narrower context leaves F5 to the QShortcut below.
    for (QAction *item : refreshItems)
        item->setShortcutContext(Qt::WidgetShortcut);
    auto *refresh = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(refresh, &QShortcut::activated, this, [refreshItems] {
        for (QAction *item : refreshItems) {
            // The state is the one UpdateControlsEnabled last set: with both items disabled F5
            // does nothing, with both enabled only the first runs.
            if (item->isEnabled()) {
                item->trigger();
                return;
            }
        }
    });
}

void TMainBrowserForm::createMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    for (const Menu &row : menus()) {
        auto *menu = new QMenu(this);
        menu->setObjectName(QLatin1String(row.name));
        if (row.icon)
            menu->setIcon(AppIcons::icon(QLatin1String(row.icon)));
        // Menus enter m_menus only once filled, so a submenu's row must come before its parent's;
        // otherwise its name is looked up as a command.
        for (const char *item : row.items) {
            if (qstrcmp(item, "-") == 0)
                menu->addSeparator();
            else if (QMenu *submenu = this->menu(item))
                menu->addMenu(submenu);
            else
                menu->addAction(command(item));
        }
        if (row.inMenuBar)
            bar->addMenu(menu);
        m_menus.insert(QByteArray(row.name), menu);
    }
    menu("MenuOperations")->menuAction()->setVisible(false);
    // An item that stands for a toolbar button keeps its shortcut while its
    // menu is disabled (a disabled menu takes its items' shortcuts with it):
    // the window holds it too.
    for (const Command &row : commands()) {
        if (row.sameAs)
            addAction(command(row.name));
    }
}

void TMainBrowserForm::wireControls()
{
    for (const Command &row : commands()) {
        if (!(row.options & Control))
            continue;
        // The widget must already exist under the window with the row's name as its object name.
        auto *control = findChild<QWidget *>(QLatin1String(row.name));
        Q_ASSERT_X(control, "wireControls", row.name);
        m_controls.insert(QByteArray(row.name), control);
        auto *button = qobject_cast<QAbstractButton *>(control);
        if (button && row.icon)
            button->setIcon(AppIcons::icon(QLatin1String(row.icon)));
        if (!row.handler)
            continue;
        // clicked ignores setChecked() from code, but valueChanged also follows setValue(), which
        // is why MenuItemSize32Click blocks the slider's signals before moving it.
        if (button)
            connect(button, &QAbstractButton::clicked, this, row.handler);
        else if (auto *slider = qobject_cast<QAbstractSlider *>(control))
            connect(slider, &QAbstractSlider::valueChanged, this, row.handler);
    }
}

void TMainBrowserForm::retranslateCommands()
{
    for (const Command &row : commands()) {
        // A row without text, or with fixed text, yields an empty string, which the checks below
        // take as "leave the present text alone".
        const QString text = row.text && !(row.options & FixedText) ? tr(row.text) : QString();
        const QString toolTip = row.toolTip ? tr(row.toolTip) : QString();
        if (QAction *action = command(row.name)) {
            if (!text.isEmpty())
                action->setText(text);
            if (!toolTip.isEmpty())
                action->setToolTip(toolTip);
        } else if (QObject *control = m_controls.value(QByteArray(row.name))) {
            if (auto *button = qobject_cast<QAbstractButton *>(control); button && !text.isEmpty())
                button->setText(text);
            if (!toolTip.isEmpty())
                static_cast<QWidget *>(control)->setToolTip(toolTip);
        }
    }
    for (const Menu &row : menus()) {
        if (row.title)
            menu(row.name)->setTitle(tr(row.title));
    }
}

void TMainBrowserForm::UpdateControlsEnabled()
{
    // The grid may be null, so the pointer is tested first. isHidden() concerns the pane itself:
    // it still counts as shown while the window is not yet on screen.
    const ControlsEnabled::Flags flags{m_activeGrid && m_activeGrid->Active(), m_operations.batchUpdate(),
                                       m_operations.searching(), m_operations.working(),
                                       !ui->SplitterPanelDirectory->isHidden()};
    auto allows = [&flags](Rule rule) { return ControlsEnabled::isEnabled(rule, flags); };
    QHash<QObject *, bool> ownState;
    for (const Command &row : commands()) {
        QObject *object = command(row.name);
        if (!object)
            object = m_controls.value(QByteArray(row.name));
        ownState.insert(object, allows(row.rule));
    }
    // An item that stands for a toolbar button is enabled exactly like the
    // button, whatever its menu's rule (F6 shows the folder pane while no
    // folder is open, as the Explorer button does).
    QSet<QObject *> followsButton;
    for (const Command &row : commands()) {
        if (row.sameAs) {
            // Needs the loop above to be complete, as the button's row may come after the item's.
            ownState.insert(command(row.name), ownState.value(command(row.sameAs), true));
            followsButton.insert(command(row.name));
        }
    }
    for (const Menu &row : menus())
        ownState.insert(menu(row.name), allows(row.rule));

    // A disabled menu also disables its items, so that their shortcuts are
    // refused like the menu: an item is enabled when its own rule and every
    // menu above it allow it.
    std::function<void(QMenu *, bool)> applyMenu = [&](QMenu *menu, bool parentEnabled) {
        // A refusal travels down: if the parent is disabled, a submenu whose own rule is true
        // still gets false, and so do its items, except those that follow a toolbar button.
        const bool menuEnabled = parentEnabled && ownState.value(menu, true);
        menu->menuAction()->setEnabled(menuEnabled);
        for (QAction *action : menu->actions()) {
            if (QMenu *submenu = action->menu())
                applyMenu(submenu, menuEnabled);
            else if (followsButton.contains(action))
                action->setEnabled(ownState.value(action));
            else if (!action->isSeparator())
                action->setEnabled(menuEnabled && ownState.value(action, true));
        }
    };
    // Submenus are reached through their parents; starting one here with true would lose the
    // parent's refusal.
    for (const Menu &row : menus()) {
        if (row.inMenuBar)
            applyMenu(menu(row.name), true);
    }
    // Commands outside the menu-bar menus: toolbar buttons, panel controls.
    for (const Command &row : commands()) {
        if (QAction *action = command(row.name)) {
            bool inMenuBarMenu = false;
            // A toolbar or the window itself may also own the action and does not count; one QMenu
            // among the owners is enough to leave the state untouched here.
            for (QObject *owner : action->associatedObjects())
                inMenuBarMenu = inMenuBarMenu || qobject_cast<QMenu *>(owner);
            if (!inMenuBarMenu)
                action->setEnabled(ownState.value(action));
        } else if (auto *control = qobject_cast<QWidget *>(m_controls.value(QByteArray(row.name)))) {
            control->setEnabled(ownState.value(control));
        }
    }
}
