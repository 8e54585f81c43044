#pragma once

#include "picturetools/readwriteoptionsform.h"
#include "picturetools/widgets/picturebox.h"

#include <QDialog>

#include <array>

class QButtonGroup;
class QCheckBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace PictureTools
{

/** The process-wide read/write options of the picture formats, on four pages. */
class TOptionReadWriteForm : public QDialog
{
    Q_OBJECT

public:
    explicit TOptionReadWriteForm(QWidget *parent = nullptr);

    /** Shows the options as they are now. */
    void fill(const Imaging::ReadWriteOptions &options);
    /** The form as the user left it. */
    ReadWriteOptionsForm form() const;
    /**
     * Writes the form back into the process-wide options in the dialog's
     * order; a field that does not read stops there, with its error shown.
     * Returns what stopped it.
     */
    WriteBackError writeBackToOptions(bool showError = true);

    QTabWidget *Pages = nullptr;
    QCheckBox *WriteGammaCB = nullptr;
    QLineEdit *ScreenGammaEdit = nullptr;
    QCheckBox *GammaCorrectionOnReadCB = nullptr;
    QRadioButton *JPEGRIntFastRB = nullptr, *JPEGRIntPreciseRB = nullptr, *JPEGRFloatRB = nullptr;
    QRadioButton *JPEGWIntFastRB = nullptr, *JPEGWIntPreciseRB = nullptr, *JPEGWFloatRB = nullptr;
    QLineEdit *JPEGWQualityEdit = nullptr;
    QCheckBox *JPEGWProgressiveCB = nullptr;
    QRadioButton *TIFFCompNoneRB = nullptr, *TIFFCompPackBitsRB = nullptr;
    QRadioButton *TIFFRGBRB = nullptr, *TIFFCMYKRB = nullptr;
    QRadioButton *TIFFBlackIsZeroRB = nullptr, *TIFFWhiteIsZeroRB = nullptr;
    QRadioButton *TIFFByteOrderIRB = nullptr, *TIFFByteOrderMRB = nullptr;
    QRadioButton *TIFFResNoneRB = nullptr, *TIFFResInchRB = nullptr, *TIFFResCentimeterRB = nullptr;
    QLineEdit *TIFFResHorizNEdit = nullptr, *TIFFResHorizDEdit = nullptr;
    QLineEdit *TIFFResVertNEdit = nullptr, *TIFFResVertDEdit = nullptr;
    QRadioButton *PXMBinaryRB = nullptr, *PXMASCIIRB = nullptr;
    QDialogButtonBox *Buttons = nullptr;

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QList<QButtonGroup *> m_groups; // read DCT, write DCT, compression, true colour, grey, byte order, unit
};

/** The picture and file information the editor shows. */
class TInfoForm : public QDialog
{
    Q_OBJECT

public:
    explicit TInfoForm(QWidget *parent = nullptr);

    /** Fills the values for the picture in memory and the file it was read from. */
    void fill(const QString &fileName, const Bitmap &picture);
    /**
     * The editor's information command: the dialog for a picture that has
     * a file, otherwise only the message that it must be saved first.
     */
    static void showFor(QWidget *parent, const QString &fileName, const Bitmap &picture);

    /** The value labels, in the order of the captions: name, valid, type, subtype, options, width, height, colours,
     * bits, images. */
    std::array<QLabel *, 10> Values{};

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    std::array<QLabel *, 10> m_captions{};
};

/** A selection rectangle typed as numbers; kept by the editor while it is open, hidden by OK and Cancel. */
class TSelectionSizeForm : public QDialog
{
    Q_OBJECT

public:
    explicit TSelectionSizeForm(QWidget *parent = nullptr);
    QRect selection() const;

    QSpinBox *CDKNumberEdit1 = nullptr, *CDKNumberEdit2 = nullptr, *CDKNumberEdit3 = nullptr, *CDKNumberEdit4 = nullptr;
    QDialogButtonBox *Buttons = nullptr;

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    QLabel *m_prompt = nullptr;
    std::array<QLabel *, 4> m_labels{};
};

/** The position and size of picture B in the overlay and merge windows; digits only. */
class TPositionImageBForm : public QDialog
{
    Q_OBJECT

public:
    explicit TPositionImageBForm(QWidget *parent = nullptr);
    QRect rectangle() const;
    void setRectangle(const QRect &rectangle);

    QLineEdit *VeLeft = nullptr, *VeTop = nullptr, *VeWidth = nullptr, *veHeight = nullptr;
    QDialogButtonBox *Buttons = nullptr;

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    std::array<QLabel *, 4> m_labels{};
};

/** The rotation angle, with a preview that "Voir" turns by it (again at each press). */
class TThumbDlgForm : public QDialog
{
    Q_OBJECT

public:
    explicit TThumbDlgForm(QWidget *parent = nullptr);

    PictureBox *PGImageThumb = nullptr;
    QSpinBox *RxSpinEdit1 = nullptr;
    QPushButton *Button1 = nullptr;
    QDialogButtonBox *Buttons = nullptr;

public slots:
    void Button1Click();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    QLabel *m_prompt = nullptr;
};

} // namespace PictureTools
