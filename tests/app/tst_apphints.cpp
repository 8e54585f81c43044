#include "app/apphints.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QToolTip>

// The program's hints: their colour, their pauses, and that a control's
// hint is still shown once the program takes the showing over.
class TestAppHints : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AppHints::install(*qApp); }

    void colourAndPauses()
    {
        QCOMPARE(QToolTip::palette().color(QPalette::ToolTipBase), QColor(Qt::yellow));
        QCOMPARE(QToolTip::palette().color(QPalette::ToolTipText), QColor(Qt::black));
        QCOMPARE(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 400);
    }

    void controlHintShown()
    {
        QPushButton button(QStringLiteral("Rafraîchir"));
        button.setToolTip(QStringLiteral("Rafraîchir les vignettes"));
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        QHelpEvent event(QEvent::ToolTip, QPoint(5, 5), button.mapToGlobal(QPoint(5, 5)));
        QVERIFY(QApplication::sendEvent(&button, &event));
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QStringLiteral("Rafraîchir les vignettes"));
        QToolTip::hideText();

        // A control without a hint of its own is left to Qt (nothing shown).
        QPushButton plain(QStringLiteral("OK"));
        plain.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plain));
        QHelpEvent none(QEvent::ToolTip, QPoint(5, 5), plain.mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(&plain, &none);
        QVERIFY(QToolTip::text().isEmpty());
    }
};

QTEST_MAIN(TestAppHints)
#include "tst_apphints.moc"
