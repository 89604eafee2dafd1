// A new user's first simulation, through the windows, on the real clock:
// the default orbit flight, one station sending CAT021 edition 0.23 to a
// local UDP port, decoded by tshark from a capture written here.
#include "mainwindow.h"
#include "uitestutil.h"

#include <QComboBox>
#include <QDataStream>
#include <QDateTime>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <cmath>

using uitest::child;

namespace {

// One UDP datagram from 127.0.0.1 to 127.0.0.1:port as a libpcap file:
// Ethernet, IPv4 (checksum filled in), UDP (no checksum).
QByteArray pcapOf(const QByteArray &payload, quint16 port, const QDateTime &time)
{
    // Qt streams write big-endian by default, which is network order for both headers. The length
    // counts the 8 header octets too, so a payload of 34 gives 42.
    QByteArray udp;
    QDataStream u(&udp, QIODevice::WriteOnly);
    u << quint16(40000) << port << quint16(8 + payload.size()) << quint16(0);
    udp += payload;

    QByteArray ip;
    QDataStream i(&ip, QIODevice::WriteOnly);
    i << quint8(0x45) << quint8(0) << quint16(20 + udp.size()) << quint16(0) << quint16(0) << quint8(64)
      << quint8(17) << quint16(0) << quint32(0x7F000001) << quint32(0x7F000001);
    // The header is summed as 16-bit words while its checksum field is still 0, carries are folded
    // back in, and the complement goes into octets 10 and 11. For a payload of 34 the total length
    // is 62, the sum 0x18351 folds to 0x8352, and the checksum is 0x7CAD.
    quint32 sum = 0;
    for (int k = 0; k < ip.size(); k += 2)
        sum += quint8(ip.at(k)) << 8 | quint8(ip.at(k + 1));
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    ip[10] = char(~sum >> 8);
    ip[11] = char(~sum);

    // Both hardware addresses stay zero. The explicit size 2 matters: the type 0x0800 ends in a
    // zero octet, where a plain string literal would be cut.
    const QByteArray frame = QByteArray(12, '\0') + QByteArray("\x08\x00", 2) + ip + udp;
    QByteArray file;
    QDataStream f(&file, QIODevice::WriteOnly);
    // The headers of the capture are little-endian, unlike the packet inside it; a reader learns
    // the order from the magic number written first.
    f.setByteOrder(QDataStream::LittleEndian);
    f << quint32(0xA1B2C3D4) << quint16(2) << quint16(4) << qint32(0) << quint32(0) << quint32(65535)
      << quint32(1); // Ethernet
    f << quint32(time.toSecsSinceEpoch()) << quint32(time.time().msec() * 1000) << quint32(frame.size())
      << quint32(frame.size());
    return file + frame;
}

} // namespace

class TestEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void orbitFlightReachesTshark();
};

void TestEndToEnd::orbitFlightReachesTshark()
{
    const QString tshark = QStandardPaths::findExecutable(QStringLiteral("tshark"));
    if (tshark.isEmpty())
        QSKIP("tshark is not installed");
    // Port 0 lets the system choose a free port, so the test cannot collide with another program.
    QUdpSocket receiver;
    QVERIFY(receiver.bind(QHostAddress(QHostAddress::LocalHost), 0));
    const quint16 port = receiver.localPort();

    MainWindow window;
    window.show();
    uitest::create(&window, "actCreateOrbitAircraft");
    // The handler is set before the action that opens the dialog. It puts the station on the
    // flight's start fix, so the aircraft is in view from the first report.
    uitest::onNextModal([port](QWidget *dialog) {
        uitest::fill(dialog, {QStringLiteral("edtLocation=200000N0800000E"), QStringLiteral("spnRefreshPeriod=1"),
                              QStringLiteral("edtMcastAddr1=127.0.0.1"), QStringLiteral("edtPort1=%1").arg(port)});
        child<QComboBox>(dialog, "cboOutputFormat")->setCurrentIndex(0); // "CAT021 v0.23"
        dialog->findChild<QAbstractButton *>(QStringLiteral("chkChannel2"))->setProperty("checked", false);
        uitest::accept(dialog);
    });
    uitest::trigger(&window, "actCreateSensorADSB");
    QCOMPARE(child<QComboBox>(&window, "cboSensor")->currentText(), QStringLiteral("255/001 ADS-B"));
    const QString icao = uitest::cell(child<QTableView>(&window, "tblAircraftList"), 0, 3);

    // At half speed the first tick leaves simulation time at 0, so the first report still gives
    // the start fix. One second of flight at 500 kt is about 257 m, far more than the position
    // tolerance below, which is about 2.4 m.
    uitest::trigger(&window, "actSimulationSpeed05");
    const QDateTime started = QDateTime::currentDateTimeUtc();
    uitest::trigger(&window, "actStart");
    QTRY_VERIFY_WITH_TIMEOUT(receiver.hasPendingDatagrams(), 30000);
    const QDateTime received = QDateTime::currentDateTimeUtc();
    QByteArray datagram(int(receiver.pendingDatagramSize()), '\0');
    receiver.readDatagram(datagram.data(), datagram.size());
    uitest::trigger(&window, "actStop");
    QCOMPARE(datagram.size(), 34);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile capture(dir.filePath(QStringLiteral("report.pcap")));
    QVERIFY(capture.open(QIODevice::WriteOnly));
    capture.write(pcapOf(datagram, port, received));
    capture.close();

    // The order here is the order of the columns in the output, so the indexes into v below depend
    // on it.
    const QStringList fields = {"010_SAC", "010_SIC", "130_LAT", "130_LON", "145_VALUE", "080_VALUE",
                                "170_VALUE", "160_GS", "160_TA", "030_VALUE"};
    // The port was picked at run time, so tshark has to be told to decode it as ASTERIX, and in
    // which edition.
    QStringList arguments = {"-r", capture.fileName(), "-o", "asterix.i021_version:Version 0.23",
                             "-d", QStringLiteral("udp.port==%1,asterix").arg(port), "-T", "fields",
                             "-E", "separator=|"};
    for (const QString &field : fields)
        arguments << QStringLiteral("-e") << QStringLiteral("asterix.021_V0_23_") + field;
    QProcess process;
    process.start(tshark, arguments);
    QVERIFY(process.waitForFinished(30000));
    // Trimming takes off the line end. It would also eat the padding of "ORB001  " if the callsign
    // were the last column.
    const QStringList v = QString::fromUtf8(process.readAllStandardOutput()).trimmed().split(QLatin1Char('|'));
    QCOMPARE(v.size(), fields.size());

    QCOMPARE(v.at(0).toUInt(nullptr, 0), 0xFFu);
    QCOMPARE(v.at(1).toUInt(nullptr, 0), 0x01u);
    // At the start fix, 20N 80E, within one LSB of 180/2^23 degrees.
    const double lsb = 180.0 / (1 << 23);
    QVERIFY2(std::fabs(v.at(2).toDouble() - 20.0) <= lsb, qPrintable(v.at(2)));
    QVERIFY2(std::fabs(v.at(3).toDouble() - 80.0) <= lsb, qPrintable(v.at(3)));
    QCOMPARE(v.at(4).toDouble(), 300.0);
    QCOMPARE(v.at(5).toUInt(nullptr, 0), icao.toUInt(nullptr, 16));
    QCOMPARE(v.at(6), QStringLiteral("ORB001  "));
    // 500 kt is 0.13889 NM/s, written in 2^-14 NM/s: 2275 units.
    QCOMPARE(v.at(7).toDouble(), 2275.0 / (1 << 14));
    // The bearing from 20N 80E to the orbit's enter point.
    QVERIFY2(std::fabs(v.at(8).toDouble() - 124.28) <= 360.0 / (1 << 16) + 0.005, qPrintable(v.at(8)));
    // The time of the report: after the start, before its receipt (within
    // the item's 1/128 s), across midnight too.
    const double tod = v.at(9).toDouble();
    // Wraps the difference into half a day either way. With t at 23:59:59.5 and a report time of
    // 0.25 s, the sum is 43200.75 and the result 0.75 s, not almost a day backwards.
    const auto secondsAfter = [tod](const QDateTime& t) {
        return std::fmod(tod - t.time().msecsSinceStartOfDay() / 1000.0 + 86400.0 + 43200.0, 86400.0) - 43200.0;
    };
    QVERIFY2(secondsAfter(started) >= -1.0 / 128 && secondsAfter(received) <= 1.0 / 128, qPrintable(v.at(9)));
}

QTEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
