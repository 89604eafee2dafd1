// The three item decoders the analyses call, and how a service message's
// items and time are read from a record.
#include "toolwindowfixtures.h"

#include <servicemessage.h>

#include <QtTest>

// Covers the decoding in three layers: single items from raw octets, whole records through
// decodeServiceMessage(), and the placing of a time of day on a calendar day by messageTime(). A
// value the first layer accepts can still be refused by the second, as 24:00:00 is.
class TestServiceMessage : public QObject
{
    Q_OBJECT

private slots:
    void itemDecoders_data();
    void itemDecoders();
    void recordItems();
    void messageTimeNearestDay_data();
    void messageTimeNearestDay();
};

namespace {

// The item is given a bare pointer into octets, so the array must outlive its use. The callers
// pass the array fetched for the row, which lives until the test function returns.
qor_dataitem_t item(const QByteArray& octets)
{
    return {reinterpret_cast<const uint8_t*>(octets.constData()), size_t(octets.size()), 0, true};
}

} // namespace

void TestServiceMessage::itemDecoders_data()
{
    QTest::addColumn<QString>("decoder");
    QTest::addColumn<QByteArray>("octets");
    QTest::addColumn<bool>("valid");
    // The expected result is text, so that one column serves three decoders with different result
    // types; itemDecoders() formats each result the same way before comparing.
    QTest::addColumn<QString>("value");
    // Values worked out from the item layouts: type = the octet; azimuth =
    // raw * 360 / 256; time of day in 1/128 s, hour not reduced modulo 24.
    QTest::newRow("type 01") << "type" << QByteArray::fromHex("01") << true << "1";
    // An item of the wrong length is invalid and its fields read zero, with nothing taken from the
    // octets that are there.
    QTest::newRow("type of 2 octets") << "type" << QByteArray::fromHex("0102") << false << "0";
    QTest::newRow("sector 20") << "sector" << QByteArray::fromHex("20") << true << "32 45";
    // 255 * 360 / 256 is 358.59375, which arg() prints with its default six significant digits.
    QTest::newRow("sector FF") << "sector" << QByteArray::fromHex("FF") << true << "255 358.594";
    QTest::newRow("sector of 2 octets") << "sector" << QByteArray::fromHex("2000") << false << "0 0";
    // 0x465006 = 4608006 / 128 = 36000 s + 6/128 s -> 10:00:00, 6000/128 = 46 ms.
    QTest::newRow("tod 465006") << "tod" << QByteArray::fromHex("465006") << true << "10:0:0.46";
    // 0xA8C000 = 11059200 / 128 = 86400 s.
    QTest::newRow("tod A8C000") << "tod" << QByteArray::fromHex("A8C000") << true << "24:0:0.0";
    // Two octets are one short of the three a time of day takes, so the hour is not worked out
    // from a partial value.
    QTest::newRow("tod of 2 octets") << "tod" << QByteArray::fromHex("4650") << false << "0:0:0.0";
}

void TestServiceMessage::itemDecoders()
{
    QFETCH(QString, decoder);
    QFETCH(QByteArray, octets);
    QFETCH(bool, valid);
    QFETCH(QString, value);
    if (decoder == QLatin1String("type")) {
        const auto v = qor_dataitem_message_type_decode(item(octets));
        QCOMPARE(v.valid, valid);
        QCOMPARE(QString::number(v.value), value);
    } else if (decoder == QLatin1String("sector")) {
        const auto v = qor_dataitem_sector_number_decode(item(octets));
        QCOMPARE(v.valid, valid);
        QCOMPARE(QStringLiteral("%1 %2").arg(v.raw).arg(v.azimuth), value);
    } else {
        const auto v = qor_dataitem_time_of_day_decode(item(octets));
        QCOMPARE(v.valid, valid);
        // The numbers are not padded, so the part after the point is a count of milliseconds: 46
        // ms reads ".46".
        QCOMPARE(QStringLiteral("%1:%2:%3.%4").arg(v.hour).arg(v.minute).arg(v.second).arg(v.millisecond), value);
    }
}

void TestServiceMessage::recordItems()
{
    const QDateTime time = fixtures::utc(QStringLiteral("2024-01-01 10:00:00.000"));
    const ServiceMessage sector = decodeServiceMessage(
        fixtures::recordRef(fixtures::sectorCrossing(0x20, 0x465006), time));
    QCOMPARE(sector.type.value, 2u);
    // 32 * 360 / 256 is exactly 45 in floating point, so an exact comparison holds.
    QCOMPARE(sector.sector.azimuth, 45.0);
    // 6/128 s is 46.875 ms, cut to 46 and not rounded to 47.
    QCOMPARE(sector.timeOfDay.millisecond, 46u);
    QVERIFY(sector.service);
    QVERIFY(sector.source.valid);
    QCOMPARE(sector.source.sac, 1u);
    QCOMPARE(sector.source.sic, 2u);

    // An absent item leaves its own valid flag false and does not spoil the others: the sector can
    // still be used.
    const ServiceMessage noTime = decodeServiceMessage(
        fixtures::recordRef(fixtures::sectorWithoutTime(0x20), time));
    QVERIFY(noTime.sector.valid);
    QVERIFY(!noTime.timeOfDay.valid);

    // A time of day of 24 hours is a damaged item: no clock time.
    const ServiceMessage damaged = decodeServiceMessage(
        fixtures::recordRef(fixtures::northMarker(0xA8C000), time));
    QVERIFY(damaged.type.valid);
    QVERIFY(!damaged.timeOfDay.valid);

    // A record of another category gives no service message, and even its source stays invalid.
    // Code that needs the radar of such a record cannot take it from here.
    const ServiceMessage plot = decodeServiceMessage(fixtures::recordRef(fixtures::cat048Plot(), time));
    QVERIFY(!plot.service);
    QVERIFY(!plot.source.valid);
    QVERIFY(!plot.type.valid);
    QVERIFY(!plot.sector.valid);
    QVERIFY(!plot.timeOfDay.valid);
}

void TestServiceMessage::messageTimeNearestDay_data()
{
    QTest::addColumn<QString>("packet");
    QTest::addColumn<QString>("timeOfDay");
    QTest::addColumn<QString>("expected");
    QTest::newRow("same day") << "2024-01-01 10:00:00.100" << "09:59:59.900" << "2024-01-01 09:59:59.900";
    // On the packet's own day the stamp would lie 23:59:59.800 after the receipt, more than 12 h,
    // so it moves one day back and ends 200 ms before it.
    QTest::newRow("sent before midnight, stamped after") << "2024-01-02 00:00:00.100" << "23:59:59.900"
                                                         << "2024-01-01 23:59:59.900";
    QTest::newRow("sent at midnight, stamped before") << "2024-01-01 23:59:59.990" << "00:00:00.000"
                                                      << "2024-01-02 00:00:00.000";
    // 12 h apart is still the packet's day; a millisecond more is not.
    QTest::newRow("12 h after") << "2024-01-01 10:00:00.000" << "22:00:00.000" << "2024-01-01 22:00:00.000";
    QTest::newRow("12 h 1 ms after") << "2024-01-01 10:00:00.000" << "22:00:00.001" << "2023-12-31 22:00:00.001";
    QTest::newRow("12 h before") << "2024-01-01 22:00:00.000" << "10:00:00.000" << "2024-01-01 10:00:00.000";
    QTest::newRow("12 h 1 ms before") << "2024-01-01 22:00:00.001" << "10:00:00.000" << "2024-01-02 10:00:00.000";
}

void TestServiceMessage::messageTimeNearestDay()
{
    QFETCH(QString, packet);
    QFETCH(QString, timeOfDay);
    QFETCH(QString, expected);
    const QTime clock = QTime::fromString(timeOfDay, QStringLiteral("hh:mm:ss.zzz"));
    // The raw field is left 0 while the clock fields are filled, so the expected results hold only
    // if messageTime() works from hour, minute, second and millisecond.
    const qor_dataitem_time_of_day_t tod = {true, 0, quint32(clock.hour()), quint32(clock.minute()),
                                            quint32(clock.second()), quint32(clock.msec())};
    const QDateTime t = messageTime(fixtures::utc(packet), tod);
    QCOMPARE(t, fixtures::utc(expected));
    // Comparing two QDateTime values compares instants, so a local time for the same instant would
    // pass the line above; the time spec needs its own check.
    QCOMPARE(t.timeSpec(), Qt::UTC);
    QCOMPARE(clockText(t), timeOfDay);
    // Without a valid packet time there is no day to choose, and the result is invalid even though
    // the time of day is sound.
    QVERIFY(!messageTime(QDateTime(), tod).isValid());
}

QTEST_GUILESS_MAIN(TestServiceMessage)
#include "tst_servicemessage.moc"
