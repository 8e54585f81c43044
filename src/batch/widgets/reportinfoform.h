#pragma once

#include <QDialog>

#include <functional>

class QAction;
class QPlainTextEdit;
class QToolBar;

/**
 * The report window: a plain text with a menu and a tool bar to start a
 * new text, open and save text files (the previous content kept as ".BAK"),
 * print, edit through the clipboard, and change the font, the alignment and
 * the word wrap. The batch conversion shows its error list in it.
 */
class TReportInfoForm : public QDialog
{
    Q_OBJECT

public:
    explicit TReportInfoForm(QWidget *parent = nullptr);

    QPlainTextEdit *Memo1 = nullptr;
    QString CurrentFileName;

    /** Loads a text file: its name becomes the current one and the caption. */
    bool Open(const QString &fileName);
    void setLines(const QStringList &lines);
    QStringList lines() const;

    // The dialogs the commands ask, replaced by tests: an empty answer is Cancel.
    std::function<QString()> openFileChooser;
    std::function<QString(const QString &current)> saveFileChooser;
    std::function<void(const QString &text)> warning;
    /** Prints the text; by default through the print dialog. */
    std::function<bool(const QStringList &lines, const QFont &font)> printer;

    QAction *action(const QString &objectName) const;

public slots:
    void Nouveau1Click();
    void Open1Click();
    void Save1Click();
    void SaveAs1Click();
    void Print1Click();
    void PrintSetup1Click();
    void SetFont();
    void SetWordWrap();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QAction *addCommand(QMenu *menu, const char *name, const QString &text, const QKeySequence &key = {});
    void align(Qt::Alignment alignment, QAction *checked);
    void setMemoMargins();
    bool writeCurrent();
    void showError(const QString &text);

    QToolBar *m_speedBar = nullptr;
    QAction *m_left = nullptr;
    QAction *m_right = nullptr;
    QAction *m_centre = nullptr;
    QAction *m_wordWrap = nullptr;
};
