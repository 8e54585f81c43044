#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QWidget;

/**
 * The splash window shown while the program starts, and the about box (a
 * new instance each time, with its credits panel shown). Borderless and
 * centred; a click on its background or any key closes it; the e-mail and web
 * labels open the mail client and the browser.
 */
class TPictavoSplashForm : public QDialog
{
    Q_OBJECT
public:
    explicit TPictavoSplashForm(QWidget *parent = nullptr);

    /// The maker's addresses, shown by the labels and opened by their clicks.
    static QString makerEmail();
    static QString makerUrl();
    /** The program's licence and every library it links, with theirs. */
    static QString creditsText();
    static QString noticeText();

    /// Start-up form: 224 pixels high, credits hidden. About box: 344 pixels
    /// high, credits shown.
    void setCreditsShown(bool shown);

    QLabel *LabelName = nullptr;
    QLabel *LabelName2 = nullptr;
    QLabel *LabelEmail = nullptr;
    QLabel *LabelUrl = nullptr;
    QLabel *LabelNotice = nullptr;
    QWidget *PanelCredits = nullptr;
    QPlainTextEdit *MemoCredits = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void LabelEmailClick();
    void LabelUrlClick();
    void openWithBusyCursor(QLabel *label, const QUrl &url);
    void retranslateUi();

    QLabel *m_version = nullptr;
    QLabel *m_lastVersion = nullptr;
    QLabel *m_urlCaption = nullptr;
    QLabel *m_emailCaption = nullptr;
};
