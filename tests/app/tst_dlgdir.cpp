/*
 * Compiles app/dlgdir.h into a test program without test slots.
 */
#include "app/dlgdir.h"

#include <QTest>

class TestDlgdir : public QObject
{
    Q_OBJECT
};

QTEST_MAIN(TestDlgdir)
#include "tst_dlgdir.moc"
