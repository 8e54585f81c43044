/*
 * Builds the preview window and carries its commands to the shared PrintPreviewState and
 * PagePrinter, which the page view reads by reference. Page and zoom commands from the toolbar and
 * menu change the state, refresh the view and then write the status, in that order because the
 * refresh may compute a new fitting percentage. Changes made inside the view come back through its
 * stateChanged signal and need only the buttons, menu marks and status brought up to date.
 * Printing takes its own path: set up a printer, ask the user, narrow the page range, then print
 * under a progress dialog.
 */
#include "printing/widgets/pageprintpreview.h"

#include "printing/widgets/previewview.h"

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{
// A toolbar glyph drawn here, so that the window needs no icon theme.
QIcon glyph(const char *kind)
{
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1.5));
    // As a QByteArray the name is compared by its text; comparing the bare pointers would test
    // addresses.
    const QByteArray name(kind);
    if (name == "print") {
        painter.setBrush(Qt::white);
        painter.drawRect(5, 2, 10, 6);
        painter.setBrush(Qt::lightGray);
        painter.drawRoundedRect(2, 8, 16, 7, 2, 2);
        painter.setBrush(Qt::white);
        painter.drawRect(5, 12, 10, 6);
    } else if (name == "zoom" || name == "zoomtool") {
        painter.setBrush(QColor(220, 235, 255));
        painter.drawEllipse(3, 3, 10, 10);
        painter.setPen(QPen(Qt::black, 3));
        painter.drawLine(12, 12, 17, 17);
        if (name == "zoomtool") {
            painter.setPen(QPen(Qt::black, 1.5));
            painter.drawLine(5, 8, 11, 8);
            painter.drawLine(8, 5, 8, 11);
        }
    } else if (name == "prev" || name == "next") {
        painter.setBrush(Qt::darkBlue);
        const bool prev = name == "prev";
        const QPointF points[3] = {QPointF(prev ? 14 : 6, 4), QPointF(prev ? 14 : 6, 16), QPointF(prev ? 5 : 15, 10)};
        painter.drawPolygon(points, 3);
    } else if (name == "hand") {
        painter.setBrush(QColor(255, 224, 189));
        painter.drawRoundedRect(5, 8, 11, 9, 3, 3);
        // Four fingers 3 pixels apart, at x = 5, 8, 11 and 14, with tops at y = 2, 3, 4 and 2
        // again.
        for (int finger = 0; finger < 4; ++finger)
            painter.drawRoundedRect(5 + finger * 3, 2 + (finger % 3), 2, 8, 1, 1);
    }
    return QIcon(pixmap);
}

// The button has no parent yet; the toolbar becomes its owner when the constructor adds it.
QToolButton *toolButton(const char *name, const char *kind)
{
    auto *button = new QToolButton;
    button->setObjectName(QLatin1String(name));
    button->setIcon(glyph(kind));
    button->setAutoRaise(true);
    return button;
}
} // namespace

// Members are initialised in the order of their declaration, so PrnView is created while m_printer
// and m_state are not yet constructed. PreviewView's constructor may therefore store the two
// references but must not call anything on them.
TPagePrintPreviewForm::TPagePrintPreviewForm(QWidget *parent)
    : QDialog(parent)
    , ToolBar(new QToolBar)
    , ToolbarButton971(toolButton("ToolbarButton971", "print"))
    , ToolbarButton974(toolButton("ToolbarButton974", "zoom"))
    , pmnScale(new QMenu(this))
    , ToolbarButtonPrevPage(toolButton("ToolbarButtonPrevPage", "prev"))
    , ToolbarButtonNextPage(toolButton("ToolbarButtonNextPage", "next"))
    , HandCursorBut(toolButton("HandCursorBut", "hand"))
    , ZoomCursorBut(toolButton("ZoomCursorBut", "zoomtool"))
    , StatusBar1(new QStatusBar)
    , PrnView(new PreviewView(m_printer, m_state))
    , m_zoomGroup(new QActionGroup(this))
{
    setObjectName(QStringLiteral("PagePrintPreviewForm"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(true);
    pmnScale->setObjectName(QStringLiteral("pmnScale"));

    // The position in this list becomes the entry's tag, which ChooseZoom and retranslate
    // interpret. The first seven names must therefore stay in the order of ZoomPercents, and the
    // last two at FitWidthTag and FitAllTag.
    const char *zoomNames[]
        = {"mni200", "mni150", "mni100", "mni75", "mni50", "mni25", "mni10", "mniPageWidth", "mniWholePage"};
    for (int tag = 0; tag < int(std::size(zoomNames)); ++tag) {
        QAction *action = pmnScale->addAction(QString());
        action->setObjectName(QLatin1String(zoomNames[tag]));
        action->setData(tag);
        action->setCheckable(true);
        m_zoomGroup->addAction(action);
        // The separator goes in front of the page width entry. It is not part of the group, so
        // loops over the group's actions meet only tagged entries.
        if (tag == PrintPreviewState::FitWidthTag)
            pmnScale->insertSeparator(action);
    }
    // The last entry is the whole page, matching the FitAllTag chosen for the state below.
    m_zoomGroup->actions().constLast()->setChecked(true);
    ToolbarButton974->setMenu(pmnScale);
    ToolbarButton974->setPopupMode(QToolButton::InstantPopup);

    HandCursorBut->setCheckable(true);
    ZoomCursorBut->setCheckable(true);
    auto *tools = new QButtonGroup(this);
    tools->setExclusive(true);
    tools->addButton(HandCursorBut);
    tools->addButton(ZoomCursorBut);
    ZoomCursorBut->setChecked(true);

    ToolBar->addWidget(ToolbarButton971);
    ToolBar->addWidget(ToolbarButton974);
    ToolBar->addSeparator();
    ToolBar->addWidget(ToolbarButtonPrevPage);
    ToolBar->addWidget(ToolbarButtonNextPage);
    ToolBar->addSeparator();
    ToolBar->addWidget(HandCursorBut);
    ToolBar->addWidget(ZoomCursorBut);

    // Set on this window, the layout makes the toolbar, the view and the status bar its children,
    // which gives these parentless widgets their owner.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar);
    layout->addWidget(PrnView, 1);
    layout->addWidget(StatusBar1);

    m_state.SetMouseAction(TMouseAction::maZoom);
    m_state.ChooseZoom(PrintPreviewState::FitAllTag);
    PrnView->viewport()->setCursor(Qt::CrossCursor);
    resize(345, 480);
    // Centres by the size just set, so the resize has to come first.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    printerChooser = [this](QPrinter &printer) {
        QPrintDialog dialog(&printer, this);
        return dialog.exec() == QDialog::Accepted;
    };

    connect(ToolbarButton971, &QToolButton::clicked, this, &TPagePrintPreviewForm::ToolbarButton971Click);
    connect(ToolbarButtonPrevPage, &QToolButton::clicked, this, &TPagePrintPreviewForm::ToolbarButtonPrevPageClick);
    connect(ToolbarButtonNextPage, &QToolButton::clicked, this, &TPagePrintPreviewForm::ToolbarButtonNextPageClick);
    connect(HandCursorBut, &QToolButton::clicked, this, &TPagePrintPreviewForm::ZoomCursorButClick);
    connect(ZoomCursorBut, &QToolButton::clicked, this, &TPagePrintPreviewForm::ZoomCursorButClick);
    connect(pmnScale, &QMenu::triggered, this, &TPagePrintPreviewForm::mni200Click);
    connect(PrnView, &PreviewView::stateChanged, this, &TPagePrintPreviewForm::viewChanged);
    // The menu entries were made without text; this fills them in.
    retranslate();
    pagesChanged();
}

TPagePrintPreviewForm::~TPagePrintPreviewForm() = default;

void TPagePrintPreviewForm::retranslate()
{
    ToolbarButton971->setToolTip(tr("Imprimer"));
    ToolbarButton974->setToolTip(tr("Zoom"));
    ToolbarButtonPrevPage->setToolTip(tr("Page précédente"));
    ToolbarButtonNextPage->setToolTip(tr("Page suivante"));
    HandCursorBut->setToolTip(tr("Déplacer la page"));
    ZoomCursorBut->setToolTip(tr("Zoom : clic gauche pour agrandir, clic droit pour réduire"));
    const QList<QAction *> actions = m_zoomGroup->actions();
    for (QAction *action : actions) {
        const int tag = action->data().toInt();
        if (tag < int(std::size(PrintPreviewState::ZoomPercents)))
            action->setText(QStringLiteral("%1 %").arg(PrintPreviewState::ZoomPercents[tag]));
        else if (tag == PrintPreviewState::FitWidthTag)
            action->setText(tr("Largeur de page"));
        else
            action->setText(tr("Page entière"));
    }
}

void TPagePrintPreviewForm::changeEvent(QEvent *event)
{
    // Qt sends this event when a translator is installed or removed, so an open window changes its
    // language too.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void TPagePrintPreviewForm::pagesChanged()
{
    // Goes back to page 1, or to 0 without pages. It comes first because the view, the buttons and
    // the status all read the state.
    m_state.SetPageCount(m_printer.PageCount());
    PrnView->refresh();
    updateButtons();
    UpdateStatus();
}

void TPagePrintPreviewForm::updateButtons()
{
    ToolbarButtonPrevPage->setEnabled(m_state.CanGoPrevious());
    ToolbarButtonNextPage->setEnabled(m_state.CanGoNext());
}

void TPagePrintPreviewForm::UpdateStatus()
{
    StatusBar1->showMessage(m_state.StatusText());
}

void TPagePrintPreviewForm::viewChanged()
{
    updateButtons();
    UpdateStatus();
    // The zoom tool leaves the menu's fitting entries.
    if (m_state.ZoomType() == TZoomType::ztCustom) {
        // Marks the entry equal to the zoom. A zoom between or beyond the entries, such as 400,
        // matches none, and then no entry stays checked.
        const QList<QAction *> actions = m_zoomGroup->actions();
        for (QAction *action : actions) {
            const int tag = action->data().toInt();
            action->setChecked(tag < int(std::size(PrintPreviewState::ZoomPercents))
                               && PrintPreviewState::ZoomPercents[tag] == m_state.ZoomPercent());
        }
    }
}

void TPagePrintPreviewForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Before the window is shown the layout has not given the view its final size, so the fitting
    // percentage is worked out again here.
    PrnView->refresh();
    UpdateStatus();
}

void TPagePrintPreviewForm::closeEvent(QCloseEvent *event)
{
    // Nothing is left pending: the pages are drawn only while shown or printed.
    QDialog::closeEvent(event);
}

void TPagePrintPreviewForm::ToolbarButtonPrevPageClick()
{
    if (m_state.PreviousPage()) {
        PrnView->refresh();
        UpdateStatus();
    }
    updateButtons();
}

void TPagePrintPreviewForm::ToolbarButtonNextPageClick()
{
    if (m_state.NextPage()) {
        PrnView->refresh();
        UpdateStatus();
    }
    updateButtons();
}

void TPagePrintPreviewForm::ZoomCursorButClick()
{
    // A click on a checkable button is reported after its check state changed, so this is already
    // the new tool. Clicks on the hand button arrive here too.
    const bool zoom = ZoomCursorBut->isChecked();
    m_state.SetMouseAction(zoom ? TMouseAction::maZoom : TMouseAction::maMove);
    PrnView->viewport()->setCursor(zoom ? Qt::CrossCursor : Qt::OpenHandCursor);
}

void TPagePrintPreviewForm::mni200Click(QAction *action)
{
    action->setChecked(true);
    m_state.ChooseZoom(action->data().toInt());
    PrnView->refresh();
    UpdateStatus();
}

void TPagePrintPreviewForm::showMessage(const QString &text)
{
    if (messageHandler)
        messageHandler(text);
    else
        QMessageBox::information(this, windowTitle(), text);
}

void TPagePrintPreviewForm::ToolbarButton971Click()
{
    if (m_printer.PageCount() == 0) {
        showMessage(tr("il n'y a rien à imprimer"));
        return;
    }
    const PagePrinter::PrintResult result = PrintAll();
    if (result == PagePrinter::PrintResult::Cancelled)
        showMessage(tr("Vous avez annulé l'impression"));
    else if (result == PagePrinter::PrintResult::Failed)
        showMessage(m_printer.errorString());
}

PagePrinter::PrintResult TPagePrintPreviewForm::PrintAll()
{
    QPrinter printer(QPrinter::HighResolution);
    // Makes the printer's coordinates start at the paper's corner rather than at its printable
    // area.
    printer.setFullPage(true);
    m_printer.SetUpDevice(printer);
    // The job's name, and the print dialog's file name: a title that is a
    // storage path gives its file's base name.
    const QString title = m_printer.PageTitle(0);
    // For example /photos/summer.2.stg gives summer.2: only the last suffix goes. A title without
    // a slash is used as it stands.
    printer.setDocName(title.contains(u'/') ? QFileInfo(title).completeBaseName() : title);
    printer.setCollateCopies(m_printer.Collate());
    // Offers the full range with all pages chosen, so accepting the dialog unchanged prints
    // everything.
    printer.setFromTo(1, m_printer.PageCount());
    printer.setPrintRange(QPrinter::AllPages);
    // An empty printerChooser asks nothing and prints to the printer as set up. A refusal ends
    // here, before the progress dialog exists.
    if (printerChooser && !printerChooser(printer))
        return PagePrinter::PrintResult::Cancelled;
    int first = 1;
    int last = m_printer.PageCount();
    // With 10 pages, a choice of 3 to 5 prints those three, and the progress range is 0 to 3. A
    // from page of 0 means no range was given and keeps all pages; a to page of 0 keeps the last
    // one.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = printer.fromPage();
        last = printer.toPage() > 0 ? printer.toPage() : last;
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        // The page on screen; the lower bound of 1 replaces the 0 of a state without pages.
        first = last = std::max(1, m_state.CurrentPage());
    }
    QProgressDialog progress(tr("Impression en cours..."), tr("Annuler"), 0, last - first + 1, this);
    // Modality does more than block input: setValue on a modal progress dialog processes events,
    // and that is how a press on Cancel gets through while pages are drawn.
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    const PagePrinter::PrintResult result = m_printer.Print(
        printer,
        [&progress](int done, int total) {
            progress.setMaximum(total);
            progress.setValue(done);
            return !progress.wasCanceled();
        },
        first, last);
    if (result == PagePrinter::PrintResult::Cancelled)
        printer.abort();
    return result;
}
