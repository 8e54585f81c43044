#pragma once

#include "util/programpaths.h"

#include <QDialog>
#include <QImage>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QScrollArea;
class QSlider;
class QStatusBar;
class QToolButton;
class QPushButton;
class QVBoxLayout;

namespace PictureTools
{

class ColorButton;
class StretchHandle;

/** A picture shown at its own size; TransImage1 also has a frame it is drawn into. */
class PictureLayer : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
    QImage picture;
    /** Over the background, B at its own size clipped to the frame, blended by this mask (alpha = grey level). */
    QImage maskedPicture;
    bool stretch = false;

signals:
    void pressed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};

/** A 40 x 35 preview of picture A or B that can be dragged onto the other one. */
class ThumbPreview : public QWidget
{
    Q_OBJECT

public:
    ThumbPreview(const QString &letter, QWidget *parent);
    void setPicture(const QImage &picture);
    QString letter() const { return m_letter; }

signals:
    void droppedOn(const QString &sourceLetter);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QString m_letter;
    QImage m_thumb;
    QPoint m_press;
};

/**
 * What the overlay and merge windows share: picture A as the background of a
 * scrolling work area, picture B in a frame above it that the stretch handle
 * moves and resizes, the tool bar (load, swap, reload, position, operation),
 * the previews, the status bar and file drops. The operation itself is the
 * subclass's; OK gives back the background picture.
 */
class TCombineForm : public QDialog
{
    Q_OBJECT

public:
    /** Loads a file as picture A (isImageA) or B. */
    ~TCombineForm() override;
    void LoadImage(const QString &FileName, bool IsImageA);

    /** The background picture: the result after OK. */
    QImage result() const;
    QRect frameB() const;
    void setFrameB(const QRect &frame);
    /** B's frame as the status bar shows it: "left, top, width, height". */
    QString frameText() const;

    /** The answers of the file dialog and the warnings; tests replace them. */
    std::function<QString(const QString &title)> askForFile;
    std::function<void(const QString &text)> warn;
    /** Whether showing the window asks for picture B (the editor's use). */
    bool askForBOnShow = true;

    // The handlers, public so that tests drive drops and drags directly.
    void FileDrop1Drop(const QStringList &files);
    void thumbDropped(const QString &sourceLetter, QWidget *target);
    void TBPermuteImagesClick();
    void TbRechargeImagesClick();
    void TbPositionImageClick();
    void TbFormPositionClick();
    virtual void operationClick() = 0;

    QScrollArea *ScrollBox1 = nullptr;
    PictureLayer *ImageBackGround = nullptr, *TransImage1 = nullptr;
    StretchHandle *StretchHandle1 = nullptr;
    ThumbPreview *ThumbImageA = nullptr, *ThumbImageB = nullptr;
    QToolButton *TBLoadImageA = nullptr, *TBLoadImageB = nullptr, *TBPermuteImages = nullptr,
                *TbRechargeImages = nullptr, *TbFormPosition = nullptr, *TbPositionImage = nullptr,
                *OperationButton = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QLabel *StatusPanel0 = nullptr, *StatusPanel1 = nullptr;
    QPushButton *BitBtnOk = nullptr, *BitBtn2 = nullptr;
    QString FileNameA, FileNameB;
    int dropFlag() const { return m_dropFlag; }

protected:
    TCombineForm(bool mergeWindow, const ProgramPaths &paths, QWidget *parent);

    /** Called after B is loaded with its (new or same) file name. */
    virtual void pictureBLoaded(bool nameChanged) = 0;
    virtual QString captionKey() const = 0;
    void setWorkPaintingSuspended(bool suspended);
    void retranslateCommon();
    void updateCaption();
    /** Reads a file as a 24-bit picture; warns and returns a null picture on failure. */
    QImage readPicture(const QString &fileName, const QString &zeroSuffix);

    void showEvent(QShowEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void changeEvent(QEvent *event) override;
    virtual void retranslate() = 0;

    QVBoxLayout *m_toolColumn = nullptr;
    QWidget *m_workArea = nullptr;
    QWidget *m_bottomBar = nullptr;

private:
    void updateWorkAreaSize();
    void updateEnabling();
    void loadButtonClick(bool imageA);
    void showFrameText();

    bool m_merge;
    ProgramPaths m_paths;
    int m_dropFlag = 0;
    bool m_shownOnce = false;
    QLabel *m_labelA = nullptr, *m_labelB = nullptr;
};

/** The overlay window: B keyed by its own brightness over A. */
class TIncrustForm : public TCombineForm
{
    Q_OBJECT

public:
    explicit TIncrustForm(const ProgramPaths &paths = ProgramPaths::forApplication(), QWidget *parent = nullptr);

    /** Opens the window over picture A; the background picture after OK, nothing after Cancel. */
    static std::optional<QImage> execute(const QImage &a, QWidget *parent = nullptr);

    void TBIncrusteImageClick();
    void operationClick() override { TBIncrusteImageClick(); }
    QToolButton *TBIncrusteImage = nullptr;

protected:
    void pictureBLoaded(bool nameChanged) override;
    QString captionKey() const override;
    void retranslate() override;
};

/** The merge window: B pasted without its transparent colour, blended with A by a degree. */
class TTransparentForm : public TCombineForm
{
    Q_OBJECT

public:
    explicit TTransparentForm(const ProgramPaths &paths = ProgramPaths::forApplication(), QWidget *parent = nullptr);

    static std::optional<QImage> execute(const QImage &a, QWidget *parent = nullptr);

    void TBMakeTransparentClick();
    void operationClick() override { TBMakeTransparentClick(); }
    QToolButton *TBMakeTransparent = nullptr;
    QCheckBox *CheckBoxStretchImageTomerge = nullptr;
    ColorButton *DFSColorButtonTransparentColor = nullptr;
    QSlider *RxSlider1 = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr;

protected:
    void pictureBLoaded(bool nameChanged) override;
    QString captionKey() const override;
    void retranslate() override;
};

} // namespace PictureTools
