/*
 * Puts a file operation's questions and its progress on screen: a confirmation before a delete, a
 * prompt for a file already present, and a progress dialog for work that lasts. The operation
 * calls in through confirmDelete, askConflict and progress, and a false or Cancel answer goes back
 * to it as the return value. The two questions are modal and block until answered, while progress
 * returns at once and pumps events so that its Cancel button works. The clock starts with the
 * object, and finished or the destructor takes the progress dialog away.
 */
#include "fileops/widgets/fileopdialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace FileOps
{
namespace
{

QString describe(const QString &path)
{
    const QFileInfo info(path);
    const QLocale locale;
    // A free function has no tr() of its own, so the context is spelled out to keep the text with
    // the dialog's other translations.
    return QCoreApplication::translate("FileOps::ConflictDialog", "%1, modifié le %2")
        .arg(locale.formattedDataSize(info.size()), locale.toString(info.lastModified(), QLocale::ShortFormat));
}

/** The ordinary pointer while the user reads a question, the hourglass back afterwards. */
class PointerWhileAsking
{
public:
    // Override cursors form a stack. The arrow is pushed only when an override is already in
    // force, and the destructor pops only in that case, so the hourglass underneath comes back.
    PointerWhileAsking() : m_waiting(QGuiApplication::overrideCursor() != nullptr)
    {
        if (m_waiting)
            QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~PointerWhileAsking()
    {
        if (m_waiting)
            QGuiApplication::restoreOverrideCursor();
    }
    // A copy would pop the cursor stack a second time.
    PointerWhileAsking(const PointerWhileAsking &) = delete;
    PointerWhileAsking &operator=(const PointerWhileAsking &) = delete;

private:
    bool m_waiting;
};

} // namespace

ConflictDialog::ConflictDialog(const QString &source, const QString &destination, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ConflictDialog"));
    setWindowTitle(tr("Fichier déjà présent"));
    auto *layout = new QVBoxLayout(this);
    // Both values go in through one arg() call, so a folder whose name contains "%2" is not itself
    // expanded.
    auto *question = new QLabel(tr("Le dossier « %1 » contient déjà un fichier nommé « %2 ».")
                                    .arg(QFileInfo(destination).absolutePath(), QFileInfo(destination).fileName()),
                                this);
    question->setWordWrap(true);
    layout->addWidget(question);
    auto *details = new QLabel(
        tr("Fichier présent : %1\nFichier apporté : %2").arg(describe(destination), describe(source)), this);
    details->setObjectName(QStringLiteral("ConflictDetails"));
    layout->addWidget(details);
    m_forAll = new QCheckBox(tr("Faire de même pour les fichiers suivants"), this);
    m_forAll->setObjectName(QStringLiteral("ConflictForAll"));
    layout->addWidget(m_forAll);
    auto *buttons = new QDialogButtonBox(this);
    // The roles only place the buttons: the box's accepted and rejected signals are not connected,
    // and a click goes through answer() with the choice of its row.
    const struct {
        const char *name;
        QString text;
        ConflictChoice choice;
        QDialogButtonBox::ButtonRole role;
    } answers[] = {
        {"ConflictReplace", tr("Remplacer"), ConflictChoice::Replace, QDialogButtonBox::AcceptRole},
        {"ConflictKeepBoth", tr("Garder les deux"), ConflictChoice::KeepBoth, QDialogButtonBox::AcceptRole},
        {"ConflictSkip", tr("Ignorer"), ConflictChoice::Skip, QDialogButtonBox::AcceptRole},
        {"ConflictCancel", tr("Annuler"), ConflictChoice::Cancel, QDialogButtonBox::RejectRole},
    };
    for (const auto &a : answers) {
        QPushButton *button = buttons->addButton(a.text, a.role);
        button->setObjectName(QString::fromLatin1(a.name));
        const ConflictChoice choice = a.choice;
        connect(button, &QPushButton::clicked, this, [this, choice] { answer(choice); });
        // Enter then picks Skip, not an answer that replaces the file.
        if (choice == ConflictChoice::Skip)
            button->setDefault(true);
    }
    layout->addWidget(buttons);
}

bool ConflictDialog::forAll() const
{
    return m_forAll->isChecked();
}

void ConflictDialog::answer(ConflictChoice choice)
{
    // Stored before the dialog closes, because exec() returns to a caller that reads choice().
    // Closing with Escape bypasses this method and leaves the initial value, Cancel.
    m_choice = choice;
    if (choice == ConflictChoice::Cancel)
        reject();
    else
        accept();
}

FileOperationDialogs::FileOperationDialogs(FileOperationKind kind, QWidget *parent) : m_kind(kind), m_parent(parent)
{
    // Time the user spends on a question counts too, so the progress dialog may appear at the
    // first progress call after a slow answer.
    m_clock.start();
}

FileOperationDialogs::~FileOperationDialogs()
{
    finished();
}

QString FileOperationDialogs::deleteQuestion(const QStringList &files, bool permanent)
{
    // value(0) gives an empty string for an empty list, where at(0) would assert. An empty list
    // then takes the plural wording with 0.
    const QString name = QFileInfo(files.value(0)).fileName();
    if (permanent) {
        return files.size() == 1
            ? tr("Supprimer définitivement « %1 » ? Cette suppression ne peut pas être annulée.").arg(name)
            : tr("Supprimer définitivement ces %1 fichiers ? Cette suppression ne peut pas être annulée.")
                  .arg(files.size());
    }
    return files.size() == 1 ? tr("Mettre « %1 » à la corbeille ?").arg(name)
                             : tr("Mettre ces %1 fichiers à la corbeille ?").arg(files.size());
}

bool FileOperationDialogs::confirmDelete(const QStringList &files, bool permanent)
{
    if (confirmHook)
        return confirmHook(files, permanent);
    const PointerWhileAsking pointer;
    QMessageBox box(permanent ? QMessageBox::Warning : QMessageBox::Question,
                    permanent ? tr("Supprimer définitivement") : tr("Mettre à la corbeille"),
                    deleteQuestion(files, permanent), QMessageBox::Yes | QMessageBox::No, m_parent);
    box.setObjectName(QStringLiteral("ConfirmDelete"));
    // Enter confirms a move to the trash but declines a permanent delete.
    box.setDefaultButton(permanent ? QMessageBox::No : QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

// On the dialog path forAll must not be null, as it is written unconditionally. Cancel clears it
// even if the box was ticked, so a cancelled prompt is not repeated as an answer for later files.
ConflictChoice FileOperationDialogs::askConflict(const QString &source, const QString &destination, bool *forAll)
{
    if (conflictHook)
        return conflictHook(source, destination, forAll);
    const PointerWhileAsking pointer;
    ConflictDialog dialog(source, destination, m_parent);
    dialog.exec();
    *forAll = dialog.forAll() && dialog.choice() != ConflictChoice::Cancel;
    return dialog.choice();
}

bool FileOperationDialogs::progress(const FileOperationProgress &progress)
{
    // Unlike the other two hooks this one does not replace the dialog: a true answer carries on to
    // the code below.
    if (progressHook && !progressHook(progress))
        return false;
    // A delete gets no progress dialog, however long it lasts. For a copy or a move the dialog is
    // made once, at the first call after the delay.
    if (!m_dialog && m_kind != FileOperationKind::Delete && m_clock.elapsed() >= ProgressDelay) {
        m_dialog = new QProgressDialog(m_parent);
        m_dialog->setObjectName(QStringLiteral("FileOperationProgress"));
        m_dialog->setWindowTitle(m_kind == FileOperationKind::Copy ? tr("Copie") : tr("Déplacement"));
        m_dialog->setCancelButtonText(tr("Annuler"));
        m_dialog->setWindowModality(Qt::WindowModal);
        // The delay has already been waited out on m_clock, so the dialog must not add its own.
        m_dialog->setMinimumDuration(0);
        // The value can reach 1000 while calls still come in. Without these two settings the
        // dialog would reset and hide itself there; it has to stay until finished().
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        m_dialog->setRange(0, 1000);
        m_dialog->setMinimumWidth(420);
        m_dialog->show();
    }
    if (m_dialog) {
        const QString verb = m_kind == FileOperationKind::Copy ? tr("Copie de « %1 » (%2 sur %3)")
                                                               : tr("Déplacement de « %1 » (%2 sur %3)");
        m_dialog->setLabelText(
            verb.arg(QFileInfo(progress.currentFile).fileName()).arg(progress.fileIndex + 1).arg(progress.fileCount));
        // Thousandths, so byte counts beyond the range of int still fit the bar: 3 MB of 12 MB
        // gives 250. With no byte total the file index is used, file index 1 of 4 also giving 250,
        // and qMax avoids a division by zero.
        const qint64 done = progress.bytesTotal > 0 ? progress.bytesDone * 1000 / progress.bytesTotal
                                                    : qint64(progress.fileIndex) * 1000 / qMax(1, progress.fileCount);
        m_dialog->setValue(int(done));
        // Lets a click on Cancel be delivered before wasCanceled() is read.
        QCoreApplication::processEvents();
        if (m_dialog->wasCanceled())
            return false;
    }
    return true;
}

// May be called more than once: the pointer is cleared, so the destructor's call after an explicit
// one does nothing. The dialog is hidden at once but deleted later, from the event loop, as its
// own events may still be in progress.
void FileOperationDialogs::finished()
{
    if (m_dialog) {
        m_dialog->hide();
        m_dialog->deleteLater();
        m_dialog = nullptr;
    }
}

} // namespace FileOps
