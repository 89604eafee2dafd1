// ADS-B ground stations: the CAT021 datagram of each edition (octets worked
// out by hand, then decoded by our codec and by tshark), sending over real
// UDP on 127.0.0.1, the refresh period and the sensor list.
#include "adsb.h"
#include "aircraftlist.h"
#include "coordinate.h"
#include "orbitflymodel.h"
#include "sensorlist.h"
#include "testutil.h"

#include <qorcodec.h>

#include <QDateTime>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <cerrno>

using namespace simtest;

namespace {

constexpr quint32 kIcao = 0x6801A4;

// The orbit dialog's defaults (start 20N 80E, 500 kt, FL300): at second 0
// the aircraft is at the start fix heading 124.281888 degrees.
Aircraft *addOrbitAircraft(AircraftList &list, const QString &callsign, quint32 icao, quint32 startTime = 0)
{
    Aircraft *a = list.createAircraft(OrbitFlight);
    a->setCallsign(callsign);
    a->setIcaoAddress(icao);
    a->setSsrCode(01200);
    auto *m = static_cast<OrbitFlyModel *>(a->flyModel());
    m->setAltitude(30000);
    m->setSpeed(500);
    m->setOrbit(QGeoCoordinate(20, 80), QGeoCoordinate(10, 90), QGeoCoordinate(15, 85), 100, 0, 540);
    m->setStartTime(startTime);
    return a;
}

// A socket on 127.0.0.1 at a free port that collects what arrives.
class Receiver
{
public:
    Receiver() { m_socket.bind(QHostAddress(QHostAddress::LocalHost), 0); }
    quint16 port() const { return m_socket.localPort(); }

    // Every datagram that arrives until none has come for quietMs.
    QList<QByteArray> collect(int quietMs = 150)
    {
        QList<QByteArray> got;
        while (m_socket.hasPendingDatagrams() || m_socket.waitForReadyRead(quietMs)) {
            while (m_socket.hasPendingDatagrams()) {
                QByteArray d(int(qMax<qint64>(m_socket.pendingDatagramSize(), 0)), '\0');
                m_socket.readDatagram(d.data(), d.size());
                got.append(d);
            }
        }
        return got;
    }

private:
    QUdpSocket m_socket;
};

void routeTo(SensorChannel &channel, const Receiver &r)
{
    channel.setEnabled(true);
    channel.setAddress(QHostAddress::LocalHost);
    channel.setPort(r.port());
}

// "15 00 27 ..." with TT for the time of day, which is checked on its own.
QByteArray masked(QByteArray data, const QList<int> &timeOfDay)
{
    for (int i : timeOfDay)
        if (i < data.size())
            data[i] = char(0x54); // 'T', so the hex shows "54"
    return data;
}

QByteArray octets(QString hex)
{
    hex.replace(QStringLiteral("TT"), QStringLiteral("54"));
    hex.replace(QStringLiteral("AA AA AA"), QStringLiteral("68 01 A4"));
    return QByteArray::fromHex(hex.remove(QLatin1Char(' ')).toLatin1());
}

int msOfDayNow()
{
    return QDateTime::currentDateTimeUtc().time().msecsSinceStartOfDay();
}

struct Edition
{
    quint32 format;
    const char *name;
    qor_uap_t uap;
    // Worked out by hand from the item layouts for SAC 255, SIC 1, the
    // aircraft above (ORB001, 1200, address 6801A4) at 20N 80E:
    //   position 20 and 80 deg x 2^23/180 (6 octets), x 2^25/180 (0.26's
    //   8 octets) or x 2^30/180 (2.1's high-resolution I021/131), truncated:
    //   0E38E3 38E38E, 0038E38E 00E38E38, 071C71C7 1C71C71C;
    //   FL300 = 1200 quarters = 04B0;
    //   500 kt / 0.2197265625 = 2275 = 08E3; 124.281888 deg / (360/2^16) =
    //   22624 = 5860; ORB001 in 6-bit ICAO characters = 3D 20 B0 C3 18 20;
    //   target report descriptor SAA, ATP 1, ARC 1 = 04 28; Mode 3/A 1200 =
    //   02 80.
    const char *hex;
    QList<int> timeOfDay; // octets of the time of day
};

const Edition kEditions[] = {
    {FormatCat021Ed023, "0.23", QOR_UAP_CAT021_VER023,
     "15 00 22 F9 21 50 FF 01 04 28 TT TT TT 0E 38 E3 38 E3 8E AA AA AA 04 B0 08 E3 58 60 3D 20 B0 C3 18 20",
     {10, 11, 12}},
    {FormatCat021Ed026, "0.26", QOR_UAP_CAT021_VER026,
     "15 00 27 F9 21 51 04 FF 01 04 28 TT TT TT 00 38 E3 8E 00 E3 8E 38 AA AA AA 04 B0 08 E3 58 60 3D 20 B0 C3 18 "
     "20 02 80",
     {11, 12, 13}},
    // Any other format value reports as edition 0.26.
    {0, "unknown format 0", QOR_UAP_CAT021_VER026,
     "15 00 27 F9 21 51 04 FF 01 04 28 TT TT TT 00 38 E3 8E 00 E3 8E 38 AA AA AA 04 B0 08 E3 58 60 3D 20 B0 C3 18 "
     "20 02 80",
     {11, 12, 13}},
    {FormatCat021Ed21, "2.1", QOR_UAP_CAT021_VER21,
     "15 00 29 87 11 0B 09 80 FF 01 0E 38 E3 38 E3 8E 07 1C 71 C7 1C 71 C7 1C AA AA AA 02 80 04 B0 08 E3 58 60 3D "
     "20 B0 C3 18 20",
     {}},
};

// One report of the aircraft above through a real channel; the UTC
// milliseconds of the day just before and after the send.
struct Sent
{
    QByteArray datagram;
    int before = 0;
    int after = 0;
};

Sent sendOneReport(quint32 format)
{
    DebugLines quiet;
    AircraftList list;
    addOrbitAircraft(list, QStringLiteral("ORB001"), kIcao);
    SensorList sensors;
    Sensor *s = sensors.createSensor(SensorTypeADSB, 255, 1);
    s->setLocation(parseCoordinate(QStringLiteral("200000N0800000E")));
    s->setRange(0, 250);
    s->setPeriod(1);
    s->setFormat(format);
    Receiver r;
    routeTo(s->channel1(), r);
    Sent sent;
    sent.before = msOfDayNow();
    sensors.updateSensors(list, 0, 1);
    sent.after = msOfDayNow();
    const QList<QByteArray> got = r.collect();
    if (got.size() == 1)
        sent.datagram = got.first();
    return sent;
}

// Milliseconds of a time of day sent as 1/128 s, within 10 ms of the send.
void expectTimeOfDay(double seconds, const Sent &sent)
{
    if (sent.after < sent.before)
        GTEST_SKIP() << "sent across midnight";
    const double ms = seconds * 1000.0;
    EXPECT_GE(ms, sent.before - 10.0);
    EXPECT_LE(ms, sent.after + 10.0);
}

} // namespace

TEST(ADSBReport, EachEditionSendsTheHandWorkedOctets)
{
    for (const Edition &e : kEditions) {
        SCOPED_TRACE(e.name);
        const Sent sent = sendOneReport(e.format);
        EXPECT_EQ(masked(sent.datagram, e.timeOfDay).toHex(' ').toStdString(),
                  octets(QString::fromLatin1(e.hex)).toHex(' ').toStdString());
    }
}

TEST(ADSBReport, EachEditionDecodesWithOurCodec)
{
    for (const Edition &e : kEditions) {
        SCOPED_TRACE(e.name);
        const Sent sent = sendOneReport(e.format);
        const auto *data = reinterpret_cast<const uint8_t *>(sent.datagram.constData());
        const qor_datablock_t block = qor_datablock_decode(data, size_t(sent.datagram.size()), e.uap);
        ASSERT_TRUE(block.complete);
        ASSERT_EQ(block.record_count, 1u);
        EXPECT_EQ(block.length, size_t(sent.datagram.size()));
        const qor_datarecord_t &rec = block.records[0];

        const qor_sacsic_t sacsic = qor_datarecord_get_sacsic(rec);
        EXPECT_TRUE(sacsic.valid);
        EXPECT_EQ(sacsic.sac, 255u);
        EXPECT_EQ(sacsic.sic, 1u);
        const qor_coordinate_t pos = qor_datarecord_get_coordinate(rec);
        ASSERT_TRUE(pos.valid);
        // The getter reads the 8-octet position of 0.26, the 6-octet one of the
        // other editions.
        const bool edition026 = e.format != FormatCat021Ed023 && e.format != FormatCat021Ed21;
        const double lsb = edition026 ? 180.0 / (1 << 25) : 180.0 / (1 << 23);
        EXPECT_NEAR(pos.latitude, 20.0, lsb);
        EXPECT_NEAR(pos.longitude, 80.0, lsb);
        const qor_flightlevel_t fl = qor_datarecord_get_flightlevel(rec);
        EXPECT_TRUE(fl.valid);
        EXPECT_DOUBLE_EQ(fl.altitude, 30000.0);
        const qor_icaoaddr_t icao = qor_datarecord_get_icaoaddr(rec);
        EXPECT_TRUE(icao.valid);
        EXPECT_EQ(icao.address, kIcao);
        const qor_callsign_t cs = qor_datarecord_get_callsign(rec);
        EXPECT_TRUE(cs.valid);
        EXPECT_EQ(QString::fromLatin1(cs.text).trimmed(), QStringLiteral("ORB001"));
        const qor_squawk_t squawk = qor_datarecord_get_squawk(rec);
        EXPECT_EQ(squawk.valid, e.format != FormatCat021Ed023);
        if (squawk.valid) {
            EXPECT_EQ(squawk.code, 01200u);
        }

        // Speed and heading: the ground vector's own summary.
        QString vector;
        for (size_t i = 0; i < rec.item_count; ++i) {
            if (rec.items[i].type == 21160) {
                char text[256];
                vector = QString::fromLatin1(qor_dataitem_get_summary(text, sizeof text, rec.items[i]));
            }
        }
        EXPECT_EQ(vector, QStringLiteral("SPD:499.88KT ANGLE:124.28DEG")); // 2275 x 0.2197..., 22624 x 360/2^16

        const qor_timeofday_t tod = qor_datarecord_get_timeofday(rec);
        if (e.format == FormatCat021Ed21) {
            EXPECT_FALSE(tod.valid); // edition 2.1 reports carry no time of day
        } else {
            ASSERT_TRUE(tod.valid);
            expectTimeOfDay(tod.hour * 3600.0 + tod.minute * 60.0 + tod.second + tod.millisecond / 1000.0, sent);
        }
    }
}

namespace {

// One Ethernet/IPv4/UDP frame per datagram in a classic pcap file.
QByteArray pcapOf(const QList<QByteArray> &datagrams)
{
    QByteArray file;
    auto le32 = [&file](quint32 v) {
        for (int i = 0; i < 4; ++i)
            file.append(char(v >> (8 * i)));
    };
    le32(0xA1B2C3D4); // magic, microsecond times
    file.append("\x02\x00\x04\x00", 4); // version 2.4
    le32(0);
    le32(0);
    le32(65535);
    le32(1); // Ethernet
    for (const QByteArray &d : datagrams) {
        QByteArray frame(12, '\0');
        frame.append("\x08\x00", 2);
        const int ipLength = 20 + 8 + d.size();
        const uchar ip[20] = {0x45, 0, uchar(ipLength >> 8), uchar(ipLength), 0, 0, 0, 0, 64, 17, 0, 0,
                              127, 0, 0, 1, 127, 0, 0, 1};
        frame.append(reinterpret_cast<const char *>(ip), 20);
        const int udpLength = 8 + d.size();
        const uchar udp[8] = {0x9C, 0x40, 0x1F, 0x90, uchar(udpLength >> 8), uchar(udpLength), 0, 0};
        frame.append(reinterpret_cast<const char *>(udp), 8);
        frame.append(d);
        le32(0);
        le32(0);
        le32(quint32(frame.size()));
        le32(quint32(frame.size()));
        file.append(frame);
    }
    return file;
}

// tshark's values of the fields for one datagram; empty without tshark.
QMap<QString, QString> tsharkFields(const QByteArray &datagram, const QStringList &fields, const QString &preference)
{
    QMap<QString, QString> values;
    QTemporaryDir dir;
    QFile pcap(dir.filePath(QStringLiteral("report.pcap")));
    if (!pcap.open(QIODevice::WriteOnly) || pcap.write(pcapOf({datagram})) < 0)
        return values;
    pcap.close();
    QStringList args{QStringLiteral("-n"), QStringLiteral("-r"), pcap.fileName(), QStringLiteral("-d"),
                     QStringLiteral("udp.port==8080,asterix"), QStringLiteral("-T"), QStringLiteral("fields")};
    if (!preference.isEmpty())
        args << QStringLiteral("-o") << preference;
    for (const QString &f : fields)
        args << QStringLiteral("-e") << f;
    QProcess tshark;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A private home keeps any user preferences out of the run.
    env.insert(QStringLiteral("HOME"), dir.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path());
    tshark.setProcessEnvironment(env);
    tshark.start(QStringLiteral("tshark"), args);
    if (!tshark.waitForFinished(60000))
        return values;
    const QStringList columns = QString::fromUtf8(tshark.readAllStandardOutput()).trimmed().split(QLatin1Char('\t'));
    for (int i = 0; i < fields.size() && i < columns.size(); ++i)
        values.insert(fields.at(i), columns.at(i));
    return values;
}

} // namespace

TEST(ADSBReport, Edition023DecodesWithTshark)
{
    if (QStandardPaths::findExecutable(QStringLiteral("tshark")).isEmpty())
        GTEST_SKIP() << "tshark is not installed";
    const Sent sent = sendOneReport(FormatCat021Ed023);
    const QString p = QStringLiteral("asterix.021_V0_23_");
    const QStringList fields{p + "010_SAC", p + "010_SIC", p + "030_VALUE", p + "080_VALUE", p + "130_LAT",
                             p + "130_LON", p + "145_VALUE", p + "160_GS", p + "160_TA", p + "170_VALUE"};
    const auto v = tsharkFields(sent.datagram, fields, QStringLiteral("asterix.i021_version:Version 0.23"));
    ASSERT_EQ(v.size(), fields.size());
    EXPECT_EQ(v.value(p + "010_SAC").toUInt(nullptr, 0), 255u);
    EXPECT_EQ(v.value(p + "010_SIC").toUInt(nullptr, 0), 1u);
    EXPECT_EQ(v.value(p + "080_VALUE").toUInt(nullptr, 0), kIcao);
    EXPECT_NEAR(v.value(p + "130_LAT").toDouble(), 20.0, 180.0 / (1 << 23));
    EXPECT_NEAR(v.value(p + "130_LON").toDouble(), 80.0, 180.0 / (1 << 23));
    EXPECT_DOUBLE_EQ(v.value(p + "145_VALUE").toDouble(), 300.0);
    EXPECT_NEAR(v.value(p + "160_GS").toDouble() * 3600.0, 500.0, 0.2197265625);
    EXPECT_NEAR(v.value(p + "160_TA").toDouble(), 124.281888, 360.0 / 65536);
    EXPECT_EQ(v.value(p + "170_VALUE").trimmed(), QStringLiteral("ORB001"));
    expectTimeOfDay(v.value(p + "030_VALUE").toDouble(), sent);
}

TEST(ADSBReport, Edition21DecodesWithTshark)
{
    if (QStandardPaths::findExecutable(QStringLiteral("tshark")).isEmpty())
        GTEST_SKIP() << "tshark is not installed";
    const Sent sent = sendOneReport(FormatCat021Ed21);
    // tshark knows the later 2.x editions, whose profile puts these items at
    // the same places as 2.1.
    const QString p = QStringLiteral("asterix.021_");
    const QStringList fields{p + "010_SAC", p + "010_SIC", p + "080_VALUE", p + "130_LAT", p + "130_LON",
                             p + "131_LAT", p + "131_LON", p + "145_VALUE", p + "160_GS",  p + "160_TA",
                             p + "170_VALUE", p + "070_MODE3A"};
    const auto v = tsharkFields(sent.datagram, fields, QString());
    ASSERT_EQ(v.size(), fields.size());
    EXPECT_EQ(v.value(p + "010_SAC").toUInt(nullptr, 0), 255u);
    EXPECT_EQ(v.value(p + "010_SIC").toUInt(nullptr, 0), 1u);
    EXPECT_EQ(v.value(p + "080_VALUE").toUInt(nullptr, 0), kIcao);
    EXPECT_NEAR(v.value(p + "130_LAT").toDouble(), 20.0, 180.0 / (1 << 23));
    EXPECT_NEAR(v.value(p + "130_LON").toDouble(), 80.0, 180.0 / (1 << 23));
    EXPECT_NEAR(v.value(p + "131_LAT").toDouble(), 20.0, 180.0 / (1 << 30));
    EXPECT_NEAR(v.value(p + "131_LON").toDouble(), 80.0, 180.0 / (1 << 30));
    EXPECT_DOUBLE_EQ(v.value(p + "145_VALUE").toDouble(), 300.0);
    EXPECT_NEAR(v.value(p + "160_GS").toDouble() * 3600.0, 500.0, 0.2197265625);
    EXPECT_NEAR(v.value(p + "160_TA").toDouble(), 124.281888, 360.0 / 65536);
    EXPECT_EQ(v.value(p + "170_VALUE").trimmed(), QStringLiteral("ORB001"));
    EXPECT_EQ(v.value(p + "070_MODE3A").toUInt(nullptr, 0), 01200u);
}

namespace {

// A sensor at the start fix of the default orbit, reporting every tick.
Sensor *stationAtStartFix(SensorList &sensors, quint32 sac, quint32 sic)
{
    Sensor *s = sensors.createSensor(SensorTypeADSB, sac, sic);
    if (s) {
        s->setLocation(QGeoCoordinate(20, 80));
        s->setRange(0, 250);
        s->setPeriod(1);
        s->setFormat(FormatCat021Ed026);
    }
    return s;
}

// Octets 23 to 25 of an edition 0.26 report: the ICAO address.
quint32 addressOf(const QByteArray &report)
{
    if (report.size() != 39)
        return 0;
    const auto *d = reinterpret_cast<const uchar *>(report.constData());
    return quint32(d[22]) << 16 | quint32(d[23]) << 8 | d[24];
}

} // namespace

TEST(ADSBSending, EachEnabledChannelGetsEachReportOnce)
{
    DebugLines quiet;
    AircraftList list;
    addOrbitAircraft(list, QStringLiteral("ORB001"), 0x680001);
    addOrbitAircraft(list, QStringLiteral("ORB002"), 0x680002);
    SensorList sensors;
    Sensor *s = stationAtStartFix(sensors, 10, 20);
    Receiver one, two;
    routeTo(s->channel1(), one);
    routeTo(s->channel2(), two);
    QList<QByteArray> announced;
    QObject::connect(s, &Sensor::asterixDataSent, [&announced](const QByteArray &d) { announced.append(d); });

    sensors.updateSensors(list, 0, 1);
    ASSERT_EQ(announced.size(), 2);
    // One datagram per aircraft, in id order, on each channel.
    EXPECT_EQ(addressOf(announced.at(0)), 0x680001u);
    EXPECT_EQ(addressOf(announced.at(1)), 0x680002u);
    EXPECT_EQ(one.collect(), announced);
    EXPECT_EQ(two.collect(), announced);

    // Channel 2 switched off: only channel 1 still gets the reports.
    s->channel2().setEnabled(false);
    announced.clear();
    sensors.updateSensors(list, 0, 2);
    EXPECT_EQ(announced.size(), 2);
    EXPECT_EQ(one.collect(), announced);
    EXPECT_TRUE(two.collect().isEmpty());

    // A channel whose address did not parse (null): its writes fail without
    // notice and the other channel still gets every report.
    s->channel1().setAddress(QHostAddress());
    s->channel2().setEnabled(true);
    announced.clear();
    sensors.updateSensors(list, 0, 3);
    EXPECT_EQ(announced.size(), 2);
    EXPECT_EQ(two.collect(), announced);
    EXPECT_TRUE(one.collect().isEmpty());
    s->channel2().setEnabled(false);

    // Both off: the reports are still built and announced, nothing is sent.
    s->channel1().setAddress(QHostAddress::LocalHost);
    s->channel1().setEnabled(false);
    announced.clear();
    sensors.updateSensors(list, 0, 4);
    EXPECT_EQ(announced.size(), 2);
    EXPECT_EQ(addressOf(announced.at(0)), 0x680001u);
    EXPECT_TRUE(one.collect(300).isEmpty());
    EXPECT_TRUE(two.collect().isEmpty());
}

// Beside a channel that sends, one whose datagrams the system refuses: port
// 0 names no destination (Qt gives none, the system answers EDESTADDRREQ),
// on any machine, also one without a network. The other channel gets every
// report; the refusal is told once per run of them, with the system's
// reason, and clears with the first datagram that goes out.
TEST(ADSBSending, ARefusedChannelIsToldOncePerRunAndTheOtherGoesOn)
{
    DebugLines lines;
    AircraftList list;
    addOrbitAircraft(list, QStringLiteral("ORB001"), 0x680001);
    SensorList sensors;
    Sensor *s = stationAtStartFix(sensors, 10, 20);
    Receiver one, two;
    routeTo(s->channel1(), one);
    s->channel1().setPort(0);
    routeTo(s->channel2(), two);
    int told = 0;
    QObject::connect(s, &Sensor::sendErrorChanged, [&told] { ++told; });
    QList<QByteArray> announced;
    QObject::connect(s, &Sensor::asterixDataSent, [&announced](const QByteArray &d) { announced.append(d); });

    const QString reason = qt_error_string(EDESTADDRREQ);
    for (quint32 tick = 1; tick <= 3; ++tick)
        sensors.updateSensors(list, 0, tick);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(s->channel1().sendError(), reason);
    EXPECT_EQ(s->channel2().sendError(), QString());
    EXPECT_EQ(announced.size(), 3);
    EXPECT_EQ(two.collect(), announced);

    // Sending again clears it, once.
    s->channel1().setPort(one.port());
    sensors.updateSensors(list, 0, 4);
    sensors.updateSensors(list, 0, 5);
    EXPECT_EQ(told, 2);
    EXPECT_EQ(s->channel1().sendError(), QString());
    EXPECT_EQ(one.collect(), announced.mid(3));

    // A new run of refusals is told anew.
    s->channel1().setPort(0);
    sensors.updateSensors(list, 0, 6);
    EXPECT_EQ(told, 3);
    EXPECT_EQ(s->channel1().sendError(), reason);
    const QString warning = QStringLiteral("Cannot send to 127.0.0.1:0: %1").arg(reason);
    EXPECT_EQ(lines.lines().filter(QStringLiteral("Cannot send")), (QStringList{warning, warning}));
}

TEST(ADSBSending, ASacAbove255SendsEmptyDatagrams)
{
    DebugLines quiet;
    AircraftList list;
    addOrbitAircraft(list, QStringLiteral("ORB001"), 0x680001);
    SensorList sensors;
    Sensor *s = stationAtStartFix(sensors, 300, 1);
    Receiver r;
    routeTo(s->channel1(), r);
    QList<QByteArray> announced;
    QObject::connect(s, &Sensor::asterixDataSent, [&announced](const QByteArray &d) { announced.append(d); });
    sensors.updateSensors(list, 0, 1);
    ASSERT_EQ(announced.size(), 1);
    EXPECT_TRUE(announced.first().isEmpty()); // the codec refuses SAC 300
    const QList<QByteArray> got = r.collect();
    ASSERT_EQ(got.size(), 1);
    EXPECT_TRUE(got.first().isEmpty());
}

TEST(ADSBSending, ReportsEveryPeriodTicksWhileItsScanVolumeIsValid)
{
    AircraftList list;
    SensorList sensors;
    Sensor *s = nullptr;
    {
        DebugLines quiet;
        addOrbitAircraft(list, QStringLiteral("ORB001"), 0x680001);
        s = stationAtStartFix(sensors, 1, 2);
    }
    QList<quint32> ticks;
    QList<QByteArray> reports;
    quint32 tick = 0;
    QObject::connect(s, &Sensor::asterixDataSent, [&](const QByteArray &d) {
        ticks.append(tick);
        reports.append(d);
    });
    auto run = [&](quint32 from, quint32 to) {
        DebugLines quiet;
        ticks.clear();
        for (tick = from; tick <= to; ++tick)
            sensors.updateSensors(list, 0, tick);
        return ticks;
    };

    s->setPeriod(4);
    EXPECT_EQ(run(1, 12), (QList<quint32>{4, 8, 12}));
    s->setPeriod(1);
    EXPECT_EQ(run(13, 15), (QList<quint32>{13, 14, 15}));
    s->setPeriod(0); // never 0: taken as 1
    EXPECT_EQ(s->period(), 1u);

    // The same second reported again (a paused simulation): the same
    // octets but for the time of day (octets 12 to 14 of edition 0.26).
    ASSERT_GE(reports.size(), 2);
    EXPECT_EQ(masked(reports.at(reports.size() - 2), {11, 12, 13}), masked(reports.last(), {11, 12, 13}));

    // No location, or a coverage whose maximum is not above its minimum: no
    // report, a debug line each period.
    s->setLocation(QGeoCoordinate());
    {
        DebugLines lines;
        ticks.clear();
        sensors.updateSensors(list, 0, 16);
        EXPECT_TRUE(ticks.isEmpty());
        EXPECT_TRUE(lines.lines().contains(QStringLiteral("ERROR: invalid scan volume")));
    }
    s->setLocation(QGeoCoordinate(20, 80));
    s->setRange(100, 100);
    {
        DebugLines lines;
        ticks.clear();
        sensors.updateSensors(list, 0, 17);
        EXPECT_TRUE(ticks.isEmpty());
        EXPECT_TRUE(lines.lines().contains(QStringLiteral("ERROR: invalid scan volume")));
    }
    // Outside the coverage: nothing to report.
    s->setRange(0, 250);
    EXPECT_EQ(run(18, 18), QList<quint32>{18});
    s->setLocation(QGeoCoordinate(-20, -80));
    EXPECT_TRUE(run(19, 19).isEmpty());
}

TEST(SensorList, KeysSacTimes255PlusSic)
{
    SensorList sensors;
    Sensor *first = sensors.createSensor(SensorTypeADSB, 10, 255);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->key(), 2805u);
    EXPECT_EQ(sensors.createSensor(SensorTypeADSB, 11, 0), nullptr); // the same key, 2805
    EXPECT_EQ(sensors.createSensor(SensorTypeADSB, 10, 255), nullptr);
    EXPECT_EQ(sensors.createSensor(17, 1, 1), nullptr);
    EXPECT_EQ(sensors.sensor(2805), first);
    EXPECT_EQ(sensors.sensor(1 * 255 + 1), nullptr);

    Sensor *s = sensors.createSensor(SensorTypeADSB, 255, 1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->type(), 16u);
    EXPECT_NE(qobject_cast<ADSB *>(s), nullptr);
    EXPECT_EQ(s->name(), QStringLiteral("Sensor 255/001"));
    EXPECT_EQ(s->sac(), 255u);
    EXPECT_EQ(s->sic(), 1u);
    EXPECT_FALSE(s->location().isValid());
    EXPECT_EQ(s->rangeMin(), 0u);
    EXPECT_EQ(s->rangeMax(), 250u);
    EXPECT_EQ(s->period(), 4u);
    EXPECT_FALSE(s->channel1().isEnabled());
    EXPECT_FALSE(s->channel2().isEnabled());
    EXPECT_TRUE(s->channel1().address().isNull());

    sensors.startSensors(7);
    EXPECT_TRUE(s->isRunning());
    EXPECT_EQ(first->startTick(), 7u);
    sensors.stopSensors();
    EXPECT_FALSE(first->isRunning());
}
