#include "ui/longoperation.h"

#include <QTest>

#include <optional>

// The rules of the window's long operations, without a window: which one
// may start beside another, what an operation puts back when it ends, and
// when a close asked meanwhile happens.
class TestLongOperation : public QObject
{
    Q_OBJECT

private slots:
    void secondOperation_data()
    {
        QTest::addColumn<int>("running");
        QTest::addColumn<int>("asked");
        QTest::addColumn<bool>("starts");
        using O = LongOperations;
        QTest::newRow("scan beside a scan") << int(O::BatchUpdate) << int(O::BatchUpdate) << false;
        QTest::newRow("search beside a scan") << int(O::BatchUpdate) << int(O::Searching) << false;
        QTest::newRow("scan while a folder opens") << int(O::Working) << int(O::BatchUpdate) << false;
        QTest::newRow("scan during a search") << int(O::Searching) << int(O::BatchUpdate) << false;
        QTest::newRow("a folder while one opens") << int(O::Working) << int(O::Working) << false;
        QTest::newRow("a scan's folder") << int(O::BatchUpdate) << int(O::Working) << true;
        QTest::newRow("a search's folder") << int(O::Searching) << int(O::Working) << true;
        QTest::newRow("tree rebuilt while a folder opens") << int(O::Working) << int(O::Busy) << true;
        QTest::newRow("a folder while the tree is rebuilt") << int(O::Busy) << int(O::Working) << true;
        QTest::newRow("file operation (both flags) beside a scan")
            << int(O::BatchUpdate) << int(O::Working | O::BatchUpdate) << false;
    }

    void secondOperation()
    {
        QFETCH(int, running);
        QFETCH(int, asked);
        QFETCH(bool, starts);
        LongOperations operations;
        int changes = 0;
        operations.flagsChanged = [&changes] { ++changes; };
        const LongOperation first(operations, LongOperations::Flags(running));
        QVERIFY(first.started());
        {
            const LongOperation second(operations, LongOperations::Flags(asked));
            QCOMPARE(second.started(), starts);
            QCOMPARE(operations.flags(),
                     starts ? LongOperations::Flags(running | asked) : LongOperations::Flags(running));
        }
        // What the second one set is put back; a refused one changed nothing.
        QCOMPARE(operations.flags(), LongOperations::Flags(running));
        QCOMPARE(changes, starts ? 3 : 1);
    }

    // The outermost operation clears the stop requests on entry and at its
    // end; an inner one leaves them to the loop that asks them.
    void stopRequests()
    {
        LongOperations operations;
        operations.requestAbort(true, nullptr); // pressed while nothing ran
        QVERIFY(operations.keyRequest());
        std::optional<LongOperation> scan;
        scan.emplace(operations, LongOperations::BatchUpdate);
        QVERIFY(!operations.keyRequest());
        QVERIFY(!operations.skipFolder());
        operations.requestAbort(true, nullptr);
        {
            const LongOperation folder(operations, LongOperations::Working);
            QVERIFY(operations.keyRequest());
            QVERIFY(operations.skipFolder());
        }
        QVERIFY(operations.takeKeyRequest());
        QVERIFY(!operations.takeKeyRequest());
        operations.requestAbort(false, nullptr);
        scan.reset();
        QVERIFY(!operations.keyRequest());
        QVERIFY(!operations.running());
    }

    // Closing: refused while Busy, at once when idle, and otherwise put off
    // until the outermost operation has ended, once.
    void closeAsked()
    {
        LongOperations operations;
        QStringList calls;
        operations.finished = [&calls] { calls.append(QStringLiteral("finished")); };
        operations.closeRequested = [&calls] { calls.append(QStringLiteral("close")); };
        QCOMPARE(operations.requestClose(nullptr), LongOperations::CloseAnswer::Now);
        {
            const LongOperation busy(operations, LongOperations::Busy);
            QCOMPARE(operations.requestClose(nullptr), LongOperations::CloseAnswer::Refused);
        }
        QCOMPARE(calls, QStringList{"finished"});
        calls.clear();
        {
            const LongOperation scan(operations, LongOperations::BatchUpdate);
            {
                const LongOperation folder(operations, LongOperations::Working);
                QCOMPARE(operations.requestClose(nullptr), LongOperations::CloseAnswer::Deferred);
                QVERIFY(operations.keyRequest());
                QVERIFY(!operations.skipFolder());
            }
            QVERIFY(calls.isEmpty()); // the scan still runs
            QVERIFY(operations.closePending());
        }
        QCOMPARE(calls, (QStringList{"finished", "close"}));
        QVERIFY(!operations.closePending());
        {
            const LongOperation again(operations, LongOperations::Working);
        }
        QCOMPARE(calls, (QStringList{"finished", "close", "finished"}));
    }
};

QTEST_GUILESS_MAIN(TestLongOperation)
#include "tst_longoperation.moc"
