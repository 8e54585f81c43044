// The view commands of the main window: thumbnail size and spacing, the
// grid's drawing, sorting, selection, roll-up, language and the about box.

#include "app/mainbrowser.h"
#include "app/mainbrowser_p.h"

#include "app/applanguage.h"
#include "app/mainbrowserui.h"
#include "app/pictavosplash.h"
#include "app/viewcommands.h"
#include "fileops/widgets/fileopscontroller.h"
#include "util/waitcursor.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QSlider>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace
{
constexpr int RolledUpWidth = 330;
} // namespace

void TMainBrowserForm::applyThumbSize(int size)
{
    ui->ToolbarButtonThumbSize->setText(QString::number(size));
    m_activeGrid->SetThumbSize(size); // width and height, one new layout
}

void TMainBrowserForm::TrackBarThumbsSizeChange()
{
    applyThumbSize(ui->TrackBarThumbsSize->value());
}

void TMainBrowserForm::MenuItemSize32Click()
{
    auto *item = qobject_cast<QAction *>(sender());
    const int size = ViewCommands::SizeFromCaption(item ? item->text() : QString());
    const QSignalBlocker blocker(ui->TrackBarThumbsSize);
    ui->TrackBarThumbsSize->setValue(size);
    applyThumbSize(size);
}

void TMainBrowserForm::TrackBarThumbIntervalChange()
{
    m_activeGrid->SetGridLineWidth(ui->TrackBarThumbInterval->value());
    // The gaps count in how many columns fit.
    m_activeGrid->UpdateLayout();
}

void TMainBrowserForm::CheckBoxDrawTransparentClick()
{
    ui->StorageThumbGrid1->SetDrawTransparent(ui->CheckBoxDrawTransparent->isChecked()); // repaints
}

void TMainBrowserForm::CheckBoxDrawFrame3DClick()
{
    m_activeGrid->SetDrawFrame3D(ui->CheckBoxDrawFrame3D->isChecked()); // repaints
}

void TMainBrowserForm::CheckBoxAutomaticUpdateClick()
{
    ui->StorageThumbGrid1->SetForceNoUpdate(!ui->CheckBoxAutomaticUpdate->isChecked());
    if (ui->CheckBoxAutomaticUpdate->isChecked())
        MenuItemReReadDirectoryClick();
}

void TMainBrowserForm::MenuItemStayOnTopClick()
{
    const bool onTop = !windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    const bool wasVisible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (wasVisible)
        show(); // changing the flags hides the window
    command("MenuItemStayOnTop")->setChecked(onTop);
    command("MenuItemStayOnTop2")->setChecked(onTop);
}

void TMainBrowserForm::Widget1Click()
{
    // Only the title bar and the menu bar (which holds this button) stay.
    setUpdatesEnabled(false);
    if (!m_rolledUp) {
        ui->Widget1->setIcon(AppIcons::icon(QStringLiteral("rolldown")));
        ui->Widget1->setToolTip(QStringLiteral("Click to unroll"));
        m_unrolledGeometry = geometry();
        m_windowDirectoryWasShown = ui->ToolWindowDirectory && ui->ToolWindowDirectory->isVisible();
        if (m_windowDirectoryWasShown)
            ui->ToolWindowDirectory->hide();
        for (QWidget *part :
             std::initializer_list<QWidget *>{centralWidget(), statusBar(), ui->ToolbarMain, ui->BkgdPanel8})
            part->hide();
        const int rolledHeight = menuBar()->sizeHint().height();
        setMinimumSize(0, 0);
        setGeometry(m_unrolledGeometry.x() + (m_unrolledGeometry.width() - RolledUpWidth), m_unrolledGeometry.y(),
                    RolledUpWidth, rolledHeight);
        setFixedHeight(rolledHeight);
        m_rolledUp = true;
    } else {
        ui->Widget1->setIcon(AppIcons::icon(QStringLiteral("rollup")));
        ui->Widget1->setToolTip(QStringLiteral("Click to roll up"));
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
        for (QWidget *part :
             std::initializer_list<QWidget *>{centralWidget(), statusBar(), ui->ToolbarMain, ui->BkgdPanel8})
            part->show();
        setGeometry(m_unrolledGeometry);
        if (m_windowDirectoryWasShown && ui->ToolWindowDirectory)
            ui->ToolWindowDirectory->show();
        m_rolledUp = false;
    }
    setUpdatesEnabled(true);
}

void TMainBrowserForm::MenuItemVersionClick()
{
    TPictavoSplashForm about(this);
    about.LabelName->setText(QStringLiteral("Vistello"));
    about.LabelName2->setText(QStringLiteral("Vistello"));
    about.LabelEmail->setText(TPictavoSplashForm::makerEmail());
    about.LabelUrl->setText(TPictavoSplashForm::makerUrl());
    about.LabelNotice->setText(TPictavoSplashForm::noticeText());
    about.setCreditsShown(true);
    about.exec();
}

void TMainBrowserForm::MenuItemLanguageClick()
{
    auto *item = qobject_cast<QAction *>(sender());
    const auto language = item ? AppLanguage::Language(item->data().toInt()) : AppLanguage::Language::French;
    QString error;
    if (!AppLanguage::setLanguage(language, &error))
        qCWarning(lcMainBrowser) << error;
    // Installing the translator retranslates every window; the check marks
    // follow the language actually in force.
    retranslateUi();
}

void TMainBrowserForm::MenuItemSortNameClick()
{
    auto *item = qobject_cast<QAction *>(sender());
    if (!item)
        return;
    item->setChecked(true);
    const auto order = TListOrder(item->data().toInt());
    if (order == TListOrder::loNone)
        return; // "Aucun": only the check mark moves
    sortActiveGrid(order);
}

void TMainBrowserForm::MenuItemAscendingSortClick()
{
    // Re-sort with the order that is checked.
    const QAction *checked = command("MenuItemSortName")->actionGroup()->checkedAction();
    if (checked && TListOrder(checked->data().toInt()) != TListOrder::loNone)
        sortActiveGrid(TListOrder(checked->data().toInt()));
}

void TMainBrowserForm::sortActiveGrid(TListOrder order)
{
    // The grid's flag named DescendingSort asks for ascending key order when
    // set: it is the check of "Tri ascendant". Setting the order sorts.
    {
        const WaitCursor wait;
        try {
            m_activeGrid->SetDescendingSort(command("MenuItemAscendingSort")->isChecked());
            m_activeGrid->SetListOrdered(order);
        } catch (const std::exception &e) {
            qCWarning(lcMainBrowser) << "sorting:" << e.what();
        }
    }
    FillFileNameList();
}

void TMainBrowserForm::ToolbarButtonFunctionsClick()
{
    // Drops the grid's pop-up menu down under the button.
    QWidget *button = ui->ToolbarMain->widgetForAction(command("ToolbarButtonFunctions"));
    if (button && button->isVisible())
        menu("PopupMenuStgGrid")->popup(button->mapToGlobal(QPoint(0, button->height())));
    else
        menu("PopupMenuStgGrid")->popup(ui->StorageThumbGrid1->mapToGlobal(QPoint(0, 0)));
}

void TMainBrowserForm::MenuItemSelectAllClick()
{
    m_activeGrid->SelectAll();
}

void TMainBrowserForm::MenuItemUnSelectAllClick()
{
    // The grid's "unselect all" leaves its first thumbnail current and selected.
    m_activeGrid->UnselectAll();
}

void TMainBrowserForm::Copierdanspressepapier1Click()
{
    command("ToolbarButtonCopyImage")->trigger();
}

void TMainBrowserForm::TimerPauseTimer()
{
    m_pauseElapsed = true;
    ui->TimerPause->stop();
}

void TMainBrowserForm::StorageThumbGrid1Enter()
{
    setActiveGrid(ui->StorageThumbGrid1);
}

void TMainBrowserForm::StorageThumbGrid2Enter()
{
    setActiveGrid(ui->StorageThumbGrid2);
}

void TMainBrowserForm::setActiveGrid(TStorageThumbGrid *grid)
{
    // A loop works on the grid it started with: a grid entered meanwhile
    // becomes active when the operation has ended.
    if (m_operations.running()) {
        m_enteredGrid = grid == m_activeGrid ? nullptr : grid;
        return;
    }
    if (grid == m_activeGrid)
        return;
    m_activeGrid = grid;
    // The commands that need an open storage now ask the other grid.
    UpdateControlsEnabled();
}

void TMainBrowserForm::StorageThumbGrid1KeyDown(int key, Qt::KeyboardModifiers shift)
{
    if (key == Qt::Key_Delete) {
        m_fileOps->deleteSelected(shift.testFlag(Qt::ShiftModifier));
        return;
    }
    // Ctrl+A reaches "Tout sélectionner" through its shortcut; Delete belongs
    // to the file operations.
    if (key == Qt::Key_Escape && ui->StorageThumbGrid1->SelCount() > 1)
        command("MenuItemUnSelectAll")->trigger();
}
