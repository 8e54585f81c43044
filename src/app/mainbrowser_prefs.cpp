// The preferences command of the main window: the dialog is filled from the
// active grid and the window's controls, and OK applies everything at once.

#include "app/mainbrowser.h"
#include "app/mainbrowser_p.h"

#include "app/mainbrowserui.h"
#include "imaging/embeddedpreview.h"
#include "prefs/widgets/pictavosetup.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>

Prefs::PreferenceState TMainBrowserForm::preferenceState() const
{
    const TStorageThumbGrid *grid = m_activeGrid;
    Prefs::PreferenceState s;
    s.thumb256Colors = grid->Thumb256Colors();
    s.thumbStoreExt = grid->ThumbStoreExt();
    s.thumbSizeCreation = grid->ThumbSizeCreation();
    s.gridColor = grid->Color();
    s.selColor = grid->SelColor();
    s.drawTransparent = grid->DrawTransparent();
    s.embeddedPreviews = Imaging::embeddedPreviewsAllowed();
    s.buttonCaptions = m_toolbarDisplayMode == TButtonDisplayMode::dmBoth;
    s.forceNoUpdate = grid->ForceNoUpdate();
    s.defaultEditor = ui->EditDefaultImageEditor->text();
    s.explorerVerb = command("MenuItemAddExplorer")->isChecked();
    return s;
}

void TMainBrowserForm::applyPreferenceState(const Prefs::PreferenceState &s)
{
    TStorageThumbGrid *grid = m_activeGrid;
    // Size, format and reduction apply to thumbnails made from now on.
    grid->SetThumb256Colors(s.thumb256Colors);
    grid->SetThumbStoreExt(s.thumbStoreExt);
    grid->SetThumbSizeCreation(s.thumbSizeCreation);
    grid->SetColor(s.gridColor);
    grid->SetSelColor(s.selColor);
    grid->SetDrawTransparent(s.drawTransparent);
    grid->viewport()->update();
    // The window's own transparency box shows the grid it drives.
    ui->CheckBoxDrawTransparent->setChecked(ui->StorageThumbGrid1->DrawTransparent());
    // Previews are a choice of the whole program (vistello-cli reads the same key): from the next thumbnail on.
    m_settings.embeddedPreviews = s.embeddedPreviews;
    Imaging::setEmbeddedPreviewsAllowed(s.embeddedPreviews);
    m_toolbarDisplayMode = s.buttonCaptions ? TButtonDisplayMode::dmBoth : TButtonDisplayMode::dmGlyphOnly;
    grid->SetForceNoUpdate(s.forceNoUpdate);
    // Setting the box runs no refresh: its handler follows clicks only.
    ui->CheckBoxAutomaticUpdate->setChecked(!ui->StorageThumbGrid1->ForceNoUpdate());
    ui->EditDefaultImageEditor->setText(s.defaultEditor);
    command("MenuItemAddExplorer")->setChecked(s.explorerVerb);
    RegisterExplorerVerb(s.explorerVerb);
    ApplyToolbarMode();
}

void TMainBrowserForm::MenuItemsPreferenceClick()
{
    TPictavoSetUpForm form(this);
    // The caption stays French in both languages.
    form.setWindowTitle(QStringLiteral("Préférences"));
    const Prefs::PreferenceState current = preferenceState();
    form.setPreferences(Prefs::Preferences::fill(current));
    const bool accepted = preferencesHook ? preferencesHook(form) : form.exec() == QDialog::Accepted;
    if (!accepted)
        return;
    applyPreferenceState(form.preferences().apply(current));
}
