/*
 * Builds a small text editor around Memo1 and runs the commands of its menu and tool bar. The
 * constructor creates and connects the actions, then fills four function members that the commands
 * call for file names, warnings and printing. Text enters through setLines and leaves through
 * lines, as one string per paragraph, while ReportText does the reading, saving and printing of
 * it. CurrentFileName links the file commands: Open and SaveAs1Click set it, Nouveau1Click empties
 * it, and Save1Click decides from it whether to ask for a name.
 */
#include "batch/widgets/reportinfoform.h"

#include "batch/reporttext.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolBar>
#include <QVBoxLayout>

// The order of the steps matters: the menu actions must exist before the tool bar is filled,
// because its buttons trigger them.
TReportInfoForm::TReportInfoForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ReportInfoForm"));
    setWindowTitle(tr("Rapport de vérification du livre"));
    resize(463, 400);
    setSizeGripEnabled(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QMenuBar(this);
    layout->setMenuBar(bar);
    m_speedBar = new QToolBar(this);
    m_speedBar->setObjectName(QStringLiteral("SpeedBar"));
    layout->addWidget(m_speedBar);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    QFont font(QStringLiteral("Arial"));
    // A size in pixels keeps the text the same height whatever the font resolution of the screen.
    font.setPixelSize(13);
    Memo1->setFont(font);
    QPalette palette = Memo1->palette();
    palette.setColor(QPalette::Text, Qt::black);
    Memo1->setPalette(palette);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(Memo1);

    QMenu *file = bar->addMenu(tr("&Fichier"));
    QAction *nouveau = addCommand(file, "Nouveau1", tr("&Nouveau"));
    QAction *open = addCommand(file, "Open1", tr("&Ouvrir"), QKeySequence(Qt::CTRL | Qt::Key_O));
    QAction *close = addCommand(file, "Close1", tr("&Fermer"));
    file->addSeparator();
    QAction *save = addCommand(file, "Save1", tr("&Sauver"), QKeySequence(Qt::CTRL | Qt::Key_S));
    QAction *saveAs = addCommand(file, "SaveAs1", tr("Sau&ver sous..."));
    file->addSeparator();
    QAction *print = addCommand(file, "Print1", tr("&Imprimer"), QKeySequence(Qt::CTRL | Qt::Key_P));
    QAction *setup = addCommand(file, "PrintSetup1", tr("&Configuration Imprimante"));
    file->addSeparator();
    QAction *quit = addCommand(file, "Exit1", tr("&Quitter"));
    connect(nouveau, &QAction::triggered, this, &TReportInfoForm::Nouveau1Click);
    connect(open, &QAction::triggered, this, &TReportInfoForm::Open1Click);
    // Close1 here and Exit1 below both end in accept, so a caller that ran exec() gets Accepted
    // from either.
    connect(close, &QAction::triggered, this, &QDialog::accept);
    connect(save, &QAction::triggered, this, &TReportInfoForm::Save1Click);
    connect(saveAs, &QAction::triggered, this, &TReportInfoForm::SaveAs1Click);
    connect(print, &QAction::triggered, this, &TReportInfoForm::Print1Click);
    connect(setup, &QAction::triggered, this, &TReportInfoForm::PrintSetup1Click);
    connect(quit, &QAction::triggered, this, &QDialog::accept);

    QMenu *edit = bar->addMenu(tr("&Edition"));
    QAction *cut = addCommand(edit, "Cut1", tr("Couper"), QKeySequence(Qt::CTRL | Qt::Key_X));
    QAction *copy = addCommand(edit, "Copy1", tr("&Copier"), QKeySequence(Qt::CTRL | Qt::Key_C));
    QAction *paste = addCommand(edit, "Paste1", tr("&Coller"), QKeySequence(Qt::CTRL | Qt::Key_V));
    QAction *erase = addCommand(edit, "Delete1", tr("&Effacer"));
    edit->addSeparator();
    QAction *all = addCommand(edit, "SelectAll1", tr("&Tout sélectionner"));
    connect(cut, &QAction::triggered, Memo1, &QPlainTextEdit::cut);
    connect(copy, &QAction::triggered, Memo1, &QPlainTextEdit::copy);
    connect(paste, &QAction::triggered, Memo1, &QPlainTextEdit::paste);
    // textCursor() returns a copy, but the copy edits the same document, so the selected text does
    // go away. Without a selection nothing happens.
    connect(erase, &QAction::triggered, this, [this] { Memo1->textCursor().removeSelectedText(); });
    connect(all, &QAction::triggered, Memo1, &QPlainTextEdit::selectAll);

    QMenu *characters = bar->addMenu(tr("&Caractères"));
    QAction *fontAction = addCommand(characters, "Font1", tr("&Fonte..."));
    characters->addSeparator();
    m_left = addCommand(characters, "Left1", tr("&Gauche"));
    m_right = addCommand(characters, "Right1", tr("&Droit"));
    m_centre = addCommand(characters, "Center1", tr("&Centrer"));
    characters->addSeparator();
    m_wordWrap = addCommand(characters, "WordWrap1", tr("&Retour à la ligne"));
    for (QAction *a : {m_left, m_right, m_centre, m_wordWrap})
        a->setCheckable(true);
    // Matches the alignment a new document starts with. setChecked does not emit triggered, so
    // this line never runs align.
    m_left->setChecked(true);
    connect(fontAction, &QAction::triggered, this, &TReportInfoForm::SetFont);
    // A click flips the check mark of a checkable action before triggered is emitted. align
    // therefore sets all three marks again, and choosing the entry that is already checked leaves
    // it checked.
    connect(m_left, &QAction::triggered, this, [this] { align(Qt::AlignLeft, m_left); });
    connect(m_right, &QAction::triggered, this, [this] { align(Qt::AlignRight, m_right); });
    connect(m_centre, &QAction::triggered, this, [this] { align(Qt::AlignHCenter, m_centre); });
    connect(m_wordWrap, &QAction::triggered, this, &TReportInfoForm::SetWordWrap);

    // The tool bar's buttons run the menu entries of the same name; "Défaire" does nothing.
    const auto button = [this](QAction *target, const QString &hint, QStyle::StandardPixmap icon) {
        // Each button is an action of its own that only triggers the menu action, so both ways run
        // the same connections. It gets no object name, so action() finds the menu entry and not
        // the button.
        QAction *b = m_speedBar->addAction(style()->standardIcon(icon), hint);
        b->setToolTip(hint);
        if (target)
            connect(b, &QAction::triggered, target, &QAction::trigger);
        return b;
    };
    button(nouveau, tr("Nouveau"), QStyle::SP_FileIcon);
    button(open, tr("Ouvrir"), QStyle::SP_DialogOpenButton);
    button(save, tr("Enregistrer"), QStyle::SP_DialogSaveButton);
    button(saveAs, tr("Enregistrer sous"), QStyle::SP_DriveFDIcon);
    button(print, tr("Imprimer"), QStyle::SP_FileDialogDetailedView);
    button(setup, tr("Configuration imprimante"), QStyle::SP_FileDialogInfoView);
    button(nullptr, tr("Défaire"), QStyle::SP_ArrowBack);
    button(cut, tr("Couper"), QStyle::SP_DialogDiscardButton);
    button(copy, tr("Copier"), QStyle::SP_FileDialogContentsView);
    button(paste, tr("Coller"), QStyle::SP_DialogApplyButton);
    button(quit, tr("Quitter"), QStyle::SP_DialogCloseButton);

    // These are only the defaults. The commands look the members up when they run, so one replaced
    // after construction takes effect from the next command on.
    openFileChooser = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QString(),
                                            tr("Fichiers Texte (*.txt);;Tous fichiers (*)"));
    };
    saveFileChooser = [this](const QString &current) {
        return QFileDialog::getSaveFileName(this, QString(), current, tr("Fichiers Texte (*.txt);;Tous fichiers (*)"));
    };
    warning = [this](const QString &text) { QMessageBox::warning(this, windowTitle(), text); };
    printer = [this](const QStringList &lines, const QFont &font) {
        QPrinter device;
        QPrintDialog dialog(&device, this);
        // A cancelled dialog counts as success, because Print1Click shows an error for false; only
        // a failed printLines gives that.
        if (dialog.exec() != QDialog::Accepted)
            return true;
        return ReportText::printLines(&device, lines, font);
    };
    Memo1->setFocus();
}

// Creates a menu entry and names it so that action() can find it. The entry is added to the dialog
// too, which ties its shortcut to the window itself as well as to the menu. An empty key leaves
// the entry without a shortcut.
QAction *TReportInfoForm::addCommand(QMenu *menu, const char *name, const QString &text, const QKeySequence &key)
{
    QAction *a = menu->addAction(text);
    a->setObjectName(QLatin1String(name));
    if (!key.isEmpty())
        a->setShortcut(key);
    addAction(a);
    return a;
}

// Searches all the children of the dialog, at any depth, because the entries belong to their
// menus. An unknown name gives null, which the caller must check.
QAction *TReportInfoForm::action(const QString &objectName) const
{
    return findChild<QAction *>(objectName);
}

// Replaces the whole text. A string that itself contains a line break comes back from lines() as
// two entries.
void TReportInfoForm::setLines(const QStringList &lines)
{
    Memo1->setPlainText(lines.join(u'\n'));
}

// Walks the paragraphs of the document, so a line that word wrap shows on several rows is still
// one entry.
QStringList TReportInfoForm::lines() const
{
    QStringList result;
    for (QTextBlock block = Memo1->document()->begin(); block.isValid(); block = block.next())
        result.append(block.text());
    // An empty document still has one empty block. Without this test an empty memo would give a
    // list of one empty string instead of an empty list. A text of two empty lines keeps both
    // entries.
    if (result.size() == 1 && result.first().isEmpty())
        result.clear();
    return result;
}

void TReportInfoForm::showError(const QString &text)
{
    QMessageBox::critical(this, windowTitle(), text);
}

// The file is read into a local list first, so a failure leaves the text, CurrentFileName and the
// caption as they were. The error is shown here; callers need not show it again.
bool TReportInfoForm::Open(const QString &fileName)
{
    QStringList lines;
    QString error;
    if (!ReportText::readLines(fileName, &lines, &error)) {
        showError(fileName + QStringLiteral(": ") + error);
        return false;
    }
    CurrentFileName = fileName;
    setLines(lines);
    Memo1->moveCursor(QTextCursor::Start);
    setWindowTitle(QFileInfo(fileName).fileName());
    // The text now equals the file, so it counts as unmodified until the next edit.
    Memo1->document()->setModified(false);
    return true;
}

void TReportInfoForm::Nouveau1Click()
{
    // A new text has no file: a later save asks for one.
    Memo1->clear();
    CurrentFileName.clear();
    setWindowTitle(tr("Sans nom"));
}

// The result of Open is not needed, as Open reports its own failure.
void TReportInfoForm::Open1Click()
{
    const QString fileName = openFileChooser();
    if (!fileName.isEmpty())
        Open(fileName);
}

// Saves to CurrentFileName, which the caller must have set. The modified flag is cleared only once
// the save has succeeded, and a failure is shown here, so Save1Click and SaveAs1Click can ignore
// the result.
bool TReportInfoForm::writeCurrent()
{
    QString error;
    if (!ReportText::saveLines(CurrentFileName, lines(), &error)) {
        showError(CurrentFileName + QStringLiteral(": ") + error);
        return false;
    }
    Memo1->document()->setModified(false);
    return true;
}

void TReportInfoForm::Save1Click()
{
    // This test comes first because the read-only check below needs a name.
    if (CurrentFileName.isEmpty()) {
        SaveAs1Click();
        return;
    }
    // A read-only file is not written: after the warning the user picks another name, with the
    // current one as the proposal.
    if (ReportText::isFileReadOnly(CurrentFileName)) {
        warning(QFileInfo(CurrentFileName).fileName() + u' ' + tr("est en lecture seule"));
        SaveAs1Click();
        return;
    }
    writeCurrent();
}

void TReportInfoForm::SaveAs1Click()
{
    // A read-only choice brings the dialog back until the user picks a writable file or cancels.
    for (;;) {
        // Proposes the current name, which is empty for a new text. After a read-only choice it is
        // still the former name, because CurrentFileName changes only once a choice is accepted.
        const QString fileName = saveFileChooser(CurrentFileName);
        if (fileName.isEmpty())
            return;
        if (ReportText::isFileReadOnly(fileName)) {
            warning(QFileInfo(fileName).fileName() + u' ' + tr("est en lecture seule"));
            continue;
        }
        // The name must be set before writeCurrent, which takes its target from it. If the write
        // then fails, the new name and caption stay, and the next Save1Click tries the same file
        // again.
        CurrentFileName = fileName;
        setWindowTitle(QFileInfo(fileName).fileName());
        writeCurrent();
        return;
    }
}

// Passes the font of the memo along, so the print follows the choice made in SetFont. False means
// that printing failed, not that the user cancelled.
void TReportInfoForm::Print1Click()
{
    if (!printer(lines(), Memo1->font()))
        showError(tr("L'impression ne peut pas commencer"));
}

void TReportInfoForm::PrintSetup1Click()
{
    QPrinter device;
    QPageSetupDialog dialog(&device, this);
    dialog.exec();
}

void TReportInfoForm::SetFont()
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, Memo1->font(), this);
    // On Cancel ok is false and the memo keeps its font.
    if (ok)
        Memo1->setFont(font);
    setMemoMargins();
}

// Sets the alignment for the whole document, not for the selection: it goes into the default text
// option, which all paragraphs share.
void TReportInfoForm::align(Qt::Alignment alignment, QAction *checked)
{
    for (QAction *a : {m_left, m_right, m_centre})
        a->setChecked(a == checked);
    // The present option is taken and changed in one point, so its other settings, such as the tab
    // stops, are kept.
    QTextOption option = Memo1->document()->defaultTextOption();
    option.setAlignment(alignment);
    Memo1->document()->setDefaultTextOption(option);
}

// Toggles from the mode the memo is really in, not from the check mark, and then sets the mark to
// match. From NoWrap, wrap is true: the text folds at the width of the widget, the horizontal bar
// goes and the entry is checked.
void TReportInfoForm::SetWordWrap()
{
    const bool wrap = Memo1->lineWrapMode() == QPlainTextEdit::NoWrap;
    Memo1->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    // Folded lines fit the width of the view, so the horizontal bar has nothing to scroll.
    Memo1->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    m_wordWrap->setChecked(wrap);
    setMemoMargins();
}

void TReportInfoForm::setMemoMargins()
{
    // A margin of a few pixels between the frame and the text.
    Memo1->document()->setDocumentMargin(3);
}

void TReportInfoForm::showEvent(QShowEvent *event)
{
    // The window opens with word wrap off, both scroll bars and the entry unchecked.
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // SetWordWrap is a toggle, so the mode is put to WidgetWidth just before to make it land on
    // NoWrap. This happens at each show event, so a wrap chosen earlier does not last through
    // hiding and showing the window.
    SetWordWrap();
    // Centres the window in the part of the screen that panels leave free. With a free area of
    // 1920 by 1040 at the origin and a window of 463 by 400, the centres are (959, 519) and (231,
    // 199), so it moves to (728, 320).
    if (QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}
