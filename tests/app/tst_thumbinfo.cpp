/*
 * Proves at build time that app/thumbinfo.h compiles when included first.
 */
#include "app/thumbinfo.h"

#include <QTest>

class TestThumbinfo : public QObject
{
    Q_OBJECT
};

QTEST_MAIN(TestThumbinfo)
#include "tst_thumbinfo.moc"
