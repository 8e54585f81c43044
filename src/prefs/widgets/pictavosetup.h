#pragma once

#include "prefs/preferences.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace Prefs
{
class ColourButton;
}

/**
 * The preferences dialog: a "Général" page (default editor, toolbar
 * captions, automatic update, folder verb) and a "Vignettes" page (grid
 * colours, transparency, creation size, storage format, 256 colours, the
 * previews files carry). It
 * edits a copy; the caller applies preferences() when exec() accepts.
 */
class TPictavoSetUpForm : public QDialog
{
    Q_OBJECT
public:
    explicit TPictavoSetUpForm(QWidget *parent = nullptr);

    void setPreferences(const Prefs::Preferences &preferences);
    [[nodiscard]] Prefs::Preferences preferences() const;

    /// "Défaut": the thumbnails page back to its defaults.
    void Button1Click();
    /// The 256-colour box follows the storage format.
    void RadioGroupThumbStoreExtClick();

    /// Whether a path can be the default editor: empty (none) or an executable file.
    static bool isUsableEditor(const QString &path);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void chooseEditor();

    QTabWidget *m_tabs = nullptr;
    QLabel *m_label3 = nullptr;
    QLineEdit *m_editor = nullptr;
    QToolButton *m_editorButton = nullptr;
    QCheckBox *m_glyphButton = nullptr;
    QCheckBox *m_forceNoUpdate = nullptr;
    QCheckBox *m_menuExplorer = nullptr;
    QGroupBox *m_groupBox2 = nullptr;
    QLabel *m_label1 = nullptr;
    QLabel *m_label2 = nullptr;
    Prefs::ColourButton *m_gridColor = nullptr;
    Prefs::ColourButton *m_selColor = nullptr;
    QCheckBox *m_drawTransparent = nullptr;
    QGroupBox *m_sizeGroup = nullptr;
    QButtonGroup *m_sizes = nullptr;
    QGroupBox *m_extGroup = nullptr;
    QButtonGroup *m_exts = nullptr;
    QCheckBox *m_thumb256 = nullptr;
    QCheckBox *m_embeddedPreviews = nullptr;
    QPushButton *m_default = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};
