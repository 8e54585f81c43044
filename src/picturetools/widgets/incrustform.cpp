/*
 * Implements two dialogs that combine a background picture A with a picture B placed in a movable
 * frame: one inlays B into A, the other merges them with a transparent colour and a degree.
 * TCombineForm holds what they share: loading, drag and drop, swapping, positioning and the saved
 * window geometry; the derived forms add the operation, the texts and what happens once B is
 * loaded. A file passes through readPicture() as 24 bits into LoadImage(), which fills a layer and
 * its thumbnail. The operation writes its outcome into the background layer, and result() returns
 * that. Reloading and swapping start again from FileNameA and FileNameB, so they discard the
 * outcome of an operation.
 */
#include "picturetools/widgets/incrustform.h"

#include "imaging/picture.h"
#include "picturetools/incrust.h"
#include "picturetools/widgets/colorbutton.h"
#include "picturetools/widgets/smalldialogs.h"
#include "picturetools/widgets/stretchhandle.h"

#include <QApplication>
#include <QCheckBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QSlider>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>

namespace PictureTools
{

namespace
{

// Marks drags started by a ThumbPreview and tells them from dragged files. The data is the
// source's letter, A or B, in Latin-1.
const char *const ThumbMime = "application/x-vistello-combine-thumb";

// Filters are separated by two semicolons, and the first one, covering the picture formats
// together, is what the dialog starts with. Both translated names go through one arg() call, which
// replaces them in a single pass, so a percent sign in a translation is not taken for a
// placeholder.
QString openFilter()
{
    return QStringLiteral("%1 (*.bmp *.dib *.jif *.jpeg *.jpg *.pbm *.pcx *.pgm *.png *.ppm);;"
                          "BMP - Bitmap (*.bmp);;DIB - Bitmap (*.dib);;JIF - JPEG (JFIF compliant) (*.jif);;"
                          "JPEG - JPEG (JFIF compliant) (*.jpeg);;JPG - JPEG (JFIF compliant) (*.jpg);;"
                          "PBM - Portable Bitmap (*.pbm);;PCX - Paintbrush (*.pcx);;PGM - Portable Graymap (*.pgm);;"
                          "PNG - Portable Network Graphics (*.png);;PPM - Portable Pixelmap (*.ppm);;%2 (*)")
        .arg(TCombineForm::tr("Fichiers Images"), TCombineForm::tr("Tous Fichiers"));
}

/** B with its grey level as alpha: the overlay's preview blends it over A as the operation will. */
QImage maskedCopy(const QImage &b)
{
    // The grey picture is read below as 32-bit pixels, and must have at least the size of B. Its
    // blue channel stands for the grey level, red and green being equal to it.
    const QImage gray = Incrust::GrayScaleImage(b);
    QImage out = Incrust::to24Bits(b).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        const auto *g = reinterpret_cast<const QRgb *>(gray.constScanLine(y));
        // Keeps the colour and replaces the alpha. With a colour of 0x204060 and a grey level of
        // 128 the pixel becomes 0x80204060, about half transparent; black turns fully transparent
        // and white fully opaque.
        for (int x = 0; x < out.width(); ++x)
            line[x] = (line[x] & 0xffffffu) | (uint(qBlue(g[x])) << 24);
    }
    return out;
}

} // namespace

// ---- PictureLayer, ThumbPreview

void PictureLayer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!maskedPicture.isNull())
        painter.drawImage(0, 0, maskedPicture);
    else if (stretch)
        painter.drawImage(rect(), picture);
    else
        painter.drawImage(0, 0, picture);
}

// Lets the form react to a click on a layer, which it uses to attach or detach the stretch handle.
void PictureLayer::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    emit pressed();
}

// Starts disabled, so no drag can begin from an empty thumbnail. setPicture() enables it once
// there is something to show.
ThumbPreview::ThumbPreview(const QString &letter, QWidget *parent) : QWidget(parent), m_letter(letter)
{
    setFixedSize(40, 35);
    setAcceptDrops(true);
    setEnabled(false);
}

void ThumbPreview::setPicture(const QImage &picture)
{
    // Scales to the fixed widget size without keeping proportions, so the thumbnail fills its 40 x
    // 35 area. A null picture clears the thumbnail and disables the widget again.
    m_thumb = picture.isNull() ? QImage() : picture.scaled(40, 35, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    setEnabled(!m_thumb.isNull());
    update();
}

void ThumbPreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    if (!m_thumb.isNull())
        painter.drawImage(0, 0, m_thumb);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ThumbPreview::mousePressEvent(QMouseEvent *event)
{
    m_press = event->position().toPoint();
}

void ThumbPreview::mouseMoveEvent(QMouseEvent *event)
{
    // A drag begins once the left button is held and the pointer has moved the platform's usual
    // distance from the press point; a shorter movement remains a click.
    if (!(event->buttons() & Qt::LeftButton)
        || (event->position().toPoint() - m_press).manhattanLength() < QApplication::startDragDistance())
        return;
    auto *drag = new QDrag(this);
    auto *data = new QMimeData;
    data->setData(QLatin1String(ThumbMime), m_letter.toLatin1());
    // The drag takes ownership of the data, and Qt disposes of the drag object itself, so neither
    // is deleted here.
    drag->setMimeData(data);
    drag->setPixmap(QPixmap::fromImage(m_thumb));
    drag->exec(Qt::MoveAction);
}

// Accepts thumbnails and nothing else. Qt offers a drag that is not accepted here to the parent
// widgets, and so dragged files reach the dialog's own handler.
void ThumbPreview::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasFormat(QLatin1String(ThumbMime)))
        event->acceptProposedAction();
}

// Reports the letter of the source without judging it. thumbDropped() decides whether the drop
// means anything, including a thumbnail dropped on itself.
void ThumbPreview::dropEvent(QDropEvent *event)
{
    emit droppedOn(QString::fromLatin1(event->mimeData()->data(QLatin1String(ThumbMime))));
    event->acceptProposedAction();
}

// ---- TCombineForm

TCombineForm::TCombineForm(bool mergeWindow, const ProgramPaths &paths, QWidget *parent)
    : QDialog(parent), m_merge(mergeWindow), m_paths(paths)
{
    setAcceptDrops(true);
    // Messages and file choice go through these two function members, so other code can replace
    // them and drive the form without its message boxes or file dialog.
    warn = [this](const QString &text) { QMessageBox::warning(this, windowTitle(), text); };
    askForFile
        = [this](const QString &title) { return QFileDialog::getOpenFileName(this, title, QString(), openFilter()); };

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setBackgroundRole(QPalette::Base);
    QPalette white = ScrollBox1->palette();
    white.setColor(QPalette::Base, Qt::white);
    ScrollBox1->setPalette(white);
    // Created without a parent because setWidget() hands it over to the scroll area, which then
    // owns it.
    m_workArea = new QWidget;
    m_workArea->setAcceptDrops(true);
    ScrollBox1->setWidget(m_workArea);
    // Widgets created later lie above earlier siblings, so this order puts the background at the
    // bottom, B above it and the handle on top.
    ImageBackGround = new PictureLayer(m_workArea);
    ImageBackGround->setObjectName(QStringLiteral("ImageBackGround"));
    TransImage1 = new PictureLayer(m_workArea);
    TransImage1->setObjectName(QStringLiteral("TransImage1"));
    // In the merge window B is drawn scaled to its frame; in the inlay window the frame leaves the
    // scale alone.
    TransImage1->stretch = mergeWindow;
    TransImage1->hide();
    StretchHandle1 = new StretchHandle(m_workArea);

    auto *tools = new QWidget(this);
    tools->setObjectName(mergeWindow ? QStringLiteral("ToolbarTransparentForm") : QStringLiteral("ToolbarIncrustForm"));
    m_toolColumn = new QVBoxLayout(tools);
    auto *thumbs = new QGridLayout;
    ThumbImageA = new ThumbPreview(QStringLiteral("A"), tools);
    ThumbImageA->setObjectName(QStringLiteral("ThumbImageA"));
    ThumbImageB = new ThumbPreview(QStringLiteral("B"), tools);
    ThumbImageB->setObjectName(QStringLiteral("ThumbImageB"));
    m_labelA = new QLabel(QStringLiteral("A"), tools);
    m_labelB = new QLabel(QStringLiteral("B"), tools);
    thumbs->addWidget(m_labelA, 0, 0, Qt::AlignHCenter);
    thumbs->addWidget(m_labelB, 0, 1, Qt::AlignHCenter);
    thumbs->addWidget(ThumbImageA, 1, 0);
    thumbs->addWidget(ThumbImageB, 1, 1);
    m_toolColumn->addLayout(thumbs);
    // Stores the new button through the reference before setting it up, so the members are valid
    // for the connections further down. Buttons that need both pictures start disabled and are
    // switched by updateEnabling().
    const auto button = [&](QToolButton *&b, const char *name, bool enabled) {
        b = new QToolButton(tools);
        b->setObjectName(QLatin1String(name));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setEnabled(enabled);
        m_toolColumn->addWidget(b);
    };
    button(TBLoadImageA, "TBLoadImageA", true);
    button(TBLoadImageB, "TBLoadImageB", true);
    button(TBPermuteImages, "TBPermuteImages", false);
    button(TbRechargeImages, "TbRechargeImages", false);
    button(TbFormPosition, "TbFormPosition", false);
    button(TbPositionImage, "TbPositionImage", false);
    button(OperationButton, mergeWindow ? "TBMakeTransparent" : "TBIncrusteImage", false);
    m_toolColumn->addStretch();
    BitBtnOk = new QPushButton(tools);
    BitBtnOk->setObjectName(QStringLiteral("BitBtnOk"));
    BitBtnOk->setEnabled(false);
    BitBtnOk->setDefault(true);
    BitBtn2 = new QPushButton(tools);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    m_toolColumn->addWidget(BitBtnOk);
    m_toolColumn->addWidget(BitBtn2);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusPanel0 = new QLabel(StatusBar1);
    StatusPanel0->setMinimumWidth(250);
    StatusPanel1 = new QLabel(StatusBar1);
    StatusPanel1->setMinimumWidth(50);
    StatusBar1->addWidget(StatusPanel0);
    StatusBar1->addWidget(StatusPanel1, 1);

    // Stays hidden and empty here; TTransparentForm fills it with its controls and shows it.
    m_bottomBar = new QWidget(this);
    m_bottomBar->hide();
    auto *top = new QHBoxLayout;
    top->addWidget(ScrollBox1, 1);
    top->addWidget(tools);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top, 1);
    layout->addWidget(m_bottomBar);
    layout->addWidget(StatusBar1);

    connect(TBLoadImageA, &QToolButton::clicked, this, [this] { loadButtonClick(true); });
    connect(TBLoadImageB, &QToolButton::clicked, this, [this] { loadButtonClick(false); });
    connect(TBPermuteImages, &QToolButton::clicked, this, &TCombineForm::TBPermuteImagesClick);
    connect(TbRechargeImages, &QToolButton::clicked, this, &TCombineForm::TbRechargeImagesClick);
    connect(TbFormPosition, &QToolButton::clicked, this, &TCombineForm::TbFormPositionClick);
    connect(TbPositionImage, &QToolButton::clicked, this, &TCombineForm::TbPositionImageClick);
    connect(OperationButton, &QToolButton::clicked, this, [this] { operationClick(); });
    connect(BitBtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(TransImage1, &PictureLayer::pressed, this, [this] { StretchHandle1->attach(TransImage1); });
    // A click on the background releases the handle. If an operation has hidden B, the click also
    // starts a new placement through TbPositionImageClick(), which reloads both files and thus
    // drops the operation's outcome.
    connect(ImageBackGround, &PictureLayer::pressed, this, [this] {
        StretchHandle1->detach();
        if (TransImage1->isHidden() && !TransImage1->picture.isNull())
            TbPositionImageClick();
    });
    connect(StretchHandle1, &StretchHandle::moved, this, [this] {
        showFrameText();
        // Repaints at once instead of waiting for the event loop, so the coordinates keep pace
        // with the mouse.
        StatusBar1->repaint();
    });
    connect(ThumbImageA, &ThumbPreview::droppedOn, this, [this](const QString &s) { thumbDropped(s, ThumbImageA); });
    connect(ThumbImageB, &ThumbPreview::droppedOn, this, [this](const QString &s) { thumbDropped(s, ThumbImageB); });

    // The section name, and the key built from it, must match those in the destructor, or the
    // saved geometry is not found again.
    const QString section = mergeWindow ? QStringLiteral("TranspForm") : QStringLiteral("IncrustForm");
    setMinimumSize(mergeWindow ? QSize(587, 480) : QSize(475, 480));
    // Geometry is restored if the settings may be written and a settings file is known. Without
    // these, or with nothing saved yet, the window opens at 760 x 560 for merging and 680 x 560
    // for inlaying.
    if (m_paths.writable && !m_paths.settingsFile.isEmpty()) {
        QSettings settings(m_paths.settingsFile, QSettings::IniFormat);
        const QByteArray geometry = settings.value(section + QStringLiteral("/Geometry")).toByteArray();
        if (!geometry.isEmpty())
            restoreGeometry(geometry);
        else
            resize(mergeWindow ? 760 : 680, 560);
    } else {
        resize(mergeWindow ? 760 : 680, 560);
    }
}

// Saves the window geometry however the dialog was closed, Cancel included, under the same
// conditions as the constructor reads it.
TCombineForm::~TCombineForm()
{
    if (m_paths.writable && !m_paths.settingsFile.isEmpty()) {
        QSettings settings(m_paths.settingsFile, QSettings::IniFormat);
        settings.setValue((m_merge ? QStringLiteral("TranspForm") : QStringLiteral("IncrustForm"))
                              + QStringLiteral("/Geometry"),
                          saveGeometry());
    }
}

// Sets the texts both windows share. It is called from the derived retranslate() and not from the
// base constructor, because updateCaption() needs captionKey(), and the derived version cannot be
// reached while the base is being built.
void TCombineForm::retranslateCommon()
{
    const QString dropHint = tr("Vous pouvez également Glisser des fichiers images depuis le gestionnaire de fichiers");
    TBLoadImageA->setText(tr("Image A"));
    TBLoadImageA->setToolTip(tr("Charger l'image A...") + QLatin1Char('\n') + dropHint);
    TBLoadImageB->setText(tr("Image B"));
    TBLoadImageB->setToolTip(tr("Charger l'image B...") + QLatin1Char('\n') + dropHint);
    TBPermuteImages->setText(tr("Permuter Images"));
    TBPermuteImages->setToolTip(tr("Inverse les images, l'image A prend la place de l'image B"));
    TbRechargeImages->setText(tr("Recharger Images"));
    TbRechargeImages->setToolTip(tr("Recharge les deux images telles qu'elles étaient avant modification."));
    TbFormPosition->setText(tr("Position Image B"));
    TbFormPosition->setToolTip(tr("Indiquer les coordonnées de l'image B."));
    TbPositionImage->setText(tr("Positionner Image"));
    TbPositionImage->setToolTip(tr("Permet de positionner et retailler  l'image B"));
    BitBtnOk->setText(tr("OK"));
    BitBtn2->setText(tr("Annuler"));
    updateCaption();
}

void TCombineForm::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

// Holds back repainting of the work area while several layers change, so that no intermediate
// state is seen. This is a plain flag and not a counter: the first call with false turns painting
// on again. An early return between the two calls must therefore resume painting itself.
void TCombineForm::setWorkPaintingSuspended(bool suspended)
{
    m_workArea->setUpdatesEnabled(!suspended);
}

// Loads a file and converts it to 24 bits, so that both pictures enter the operations in one
// format. A failure is reported through warn() and gives a null picture. zeroSuffix is appended to
// the empty-file message, the text of which differs slightly between callers.
QImage TCombineForm::readPicture(const QString &fileName, const QString &zeroSuffix)
{
    // QFileInfo also gives a size of 0 for a file that does not exist, so a missing file ends here
    // with the same message.
    if (QFileInfo(fileName).size() == 0) {
        warn(tr("La taille de l'image est de zéro Octet") + zeroSuffix);
        return {};
    }
    Imaging::Picture picture;
    if (!picture.load(fileName) || picture.isEmpty()) {
        warn(tr("Type fichier inconnu"));
        return {};
    }
    return Incrust::to24Bits(picture.image());
}

// Replaces A or B with the contents of a file and brings the layer, thumbnail, caption and buttons
// up to date. An empty name or something that is not a file is ignored silently, while an
// unreadable picture is reported by readPicture(). In these cases the previous picture and file
// name stay as they were.
void TCombineForm::LoadImage(const QString &FileName, bool IsImageA)
{
    if (FileName.isEmpty() || !QFileInfo(FileName).isFile())
        return;
    const QImage picture = readPicture(FileName, m_merge ? QStringLiteral("!") : QString());
    if (picture.isNull())
        return;
    if (m_merge)
        setWorkPaintingSuspended(true);
    if (IsImageA) {
        ImageBackGround->picture = picture;
        ImageBackGround->resize(picture.size());
        ImageBackGround->update();
        FileNameA = FileName;
        ThumbImageA->setPicture(picture);
    } else {
        const QString previous = FileNameB;
        TransImage1->picture = picture;
        // B returns to the top left corner at its own size. A caller that wants to keep the frame
        // must save it beforehand, as TbPositionImageClick() does.
        TransImage1->setGeometry(0, 0, picture.width(), picture.height());
        FileNameB = FileName;
        ThumbImageB->setPicture(picture);
        // FileNameB already holds the new name here, and so the old one was kept above for the
        // comparison.
        pictureBLoaded(FileNameB != previous);
        TransImage1->update();
    }
    updateWorkAreaSize();
    if (m_merge) {
        // Painting resumes before the layers are put back in order: background, then B, then the
        // handle.
        setWorkPaintingSuspended(false);
        ImageBackGround->lower();
        TransImage1->raise();
        StretchHandle1->raise();
    }
    updateCaption();
    updateEnabling();
}

// The work area follows A alone, so parts of B outside A are cut off on screen. Before A is loaded
// its size is 0 x 0, which is raised to 1 x 1.
void TCombineForm::updateWorkAreaSize()
{
    m_workArea->resize(ImageBackGround->picture.size().expandedTo(QSize(1, 1)));
}

// These actions, OK among them, make sense with two pictures loaded, so they are switched
// together.
void TCombineForm::updateEnabling()
{
    const bool both = !ImageBackGround->picture.isNull() && !TransImage1->picture.isNull();
    for (QWidget *w : std::initializer_list<QWidget *>{BitBtnOk, OperationButton, TbPositionImage, TbRechargeImages,
                                                       TBPermuteImages, TbFormPosition})
        w->setEnabled(both);
}

// Shows the file names without their folders. After execute() has loaded its temporary file, the
// merge window reads "Fusion d'images A = picture-a.bmp, B = ", with nothing after B until one is
// chosen.
void TCombineForm::updateCaption()
{
    setWindowTitle(captionKey() + QStringLiteral(" A = ") + QFileInfo(FileNameA).fileName() + QStringLiteral(", B = ")
                   + QFileInfo(FileNameB).fileName());
}

// Returns the background layer as it stands. If the dialog is accepted without running the
// operation, that is A itself, converted to 24 bits.
QImage TCombineForm::result() const
{
    return ImageBackGround->picture;
}

// The background lies at the origin of the same parent, so this rectangle is also B's position in
// A's pixels.
QRect TCombineForm::frameB() const
{
    return TransImage1->geometry();
}

void TCombineForm::setFrameB(const QRect &frame)
{
    TransImage1->setGeometry(frame);
}

QString TCombineForm::frameText() const
{
    const QRect f = frameB();
    return QStringLiteral("%1, %2, %3, %4").arg(f.left()).arg(f.top()).arg(f.width()).arg(f.height());
}

void TCombineForm::showFrameText()
{
    StatusPanel1->setText(frameText());
}

void TCombineForm::loadButtonClick(bool imageA)
{
    const QString file = askForFile(tr("Charger une Image") + QStringLiteral("..."));
    if (!file.isEmpty())
        LoadImage(file, imageA);
}

// Asks for B the first time the dialog is shown, provided askForBOnShow is set. Later show events,
// for example after hiding and showing the window, do not ask again.
void TCombineForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shownOnce || !askForBOnShow)
        return;
    m_shownOnce = true;
    const QString file
        = askForFile(tr("Charger une Image") + (m_merge ? QStringLiteral(" 2...") : QStringLiteral("...")));
    if (!file.isEmpty())
        LoadImage(file, false);
}

void TCombineForm::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls() || event->mimeData()->hasFormat(QLatin1String(ThumbMime)))
        event->acceptProposedAction();
}

void TCombineForm::dropEvent(QDropEvent *event)
{
    const QMimeData *data = event->mimeData();
    // Thumbnail drags are handled first and return; what follows concerns dragged files. Addresses
    // that are not local files are skipped, and a drop that leaves no file is not accepted.
    if (data->hasFormat(QLatin1String(ThumbMime))) {
        // A preview dropped on the work area: on the background or on B's frame.
        QWidget *under = childAt(event->position().toPoint());
        thumbDropped(QString::fromLatin1(data->data(QLatin1String(ThumbMime))), under);
        event->acceptProposedAction();
        return;
    }
    QStringList files;
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            files << url.toLocalFile();
    }
    if (!files.isEmpty()) {
        event->acceptProposedAction();
        FileDrop1Drop(files);
    }
}

// Distributes dropped files. With two or more, the second becomes A and the first B, and further
// ones are ignored. Files dropped singly alternate: the first goes to A, the next to B, the one
// after that to A again, with m_dropFlag remembering whose turn it is.
void TCombineForm::FileDrop1Drop(const QStringList &files)
{
    if (files.size() >= 2) {
        LoadImage(files[1], true);
        LoadImage(files[0], false);
        m_dropFlag = 0;
    } else if (files.size() == 1) {
        if (m_dropFlag == 0) {
            LoadImage(files[0], true);
            m_dropFlag = 1;
        } else {
            LoadImage(files[0], false);
            m_dropFlag = 0;
        }
    }
}

// Dropping one picture's thumbnail on the other picture, be it the thumbnail or the layer in the
// work area, swaps the two. Dropping it on its own picture or elsewhere does nothing.
void TCombineForm::thumbDropped(const QString &sourceLetter, QWidget *target)
{
    const bool bOnA = sourceLetter == QLatin1String("B") && (target == ThumbImageA || target == ImageBackGround);
    const bool aOnB = sourceLetter == QLatin1String("A") && (target == ThumbImageB || target == TransImage1);
    if (bOnA || aOnB)
        TBPermuteImagesClick();
}

// Swaps by loading each file into the other's place, so both files must still exist. B's frame
// starts over at the top left corner.
void TCombineForm::TBPermuteImagesClick()
{
    if (!QFileInfo::exists(FileNameA) || !QFileInfo::exists(FileNameB))
        return;
    // Copies are needed because the first LoadImage() overwrites FileNameA, which the second one
    // still has to load.
    const QString oldA = FileNameA, oldB = FileNameB;
    setWorkPaintingSuspended(true);
    if (m_merge)
        StretchHandle1->detach();
    LoadImage(oldB, true);
    LoadImage(oldA, false);
    if (m_merge)
        StretchHandle1->attach(TransImage1);
    setWorkPaintingSuspended(false);
}

// Loads both files again, which undoes an operation, then shows B in case the operation had hidden
// it. The handle is detached and attached anew because B's geometry has changed beneath it.
void TCombineForm::TbRechargeImagesClick()
{
    LoadImage(FileNameA, true);
    LoadImage(FileNameB, false);
    StretchHandle1->detach();
    TransImage1->show();
    StretchHandle1->attach(TransImage1);
}

// Starts a new placement without losing the current one. If B measures 300 x 200 and stands at 40,
// 25, the reload puts it at 0, 0 and setFrameB() moves it back to 40, 25 with its saved size.
void TCombineForm::TbPositionImageClick()
{
    const QRect frame = frameB();
    setWorkPaintingSuspended(true);
    TbRechargeImagesClick();
    setFrameB(frame);
    StretchHandle1->detach();
    StretchHandle1->attach(TransImage1);
    showFrameText();
    TransImage1->show();
    setWorkPaintingSuspended(false);
}

// Lets the user type B's frame. The fields open with the current values, and Cancel leaves the
// frame alone. Unlike TbPositionImageClick(), nothing is reloaded, so the background keeps what an
// operation has drawn there.
void TCombineForm::TbFormPositionClick()
{
    TPositionImageBForm dialog(this);
    const QRect f = frameB();
    dialog.VeLeft->setText(QString::number(f.left()));
    dialog.VeTop->setText(QString::number(f.top()));
    dialog.VeWidth->setText(QString::number(f.width()));
    dialog.veHeight->setText(QString::number(f.height()));
    const bool ok = dialog.exec() == QDialog::Accepted;
    setWorkPaintingSuspended(true);
    if (ok) {
        // Left, top, width and height in that order; an empty field stops there, the ones before it applied.
        QRect g = frameB();
        const std::array<QLineEdit *, 4> edits{dialog.VeLeft, dialog.VeTop, dialog.VeWidth, dialog.veHeight};
        for (size_t i = 0; i < edits.size(); ++i) {
            // toInt() refuses an empty field as well as text such as "12.5" or "12px".
            bool valid = false;
            const int v = edits[i]->text().toInt(&valid);
            if (!valid) {
                warn(tr("'%1' n'est pas une valeur entière correcte").arg(edits[i]->text()));
                break;
            }
            // moveLeft() and moveTop() shift the frame and keep its size, whereas setLeft() and
            // setTop() would change it. Width and height are raised to at least 1 so the frame
            // cannot vanish.
            if (i == 0)
                g.moveLeft(v);
            else if (i == 1)
                g.moveTop(v);
            else if (i == 2)
                g.setWidth(std::max(1, v));
            else
                g.setHeight(std::max(1, v));
            setFrameB(g);
        }
        StretchHandle1->detach();
        StretchHandle1->attach(TransImage1);
        showFrameText();
        TransImage1->show();
    }
    setWorkPaintingSuspended(false);
}

// ---- TIncrustForm

TIncrustForm::TIncrustForm(const ProgramPaths &paths, QWidget *parent) : TCombineForm(false, paths, parent)
{
    setObjectName(QStringLiteral("IncrustForm"));
    // Set before retranslate(), which writes the button's texts through this pointer.
    TBIncrusteImage = OperationButton;
    retranslate();
}

QString TIncrustForm::captionKey() const
{
    return tr("Incrustation d'image");
}

void TIncrustForm::retranslate()
{
    retranslateCommon();
    TBIncrusteImage->setText(tr("Incruster Image B"));
    TBIncrusteImage->setToolTip(tr("Incruster l'image B"));
}

void TIncrustForm::pictureBLoaded(bool nameChanged)
{
    TransImage1->show();
    if (!nameChanged && !TransImage1->maskedPicture.isNull())
        return;
    StatusPanel0->setText(tr("Veuillez patientez") + QStringLiteral(", ") + tr("calcul en cours"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Computed when B is loaded and then kept, because the layer draws it on each repaint.
    TransImage1->maskedPicture = maskedCopy(TransImage1->picture);
    QApplication::restoreOverrideCursor();
    StatusPanel0->clear();
}

// Inlays B into the current background at the position of its frame. It works on the background
// layer and not on A's file, so a further run builds on the previous outcome until the pictures
// are reloaded.
void TIncrustForm::TBIncrusteImageClick()
{
    setWorkPaintingSuspended(true);
    TransImage1->hide();
    StatusPanel0->setText(tr("Veuillez patientez") + QStringLiteral(", ") + tr("calcul en cours"));
    // The calculation keeps the event loop waiting, so the message is painted at once; otherwise
    // it would not appear before the work is done.
    StatusPanel0->repaint();
    StretchHandle1->detach();
    // Works on copies, which the call may modify. The background layer takes over its copy if the
    // call succeeds and otherwise keeps its picture.
    QImage a = ImageBackGround->picture;
    QImage b = TransImage1->picture;
    if (Incrust::IncrustBitmap(a, b, frameB())) {
        ImageBackGround->picture = a;
        if (TransImage1->picture.size() != b.size()) {
            // B now holds its placed version, at A's size.
            TransImage1->picture = b;
            TransImage1->maskedPicture = maskedCopy(b);
        }
        ImageBackGround->update();
    }
    setWorkPaintingSuspended(false);
    StatusPanel0->clear();
}

// Runs the dialog on a picture held in memory and returns the outcome. No value is returned if the
// temporary file cannot be written or the user cancels.
std::optional<QImage> TIncrustForm::execute(const QImage &a, QWidget *parent)
{
    // The form reloads and swaps pictures by file name, so A needs a real file while the dialog is
    // open. The directory is declared before the form and is therefore removed after it.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("picture-a.bmp"));
    if (!dir.isValid() || !Incrust::to24Bits(a).save(file, "BMP"))
        return std::nullopt;
    TIncrustForm form(ProgramPaths::forApplication(), parent);
    form.LoadImage(file, true);
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    return form.result();
}

// ---- TTransparentForm

TTransparentForm::TTransparentForm(const ProgramPaths &paths, QWidget *parent) : TCombineForm(true, paths, parent)
{
    setObjectName(QStringLiteral("TransparentForm"));
    // Needed by retranslate() at the end of this constructor, like the labels and controls created
    // below.
    TBMakeTransparent = OperationButton;
    m_bottomBar->setObjectName(QStringLiteral("Toolbar971"));
    m_bottomBar->show();
    auto *bar = new QHBoxLayout(m_bottomBar);
    CheckBoxStretchImageTomerge = new QCheckBox(m_bottomBar);
    CheckBoxStretchImageTomerge->setObjectName(QStringLiteral("CheckBoxStretchImageTomerge"));
    Label1 = new QLabel(m_bottomBar);
    DFSColorButtonTransparentColor = new ColorButton(m_bottomBar);
    DFSColorButtonTransparentColor->setObjectName(QStringLiteral("DFSColorButtonTransparentColor"));
    // A starting colour; pictureBLoaded() replaces it as soon as B is loaded.
    DFSColorButtonTransparentColor->setColor(QColor(0, 0, 255));
    Label2 = new QLabel(m_bottomBar);
    RxSlider1 = new QSlider(Qt::Horizontal, m_bottomBar);
    RxSlider1->setObjectName(QStringLiteral("RxSlider1"));
    RxSlider1->setRange(-100, 95);
    RxSlider1->setValue(40);
    RxSlider1->setTickPosition(QSlider::TicksBelow);
    RxSlider1->setTickInterval(10);
    RxSlider1->setMinimumWidth(160);
    Label3 = new QLabel(QStringLiteral("040"), m_bottomBar);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setMinimumWidth(30);
    bar->addWidget(CheckBoxStretchImageTomerge);
    bar->addSpacing(12);
    bar->addWidget(Label1);
    bar->addWidget(DFSColorButtonTransparentColor);
    bar->addSpacing(12);
    bar->addWidget(Label2);
    bar->addWidget(RxSlider1, 1);
    bar->addWidget(Label3);
    // Connected after the initial value is set, so the label shows "040" until the slider moves.
    // From then on it shows the plain number, for example 40 or -15.
    connect(RxSlider1, &QSlider::valueChanged, this, [this](int v) { Label3->setText(QString::number(v)); });
    retranslate();
}

QString TTransparentForm::captionKey() const
{
    return tr("Fusion d'images");
}

void TTransparentForm::retranslate()
{
    retranslateCommon();
    TbFormPosition->setText(tr("Position Image B"));
    TbPositionImage->setText(tr("Positionner Image"));
    TBMakeTransparent->setText(tr("Fusion images"));
    TBMakeTransparent->setToolTip(tr("Crée la fusion des deux images images"));
    CheckBoxStretchImageTomerge->setText(tr("Ajuster l'image B au cadre"));
    CheckBoxStretchImageTomerge->setToolTip(tr("Permet de retailler avec la souris l'image B"));
    Label1->setText(tr("Couleur transparente"));
    DFSColorButtonTransparentColor->setToolTip(
        tr("Détermine la couleur qui sera transparente.\nExemple : Si vous choisissez la couleur noire, tous les "
           "pixels noirs de l'image ne seront plus visibles et donc remplacés par ceux de l'image A. "));
    Label2->setText(tr("Degré"));
    RxSlider1->setToolTip(tr("Règle le degré de transparence.\nDe 0 à 95 l'image B est fusionnée vers l'image A.\nDe "
                             "-1  à -99  l'image A est fusionnée vers l'imageB"));
}

// The transparent colour is derived from B on each load, whether or not the file name has changed.
// A colour picked by the user is therefore replaced when the pictures are reloaded, swapped or
// positioned anew.
void TTransparentForm::pictureBLoaded(bool)
{
    TransImage1->show();
    DFSColorButtonTransparentColor->setColor(QColor(Incrust::defaultTransparentColor(TransImage1->picture)));
}

// Merges B into A using the frame, the transparent colour and the slider. The outcome goes to the
// background layer and B is hidden.
void TTransparentForm::TBMakeTransparentClick()
{
    setWorkPaintingSuspended(true);
    StretchHandle1->detach();
    // A is read from its file again instead of being taken from the background layer. Trying
    // several slider positions thus starts from the original each time and the merges do not add
    // up.
    const QImage x = readPicture(FileNameA, QString());
    if (x.isNull()) {
        // Leaving early must turn painting on again. The wait cursor is set after this point, so
        // there is none to restore.
        setWorkPaintingSuspended(false);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QImage e = Incrust::mergeImages(x, TransImage1->picture, frameB(),
                                          DFSColorButtonTransparentColor->color().rgb(), RxSlider1->value());
    TransImage1->hide();
    ImageBackGround->picture = e;
    ImageBackGround->update();
    setWorkPaintingSuspended(false);
    QApplication::restoreOverrideCursor();
}

// Works like TIncrustForm::execute(): A goes through a temporary bitmap file that must outlive the
// form. No value means that the file could not be written or the user cancelled.
std::optional<QImage> TTransparentForm::execute(const QImage &a, QWidget *parent)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("picture-a.bmp"));
    if (!dir.isValid() || !Incrust::to24Bits(a).save(file, "BMP"))
        return std::nullopt;
    TTransparentForm form(ProgramPaths::forApplication(), parent);
    form.LoadImage(file, true);
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    return form.result();
}

} // namespace PictureTools
