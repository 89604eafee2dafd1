// The delay measurement, record by record, and the delay axis it asks for.
#include "toolwindowfixtures.h"

#include <messagedelaymeasurement.h>

#include <QtTest>

using fixtures::tod;
using fixtures::utc;

// Feeds single records to the measurement and checks its counts, figures and log lines. The delay
// is the packet time minus the record's time of day. It is accepted from 0 up to and including the
// maximum, and an accepted delay above the warning limit is logged but still sampled.
class TestMessageDelayMeasurement : public QObject
{
    Q_OBJECT

private slots:
    void workedExample();
    void bounds_data();
    void bounds();
    void skippedWithoutLine_data();
    void skippedWithoutLine();
    void axis_data();
    void axis();
    void resetKeepsNothing();
};

namespace {

// The callback holds this, so the struct must stay where it was built. The log is declared first
// and therefore exists before the measurement that writes to it and outlives it.
struct Measured
{
    QStringList log;
    MessageDelayMeasurement measurement{[this](const QString& line) { log << line; }};
};

} // namespace

void TestMessageDelayMeasurement::workedExample()
{
    Measured m;
    m.measurement.configure(200, 10000);
    m.measurement.reset();
    // Time of Day 0x465006 = 10:00:00.046 (6 * 1000 / 128 = 46 ms).
    const QByteArray record = fixtures::timeOfDayOnly(0x465006);
    // The delays are 200, 201, 10001 and -1 ms: accepted in silence at the limit, accepted with a
    // warning, over the maximum, and negative.
    for (const char* rx : {"10:00:00.246", "10:00:00.247", "10:00:10.047", "10:00:00.045"})
        m.measurement.measure(fixtures::recordRef(record, utc(QStringLiteral("2024-01-01 ") + rx)));
    QCOMPARE(m.log, QStringList({
        "Delay warning: Tx 10:00:00.046 Rx 10:00:00.247 Delay 201 msec",
        "Delay discard: Tx 10:00:00.046 Rx 10:00:10.047 Delay 10001 msec",
        "Delay discard: Tx 10:00:00.046 Rx 10:00:00.045 Delay -1 msec",
    }));
    // Only the first two count, so the average is (200 + 201) / 2 and the discarded delays leave
    // the extremes alone.
    QCOMPARE(m.measurement.sampledCount(), 2u);
    QCOMPARE(m.measurement.warningCount(), 1u);
    QCOMPARE(m.measurement.minDelay(), 200.0);
    QCOMPARE(m.measurement.maxDelay(), 201.0);
    QCOMPARE(m.measurement.averageDelay(), 200.5);
    QCOMPARE(m.measurement.delays(), QVector<double>({200, 201}));
    // The sending times run parallel to the delays, so index 1 belongs to the 201 ms delay.
    QCOMPARE(m.measurement.txTimes().value(1), utc("2024-01-01 10:00:00.046"));
}

void TestMessageDelayMeasurement::bounds_data()
{
    QTest::addColumn<int>("maxAllowed");
    QTest::addColumn<QStringList>("received");
    QTest::addColumn<int>("sampled");
    QTest::addColumn<int>("warnings");
    QTest::addColumn<double>("average");
    // Time of Day 10:00:00.000 throughout.
    QTest::newRow("100 200 600") << 10000 << QStringList({"10:00:00.100", "10:00:00.200", "10:00:00.600"})
                                 << 3 << 1 << 300.0;
    // 10000 ms is still accepted and warns, 0 ms is accepted too, and their average is 5000.
    QTest::newRow("exactly the maximum, and 0") << 10000 << QStringList({"10:00:10.000", "10:00:00.000"})
                                                << 2 << 1 << 5000.0;
    // Only a delay of exactly 0 passes, and 1 ms is discarded. The average of 0 differs from the
    // -1 that stands for no samples.
    QTest::newRow("maximum 0") << 0 << QStringList({"10:00:00.000", "10:00:00.001"}) << 1 << 0 << 0.0;
    // 23:59:59.875 placed on the packet's date lies a day after 00:00:00.125.
    QTest::newRow("midnight") << 10000 << QStringList() << 0 << 0 << -1.0;
}

void TestMessageDelayMeasurement::bounds()
{
    QFETCH(int, maxAllowed);
    QFETCH(QStringList, received);
    QFETCH(int, sampled);
    QFETCH(int, warnings);
    QFETCH(double, average);
    Measured m;
    // The warning limit stays at 200 ms, and the rows vary only the maximum.
    m.measurement.configure(200, maxAllowed);
    m.measurement.reset();
    for (const QString& rx : received)
        m.measurement.measure(fixtures::recordRef(fixtures::timeOfDayOnly(tod(10, 0, 0, 0)),
                                                  utc(QStringLiteral("2024-01-01 ") + rx)));
    // The empty list marks the midnight row, which needs another time of day and date. The
    // measurement keeps the packet's date instead of choosing the nearest day as messageTime()
    // does, so the pair is not taken as a delay of 250 ms.
    if (received.isEmpty()) {
        m.measurement.measure(fixtures::recordRef(fixtures::timeOfDayOnly(tod(23, 59, 59, 875)),
                                                  utc("2024-01-02 00:00:00.125")));
        // -86399750 ms in the general format with 6 significant digits.
        QCOMPARE(m.log, QStringList({"Delay discard: Tx 23:59:59.875 Rx 00:00:00.125 Delay -8.63998e+07 msec"}));
    }
    QCOMPARE(int(m.measurement.sampledCount()), sampled);
    QCOMPARE(int(m.measurement.warningCount()), warnings);
    QCOMPARE(m.measurement.averageDelay(), average);
}

void TestMessageDelayMeasurement::skippedWithoutLine_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QDateTime>("rx");
    const QDateTime rx = utc("2024-01-01 10:00:00.100");
    QTest::newRow("invalid packet time") << fixtures::timeOfDayOnly(tod(10, 0, 0, 0)) << QDateTime();
    // 0xA8C000 is 86400 * 128, exactly 24 hours and so the first value that is no clock time.
    QTest::newRow("damaged time of day") << fixtures::timeOfDayOnly(0xA8C000) << rx;
    QTest::newRow("no time of day") << fixtures::sectorWithoutTime(0x20) << rx;
    QTest::newRow("CAT048") << fixtures::cat048Plot() << rx;
}

// Such a record must leave no trace: no line, no sample, and a minimum still at the -1 that means
// nothing was accepted.
void TestMessageDelayMeasurement::skippedWithoutLine()
{
    QFETCH(QByteArray, record);
    QFETCH(QDateTime, rx);
    Measured m;
    m.measurement.reset();
    m.measurement.measure(fixtures::recordRef(record, rx));
    QVERIFY(m.log.isEmpty());
    QCOMPARE(m.measurement.sampledCount(), 0u);
    QCOMPARE(m.measurement.minDelay(), -1.0);
}

void TestMessageDelayMeasurement::axis_data()
{
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("ticks");
    // max(delay / 1000 + 1, 5), at most 20; a delay stays below one day.
    QTest::newRow("201") << 201 << 5;
    // 4999 / 1000 + 1 is 5 in whole numbers and 5000 gives 6, so this row and the next sit on
    // either side of the first step above the lower bound.
    QTest::newRow("4999") << 4999 << 5;
    QTest::newRow("5000") << 5000 << 6;
    QTest::newRow("6000") << 6000 << 7;
    QTest::newRow("86399000") << 86399000 << 20;
}

void TestMessageDelayMeasurement::axis()
{
    QFETCH(int, delay);
    QFETCH(int, ticks);
    Measured m;
    // Both limits lie beyond the 86400000 ms of a day, so the delay of each row is accepted
    // without a warning.
    m.measurement.configure(200000000, 200000000);
    m.measurement.reset();
    QCOMPARE(m.measurement.axisMaximum(), 1.0);  // nothing accepted: 0 to 1
    QCOMPARE(m.measurement.axisTickCount(), 5);
    // With a time of day of 0 the packet's offset from midnight is the delay itself. The longest,
    // 86399000 ms, is 23:59:59 on the same date; a later date would move the sending time along
    // with it.
    const QDateTime tx = utc("2024-01-01 00:00:00.000");
    m.measurement.measure(fixtures::recordRef(fixtures::timeOfDayOnly(0), tx.addMSecs(delay)));
    QCOMPARE(m.measurement.axisMaximum(), double(delay));
    QCOMPARE(m.measurement.axisTickCount(), ticks);
}

// Had the 300 ms delay survived the second reset, there would be two samples with an average of
// 200 and a maximum of 300.
void TestMessageDelayMeasurement::resetKeepsNothing()
{
    Measured m;
    m.measurement.reset();
    m.measurement.measure(fixtures::recordRef(fixtures::timeOfDayOnly(tod(10, 0, 0, 0)), utc("2024-01-01 10:00:00.300")));
    m.measurement.reset();
    m.measurement.measure(fixtures::recordRef(fixtures::timeOfDayOnly(tod(10, 0, 0, 0)), utc("2024-01-01 10:00:00.100")));
    QCOMPARE(m.measurement.sampledCount(), 1u);
    QCOMPARE(m.measurement.warningCount(), 0u);
    QCOMPARE(m.measurement.averageDelay(), 100.0);
    QCOMPARE(m.measurement.maxDelay(), 100.0);
    QCOMPARE(m.measurement.delays().size(), 1);
}

// The measurement opens no window, so a core application without a display platform is enough.
QTEST_GUILESS_MAIN(TestMessageDelayMeasurement)
#include "tst_messagedelaymeasurement.moc"
