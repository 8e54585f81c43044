/*
 * Compiles the catalogue view's header into a test without test slots.
 */
#include "app/catalogueview.h"

#include <QTest>

class TestCatalogueview : public QObject
{
    Q_OBJECT
};

QTEST_MAIN(TestCatalogueview)
#include "tst_catalogueview.moc"
