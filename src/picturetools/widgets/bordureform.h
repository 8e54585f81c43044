#pragma once

#include "picturetools/bordure.h"
#include "util/programpaths.h"

#include <QDialog>
#include <QImage>

#include <array>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QRadioButton;
class QGroupBox;
class QSlider;
class QSpinBox;
class QTabWidget;

namespace PictureTools
{

class ColorButton;
class PictureBox;

/**
 * The border dialog: a plain border, a gradient, or up to five colour bands,
 * elliptic or rectangular, tried on a 160 x 120 preview; after OK,
 * drawBorder() draws the chosen border on the full picture.
 */
class TBordureForm : public QDialog
{
    Q_OBJECT

public:
    explicit TBordureForm(const ProgramPaths &paths = ProgramPaths::forApplication(), QWidget *parent = nullptr);
    ~TBordureForm() override;

    /** Opens the dialog over picture; the picture with its border after OK, nothing after Cancel. */
    static std::optional<QImage> execute(const QImage &picture, QWidget *parent = nullptr,
                                         const std::function<void(int, int)> &progress = {});

    /** The undecorated preview (the picture fitted into 160 x 120); shows it. */
    void setPreviewPicture(const QImage &picture);
    /** The border chosen, drawn on picture (made 24-bit first). */
    QImage drawBorder(const QImage &picture, const std::function<void(int, int)> &progress = {}) const;
    QImage previewPicture() const;
    bool elliptic() const;

    QString BorderType;

    // Handlers, public for tests.
    void Tbb97ReloadClick();
    void BitBtn5Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn1Click();

    QLabel *Label9 = nullptr;
    PictureBox *PGImageThumb = nullptr;
    QGroupBox *RadioGroupTypeBordure = nullptr;
    QRadioButton *RadioEllipse = nullptr, *RadioRectangle = nullptr;
    QPushButton *Tbb97Reload = nullptr, *BitBtn1 = nullptr, *BitBtn2 = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheetColors = nullptr, *TabSheetGradient = nullptr, *TabSheetBordureSimple = nullptr;
    QSpinBox *RxSpinColorNumber = nullptr, *RxSpinEdit1 = nullptr;
    std::array<QSlider *, 5> rs{};
    std::array<QLabel *, 5> L{};
    std::array<ColorButton *, 5> DfsCol{};
    QPushButton *BitBtn3 = nullptr;
    ColorButton *ColStart = nullptr, *ColEnd = nullptr;
    QSpinBox *NbreBord = nullptr, *Bord = nullptr, *Intens = nullptr;
    QPushButton *BitBtn4 = nullptr;
    ColorButton *DFSColorButtonBordure = nullptr;
    QSpinBox *RxSpinEditTailleBordure = nullptr;
    QPushButton *BitBtn5 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void RxSpinColorNumberChange(int count);
    void RxSpinEdit1Change(int maximum);
    void sliderChanged(size_t n);
    void applySliderRule(size_t n);
    int colourCount() const;
    std::vector<Bordure::Frame> framesFor(const QString &type, double ratio) const;
    void loadSettings();
    void saveSettings() const;

    QImage m_previewBitmap;
    ProgramPaths m_paths;
    std::array<bool, 5> m_running{};
    std::array<bool, 5> m_pending{};
    std::array<QLabel *, 5> m_colourLabels{};
    std::array<QLabel *, 8> m_labels{};
};

} // namespace PictureTools
