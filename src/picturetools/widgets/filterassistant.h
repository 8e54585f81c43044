#pragma once

#include "picturetools/filterassistant.h"
#include "picturetools/widgets/picturebox.h"

#include <QDialog>

#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QToolButton;

namespace PictureTools
{

/**
 * The before/after comparison of the filter assistant: the start picture
 * and the retouched one side by side at their own size, the two views
 * scrolled together while "Synchroniser déplacements" is checked.
 */
class TPreviewFiltreExpForm : public QDialog
{
    Q_OBJECT

public:
    explicit TPreviewFiltreExpForm(QWidget *parent = nullptr);

    PictureBox *PGImageOrigine = nullptr;
    PictureBox *PGImagePreview = nullptr;
    QScrollArea *ScrollOrigine = nullptr;
    QScrollArea *ScrollPreview = nullptr;
    QCheckBox *CheckBoxSync = nullptr;

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void follow(QScrollArea *from, QScrollArea *to);

    QLabel *m_before = nullptr;
    QLabel *m_after = nullptr;
    QPushButton *m_close = nullptr;
    bool m_following = false;
};

/**
 * The filter assistant: the picture with a movable square selection and a
 * 3 x 3 grid of previews of that selection, each showing one strength of
 * the chosen adjustment (sharpness, brightness, colours); the preview
 * clicked is applied to the whole picture with "Appliquer", as often as
 * wanted, each application adding a recipe line. Its work (the picture,
 * the recipe, undo and reload, the temporary files) is the widget-free
 * FilterAssistantSession.
 */
class TFilterAssistantForm : public QDialog
{
    Q_OBJECT

public:
    explicit TFilterAssistantForm(QWidget *parent = nullptr);

    /** The picture to retouch, when the caller has it in memory (saved to a temporary file when shown). */
    void setPicture(const Bitmap &picture);
    /** The file to retouch, read when the window is shown. */
    void setStartFileName(const QString &fileName) { m_startFileName = fileName; }
    /** The retouched picture (PGImageMain's). */
    const Bitmap &picture() const { return PGImageMain->picture(); }
    const QStringList &AppliedFilters() const { return m_session.appliedFilters(); }
    int LastRecipeIndex() const { return m_session.lastRecipeIndex(); }
    QString StartFileName() const { return m_session.startFileName(); }

    /** Redraws every preview from the selection, then applies the chosen adjustment. */
    void Changed();
    void DrawPreviews(int preview);
    void SetEffects();

    PictureBox *PGImageMain = nullptr;
    std::array<PictureBox *, 9> PGImage{}; // PGImage[0] is PGImage1, the centre
    QGroupBox *RadioGroupEffects = nullptr;
    std::array<QRadioButton *, 4> EffectButtons{};
    QComboBox *ComboBoxEffectPower = nullptr;
    QComboBox *ComboBoxToColor = nullptr;
    QPushButton *TBbAppliquer = nullptr;
    QPushButton *TBbAnnuler = nullptr;
    QPushButton *TBbReloadImagedepart = nullptr;
    QToolButton *ToolbarButton971 = nullptr;
    QToolButton *ToolbarButton972 = nullptr;
    QLabel *LabelInfo = nullptr;
    QDialogButtonBox *Buttons = nullptr;

public slots:
    void RadioGroupEffectsClick();
    void PGImage2PicBoxOnClick(int preview);
    void TBbAppliquerClick();
    void TBbAnnulerClick();
    void TBbReloadImagedepartClick();
    void ToolbarButton971Click();
    void setSelectionSide(int side);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    AssistantEffect effect() const;
    void showMainPicture(bool sizeRule);
    void updateInfo();
    void retranslate();
    void showError(const QString &key, const QString &detail);

    FilterAssistantSession m_session;
    QString m_startFileName;
    Bitmap m_givenPicture;
    std::array<Bitmap, 9> m_previews;
    bool m_cropOnly = true;
    bool m_effectShown = false;
    bool m_started = false;
    QButtonGroup *m_effects = nullptr;
};

} // namespace PictureTools
