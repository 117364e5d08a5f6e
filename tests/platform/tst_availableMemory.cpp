// Growths ask the kernel whether their memory is there; small ones need not,
// but a machine the tests pretend answers for every size.

#include "platform/availableMemory.h"

#include <QtTest>

#include <limits>

class AvailableMemoryTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { setAvailableMemoryOverride(std::nullopt); }

    // The summary has no size: read as a file that seems empty it gave no
    // figure, and every growth passed unasked.
    void kernelSummaryIsRead()
    {
        const quint64 available = availableMemoryBytes();
        QVERIFY(available > 0);
        QVERIFY(available < std::numeric_limits<quint64>::max());
        QVERIFY(!memoryAvailableFor(std::numeric_limits<quint64>::max()));
        QVERIFY(memoryAvailableFor(4096));
    }

    void pretendedMachineAnswersForEverySize()
    {
        setAvailableMemoryOverride(5000);
        QCOMPARE(availableMemoryBytes(), quint64(5000));
        QVERIFY(memoryAvailableFor(5000));
        QVERIFY(!memoryAvailableFor(5001));
    }
};

QTEST_GUILESS_MAIN(AvailableMemoryTest)
#include "tst_availableMemory.moc"
