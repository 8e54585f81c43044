/*
 * Builds a Qt test program whose class declares no test functions.
 */
#include "app/viewscreen.h"

#include <QTest>

class TestViewscreen : public QObject
{
    Q_OBJECT
};

QTEST_MAIN(TestViewscreen)
#include "tst_viewscreen.moc"
