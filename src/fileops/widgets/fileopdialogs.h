#pragma once

#include "fileops/fileoperation.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QCheckBox;
class QLabel;
#include <QProgressDialog>

namespace FileOps
{

/**
 * Asks what to do with a file that is already at the destination: both
 * files named with their sizes and dates, the four answers as buttons and
 * a box to give the same answer to the next conflicts.
 */
class ConflictDialog : public QDialog
{
    Q_OBJECT
public:
    ConflictDialog(const QString &source, const QString &destination, QWidget *parent = nullptr);

    ConflictChoice choice() const { return m_choice; }
    bool forAll() const;

private:
    void answer(ConflictChoice choice);

    ConflictChoice m_choice = ConflictChoice::Cancel;
    QCheckBox *m_forAll = nullptr;
};

/**
 * The window's side of a file operation: the confirmation before a delete,
 * the conflict prompt, and a progress dialog with Cancel that shows up
 * when the work lasts more than half a second. Tests answer through the
 * hooks instead of the dialogs.
 */
class FileOperationDialogs : public FileOperationHost
{
    Q_DECLARE_TR_FUNCTIONS(FileOperationDialogs)
public:
    FileOperationDialogs(FileOperationKind kind, QWidget *parent);
    ~FileOperationDialogs() override;

    bool confirmDelete(const QStringList &files, bool permanent) override;
    ConflictChoice askConflict(const QString &source, const QString &destination, bool *forAll) override;
    bool progress(const FileOperationProgress &progress) override;
    void finished() override;

    /** The question of the confirmation. */
    static QString deleteQuestion(const QStringList &files, bool permanent);

    /** Answers the confirmation in place of the message box. */
    std::function<bool(const QStringList &files, bool permanent)> confirmHook;
    /** Answers a conflict in place of the dialog. */
    std::function<ConflictChoice(const QString &source, const QString &destination, bool *forAll)> conflictHook;
    /** Sees each progress call (a test may cancel from it); false cancels. */
    std::function<bool(const FileOperationProgress &progress)> progressHook;

    /** How long the work lasts before the progress dialog shows. */
    static constexpr int ProgressDelay = 500;
    /** The dialog while it is shown (tests look at it); null otherwise. */
    QProgressDialog *progressDialog() const { return m_dialog; }

private:
    FileOperationKind m_kind;
    QPointer<QWidget> m_parent;
    QPointer<QProgressDialog> m_dialog;
    QElapsedTimer m_clock;
};

} // namespace FileOps
