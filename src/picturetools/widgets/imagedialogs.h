#pragma once

#include "picturetools/imagedialogs.h"
#include "picturetools/widgets/picturebox.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QWidget;

namespace PictureTools
{

/** The target size of a resample or a canvas resize: presets or free sizes, optionally keeping a ratio. */
class TSizeForm : public QDialog
{
    Q_OBJECT

public:
    explicit TSizeForm(QWidget *parent = nullptr);

    /** The preset's size, or the two edits for "Dimensions Libres". */
    QSize chosenSize() const;

    QLabel *LabelDimensionImage = nullptr;
    QGroupBox *RadioGroupSize = nullptr;
    QButtonGroup *SizeButtons = nullptr;
    QSpinBox *CDKNumberEditLargeur = nullptr;
    QSpinBox *CDKNumberEditHauteur = nullptr;
    QWidget *PanelRatio = nullptr;
    QCheckBox *CheckBoxWithRatio = nullptr;
    QLineEdit *EditRatio = nullptr;
    QCheckBox *CheckBoxCenterImage = nullptr;
    QDialogButtonBox *Buttons = nullptr;

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void retranslate();
    void chooseFree();
    void widthChanged(int width);
    void heightChanged(int height);

    bool m_updating = false;
    QLabel *m_ratioBefore = nullptr;
    QLabel *m_ratioAfter = nullptr;
    QGroupBox *m_userSize = nullptr;
    QLabel *m_widthLabel = nullptr;
    QLabel *m_heightLabel = nullptr;
};

/** The colour depth and palette of a colour-depth change. */
class TColorResForm : public QDialog
{
    Q_OBJECT

public:
    explicit TColorResForm(QWidget *parent = nullptr);

    /** What the editor runs on OK (ImageDialogs::changeColorResolution). */
    ImageDialogs::ColorResolution choice() const;

    QRadioButton *BC1RB = nullptr, *BC4RB = nullptr, *BC8RB = nullptr, *BC24RB = nullptr;
    QRadioButton *BC1BlackWhiteRB = nullptr, *BC1OptimizedRB = nullptr;
    QRadioButton *BC4Gray4RB = nullptr, *BC4GraySys4RB = nullptr, *BC4Gray16RB = nullptr, *BC4Sys16RB = nullptr,
                 *BC4OptimizedRB = nullptr;
    QLineEdit *BC4ColorsEdit = nullptr;
    QRadioButton *BC8Gray236RB = nullptr, *BC8Gray256RB = nullptr, *BC8Special125RB = nullptr,
                 *BC8Special216RB = nullptr, *BC8Special252RB = nullptr, *BC8OptimizedRB = nullptr;
    QLineEdit *BC8ColorsEdit = nullptr;
    QCheckBox *BC8OptimizedIncludeSys16CB = nullptr;
    QCheckBox *DitheringCB = nullptr;
    QCheckBox *RGBWeightingCB = nullptr;
    QPushButton *OKButton = nullptr;

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void countsEdited();

    QLabel *m_colours4 = nullptr;
    QLabel *m_colours8 = nullptr;
    QPushButton *m_cancel = nullptr;
};

/** The size, depth, palette and background of a new picture. */
class TNewImageForm : public QDialog
{
    Q_OBJECT

public:
    explicit TNewImageForm(QWidget *parent = nullptr);

    /** The new picture as chosen (sides of at least 1). */
    Bitmap newPicture() const;
    QColor background() const { return m_background; }
    void setBackground(const QColor &colour);

    QSpinBox *Edit1 = nullptr;
    QSpinBox *Edit2 = nullptr;
    QPushButton *DFSColorButton = nullptr;
    QGroupBox *RadioGroup1 = nullptr;
    QButtonGroup *DepthButtons = nullptr;
    QGroupBox *RadioGroup2 = nullptr;
    QButtonGroup *PaletteButtons = nullptr;
    QDialogButtonBox *Buttons = nullptr;

    /** Refills the palette list for the chosen depth. */
    void RadioGroup1Click();
    /** The palette item chosen, as its name; empty at 24 bits. */
    QString paletteItem() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QColor m_background = Qt::white;
    QList<QRadioButton *> m_paletteItems;
    QLabel *m_widthLabel = nullptr, *m_heightLabel = nullptr, *m_colourLabel = nullptr;
};

} // namespace PictureTools
