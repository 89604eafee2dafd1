// The delay measurement, record by record, and the delay axis it asks for.
#include "checkfixture.h"

#include <messagedelaymeasurement.h>

#include <QtTest>

using fixtures::tod;
using fixtures::utc;

// Each test builds its own fixture, so neither delays nor known radars carry over from one test or
// data row to the next.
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
    void severalRadars();
};

namespace {

using Measured = fixtures::CheckFixture<MessageDelayMeasurement, &MessageDelayMeasurement::measure>;

} // namespace

// One sending time against four receive times around the limits: 200 ms is accepted without a
// line, 201 ms warns, 10001 ms and -1 ms are discarded.
void TestMessageDelayMeasurement::workedExample()
{
    Measured m;
    m.check.configure(200, 10000);
    m.check.reset();
    // Time of Day 0x465006 = 10:00:00.046 (6 * 1000 / 128 = 46 ms).
    const QByteArray record = fixtures::timeOfDayOnly(0x465006);
    for (const char* rx : {"10:00:00.246", "10:00:00.247", "10:00:10.047", "10:00:00.045"})
        m.feed(record, utc(QStringLiteral("2024-01-01 ") + rx));
    QCOMPARE(m.lines(), QStringList({
        "Delay warning: Tx 10:00:00.046 Rx 10:00:00.247 Delay 201 msec",
        "Delay discard: Tx 10:00:00.046 Rx 10:00:10.047 Delay 10001 msec",
        "Delay discard: Tx 10:00:00.046 Rx 10:00:00.045 Delay -1 msec",
    }));
    // The two discarded delays count nowhere; the average is (200 + 201) / 2 = 200.5.
    QCOMPARE(m.check.total().sampled, 2u);
    QCOMPARE(m.check.total().warnings, 1u);
    QCOMPARE(m.check.total().min, 200.0);
    QCOMPARE(m.check.total().max, 201.0);
    QCOMPARE(m.check.total().average(), 200.5);
    // The only radar of the run has number 0.
    QCOMPARE(m.check.delays(0), QVector<double>({200, 201}));
    QCOMPARE(m.check.txTimes(0).value(1), utc("2024-01-01 10:00:00.046"));
}

// An empty list of receive times selects the midnight case, for which bounds() supplies both times
// itself.
void TestMessageDelayMeasurement::bounds_data()
{
    QTest::addColumn<int>("maxAllowed");
    QTest::addColumn<QStringList>("received");
    QTest::addColumn<int>("sampled");
    QTest::addColumn<int>("warnings");
    // In the first row 900 / 3 = 300, and only 600 ms warns, because 200 ms equals the threshold
    // without exceeding it.
    QTest::addColumn<double>("average");
    // Time of Day 10:00:00.000 throughout.
    QTest::newRow("100 200 600") << 10000 << QStringList({"10:00:00.100", "10:00:00.200", "10:00:00.600"})
                                 << 3 << 1 << 300.0;
    // Both ends of the accepted range count: (10000 + 0) / 2 = 5000, with a warning for the first
    // only.
    QTest::newRow("exactly the maximum, and 0") << 10000 << QStringList({"10:00:10.000", "10:00:00.000"})
                                                << 2 << 1 << 5000.0;
    // The delay of 1 ms is already over the maximum, which leaves a single sample of 0 ms.
    QTest::newRow("maximum 0") << 0 << QStringList({"10:00:00.000", "10:00:00.001"}) << 1 << 0 << 0.0;
    // Sent at 23:59:59.875, received at 00:00:00.125 of the next day: 250 ms.
    QTest::newRow("midnight") << 10000 << QStringList() << 1 << 1 << 250.0;
}

void TestMessageDelayMeasurement::bounds()
{
    QFETCH(int, maxAllowed);
    QFETCH(QStringList, received);
    QFETCH(int, sampled);
    QFETCH(int, warnings);
    QFETCH(double, average);
    Measured m;
    m.check.configure(200, maxAllowed);
    m.check.reset();
    for (const QString& rx : received)
        m.feed(fixtures::timeOfDayOnly(tod(10, 0, 0, 0)), utc(QStringLiteral("2024-01-01 ") + rx));
    // The sending time has to land on the day before the packet's date. On the same date the delay
    // would be almost a day below 0 and would be discarded.
    if (received.isEmpty()) {
        m.feed(fixtures::timeOfDayOnly(tod(23, 59, 59, 875)), utc("2024-01-02 00:00:00.125"));
        QCOMPARE(m.lines(), QStringList({"Delay warning: Tx 23:59:59.875 Rx 00:00:00.125 Delay 250 msec"}));
        QCOMPARE(m.check.txTimes(0).value(0), utc("2024-01-01 23:59:59.875"));
    }
    // The counters are unsigned and the columns int; QCOMPARE wants the same type on both sides.
    QCOMPARE(int(m.check.total().sampled), sampled);
    QCOMPARE(int(m.check.total().warnings), warnings);
    QCOMPARE(m.check.total().average(), average);
}

void TestMessageDelayMeasurement::skippedWithoutLine_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QDateTime>("rx");
    const QDateTime rx = utc("2024-01-01 10:00:00.100");
    // The record is sound here and only the receive time is invalid; the other rows share a valid
    // one.
    QTest::newRow("invalid packet time") << fixtures::timeOfDayOnly(tod(10, 0, 0, 0)) << QDateTime();
    // 0xA8C000 is 11059200, and 11059200 / 128 = 86400 s, which is 24:00:00 and just past the last
    // time of a day.
    QTest::newRow("damaged time of day") << fixtures::timeOfDayOnly(0xA8C000) << rx;
    QTest::newRow("no time of day") << fixtures::sectorWithoutTime(0x20) << rx;
    QTest::newRow("CAT048") << fixtures::cat048Plot() << rx;
}

void TestMessageDelayMeasurement::skippedWithoutLine()
{
    QFETCH(QByteArray, record);
    QFETCH(QDateTime, rx);
    Measured m;
    // Without a call to configure the built-in limits of 200 and 10000 ms apply.
    m.check.reset();
    m.feed(record, rx);
    QVERIFY(m.lines().isEmpty());
    QCOMPARE(m.check.total().sampled, 0u);
    // A delay wrongly measured as 0 ms would show as 0 here; -1 means that none arrived.
    QCOMPARE(m.check.total().min, -1.0);
}

void TestMessageDelayMeasurement::axis_data()
{
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("ticks");
    // max(delay / 1000 + 1, 5), at most 20; a delay is at most half a day.
    QTest::newRow("201") << 201 << 5;
    // 4999 / 1000 + 1 = 5.999 is cut to 5 by the conversion to int, while 5000 ms gives exactly 6.
    QTest::newRow("4999") << 4999 << 5;
    QTest::newRow("5000") << 5000 << 6;
    QTest::newRow("6000") << 6000 << 7;
    // Half a day would ask for 43201 ticks.
    QTest::newRow("43200000") << 43200000 << 20;
}

void TestMessageDelayMeasurement::axis()
{
    QFETCH(int, delay);
    QFETCH(int, ticks);
    Measured m;
    // The limits lie above the largest row, as the usual maximum of 10000 ms would discard it.
    m.check.configure(200000000, 200000000);
    m.check.reset();
    QCOMPARE(m.check.axisMaximum(), 1.0);  // nothing accepted: 0 to 1
    QCOMPARE(m.check.axisTickCount(), 5);
    // In the half-day row the midnights before and after the receive time are equally near; the
    // expected positive delay requires the earlier one.
    const QDateTime tx = utc("2024-01-01 00:00:00.000");
    m.feed(fixtures::timeOfDayOnly(0), tx.addMSecs(delay));
    QCOMPARE(m.check.axisMaximum(), double(delay));
    QCOMPARE(m.check.axisTickCount(), ticks);
}

// The first delay is the larger one and above the threshold, so a leftover would show in the
// warnings, the maximum and the average, which would be 200 instead of 100.
void TestMessageDelayMeasurement::resetKeepsNothing()
{
    Measured m;
    m.check.reset();
    m.feed(fixtures::timeOfDayOnly(tod(10, 0, 0, 0)), utc("2024-01-01 10:00:00.300"));
    m.check.reset();
    m.feed(fixtures::timeOfDayOnly(tod(10, 0, 0, 0)), utc("2024-01-01 10:00:00.100"));
    QCOMPARE(m.check.total().sampled, 1u);
    QCOMPARE(m.check.total().warnings, 0u);
    QCOMPARE(m.check.total().average(), 100.0);
    QCOMPARE(m.check.total().max, 100.0);
    QCOMPARE(m.check.delays(0).size(), 1);
}

void TestMessageDelayMeasurement::severalRadars()
{
    Measured m;
    m.check.configure(200, 10000);
    m.check.reset();
    const QByteArray sent = fixtures::timeOfDayOnly(tod(10, 0, 0, 0));
    // Once a second radar is met, every line of the run names its radar,
    // those written before included.
    m.feed(sent, utc("2024-01-01 10:00:00.300"));
    m.feed(fixtures::fromRadar(sent, 25, 13), utc("2024-01-01 10:00:00.400"));
    // Received one second before it was sent: the discard line still names its radar, but the
    // delay stays out of the total.
    m.feed(sent, utc("2024-01-01 09:59:59.000"));
    QCOMPARE(m.lines(), QStringList({
        "SAC:001 SIC:002 Delay warning: Tx 10:00:00.000 Rx 10:00:00.300 Delay 300 msec",
        "SAC:025 SIC:013 Delay warning: Tx 10:00:00.000 Rx 10:00:00.400 Delay 400 msec",
        "SAC:001 SIC:002 Delay discard: Tx 10:00:00.000 Rx 09:59:59.000 Delay -1000 msec",
    }));
    // The total takes in the accepted delays of both radars, 300 and 400 ms.
    QCOMPARE(m.check.total().sampled, 2u);
}

// The measurement draws nothing, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestMessageDelayMeasurement)
#include "tst_messagedelaymeasurement.moc"
