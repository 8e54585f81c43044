// A test function that never ends: the first row passes, the second waits
// for a lock its own thread holds. Qt Test's watchdog must stop it and say
// which function hung.
#include <QTest>

#include <mutex>

class DeadlockProbe : public QObject
{
    Q_OBJECT

private slots:
    void hangs_data()
    {
        QTest::addColumn<bool>("hang");
        QTest::newRow("returns") << false;
        QTest::newRow("deadlocks") << true;
    }

    void hangs()
    {
        QFETCH(bool, hang);
        std::mutex mutex;
        mutex.lock();
        if (hang)
            mutex.lock();
        mutex.unlock();
    }
};

QTEST_GUILESS_MAIN(DeadlockProbe)
#include "deadlockprobe.moc"
