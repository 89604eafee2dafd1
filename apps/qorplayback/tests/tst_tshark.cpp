// Datagrams sent through the window, decoded by an outside decoder: the test
// writes what arrives at 127.0.0.1 into a pcap (Ethernet, IPv4 and UDP
// headers of its own) and asks tshark for the SAC, SIC and time of day of
// each block.
#include "mainwindow.h"
#include "playbacktestfiles.h"

#include <benchfigure.h>

#include <QtTest>
#include <QAction>
#include <QCheckBox>
#include <QProcess>
#include <QSettings>
#include <QtEndian>

using namespace playbacktest;

namespace {

// Appends v high byte first, the network order that the Ethernet, IPv4 and UDP fields need: 0x0800
// becomes 08 00. The pcap fields around the frame go through putLe32 instead, so the two must not
// be swapped.
void put16(QByteArray &out, quint16 v)
{
    out.append(char(v >> 8)).append(char(v & 0xFF));
}

// Little-endian pcap headers, as libpcap writes them on this machine class.
void putLe32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

// Builds the 24-byte header that opens the file once, before the first record. The magic number
// lands as D4 C3 B2 A1, which tells the reader that the headers are little-endian and that record
// times carry microseconds.
QByteArray pcapHeader()
{
    QByteArray h;
    putLe32(h, 0xA1B2C3D4);
    h.append(char(2)).append(char(0)).append(char(4)).append(char(0)); // version 2.4
    putLe32(h, 0);      // time zone
    putLe32(h, 0);      // accuracy
    putLe32(h, 65535);  // snap length
    putLe32(h, 1);      // Ethernet
    return h;
}

// Wraps one payload in 14 + 20 + 8 bytes of Ethernet, IPv4 and UDP headers and puts a 16-byte
// record header in front. The length fields have 16 bits, so a payload above 65507 bytes would
// wrap them.
QByteArray pcapRecord(const QDateTime &time, quint16 dstPort, const QByteArray &payload)
{
    QByteArray frame;
    frame.append(QByteArray(12, '\0'));             // destination and source MAC
    put16(frame, 0x0800);                           // IPv4
    QByteArray ip;
    ip.append(char(0x45)).append(char(0));
    put16(ip, quint16(20 + 8 + payload.size()));
    put16(ip, 0);                                   // identification
    put16(ip, 0x4000);                              // don't fragment
    ip.append(char(64)).append(char(17));           // TTL, UDP
    put16(ip, 0);                                   // checksum, filled below
    ip.append(QByteArray::fromHex("7f0000017f000001"));
    // The header checksum is the complement of the ones' complement sum of ten 16-bit words, taken
    // while its own field is still zero. A 12-byte payload gives length 0x0028 and sum 0x1C33B;
    // folding the carry gives 0xC33C, and the complement is 0x3CC3. The quint8 casts keep bytes
    // from 0x80 up from being sign-extended into the sum.
    quint32 sum = 0;
    for (int i = 0; i < 20; i += 2)
        sum += (quint8(ip[i]) << 8) | quint8(ip[i + 1]);
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    const quint16 checksum = quint16(~sum);
    ip[10] = char(checksum >> 8);
    ip[11] = char(checksum & 0xFF);
    frame.append(ip);
    put16(frame, 40000);                            // source port
    put16(frame, dstPort);
    put16(frame, quint16(8 + payload.size()));
    put16(frame, 0);                                // no UDP checksum
    frame.append(payload);

    QByteArray record;
    // The clock has millisecond resolution, so the microsecond part is a multiple of 1000:
    // 1704103200100 ms is stored as 1704103200 s and 100000 us.
    const qint64 us = time.toMSecsSinceEpoch() * 1000;
    putLe32(record, quint32(us / 1000000));
    putLe32(record, quint32(us % 1000000));
    // Captured length, then original length; they are equal because no frame is cut.
    putLe32(record, quint32(frame.size()));
    putLe32(record, quint32(frame.size()));
    return record + frame;
}

// One row per datagram, not per block. Values of the same field from several blocks share one
// string, joined by commas. A field that is absent leaves an empty string in the lists and 0 in
// the times.
struct Decoded
{
    quint16 port;
    double arrival;        // seconds since the epoch
    QStringList sac;       // I048/010, then I034/010
    QStringList sic;
    double time048;        // seconds since midnight
    double time034;
};

QVector<Decoded> decode(const QString &pcap, quint16 d1, quint16 d2)
{
    QProcess tshark;
    // Both ports are bound to the ASTERIX decoder explicitly because they are chosen at run time.
    // The order of the -e fields fixes the indexes f[0] to f[7] below, so change both together.
    tshark.start(QStringLiteral(TSHARK_PROGRAM),
                 {"-r", pcap, "-d", QStringLiteral("udp.port==%1,asterix").arg(d1), "-d",
                  QStringLiteral("udp.port==%1,asterix").arg(d2), "-T", "fields", "-E", "separator=;", "-e",
                  "udp.dstport", "-e", "frame.time_epoch", "-e", "asterix.048_010_SAC", "-e",
                  "asterix.048_010_SIC", "-e", "asterix.034_010_SAC", "-e", "asterix.034_010_SIC", "-e",
                  "asterix.048_140_VALUE", "-e", "asterix.034_030_VALUE"});
    // A failure or timeout only prints a warning; callers notice it by comparing the number of
    // rows.
    if (!tshark.waitForFinished(60000) || tshark.exitCode() != 0)
        qWarning() << tshark.readAllStandardError();
    QVector<Decoded> rows;
    for (const QByteArray &line : tshark.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.trimmed().split(';');
        // Absent fields still leave their separators, so a datagram's line splits into eight
        // parts. The empty piece after the last newline does not and is dropped.
        if (f.size() != 8)
            continue;
        rows.append({quint16(f[0].toUInt()), f[1].toDouble(),
                     {QString::fromLatin1(f[2]), QString::fromLatin1(f[4])},
                     {QString::fromLatin1(f[3]), QString::fromLatin1(f[5])}, f[6].toDouble(), f[7].toDouble()});
    }
    return rows;
}

// Milliseconds from a time of day back to the arrival, across midnight too.
double msBefore(double arrivalEpoch, double timeOfDay)
{
    const double arrivalOfDay = std::fmod(arrivalEpoch, 86400.0);
    // The added day keeps the dividend from going negative, since fmod keeps its sign. Arrival at
    // 1 s after midnight with time of day 86399 gives 1 - 86399 + 86400 = 2 s, so 2000 ms. A time
    // of day later than the arrival shows up as nearly a full day.
    return std::fmod(arrivalOfDay - timeOfDay + 86400.0, 86400.0) * 1000.0;
}

} // namespace

// Each test writes a recording and a playlist, stores the playlist path in the settings, and lets
// playAndCapture build a fresh window and play it. The path has to be stored before that call,
// which takes no playlist argument.
class TestTshark : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;

    // One playback through the window; the arrivals at both ports as a pcap.
    QString playAndCapture(bool modify, Receiver &rx1, Receiver &rx2, const QString &name)
    {
        MainWindow w;
        w.show();
        w.findChild<QCheckBox *>(QStringLiteral("chkRewind"))->setChecked(false);
        w.findChild<QCheckBox *>(QStringLiteral("chkModifyAsterix"))->setChecked(modify);
        QSignalSpy stopped(&w.engine(), &PlaybackEngine::playbackStopped);
        w.findChild<QAction *>(QStringLiteral("actStartPlayback"))->trigger();
        // An empty path stands for failure, here a playback that has not stopped within 30 s;
        // callers check for it before decoding.
        if (!stopped.wait(30000))
            return QString();
        // Keeps the event loop running a little longer so that datagrams still queued when
        // playback stops are read.
        QTest::qWait(100);
        QByteArray pcap = pcapHeader();
        // Records are grouped by receiver, not sorted by time, so the tests tell rows apart by
        // port and not by position.
        for (Receiver *rx : {&rx1, &rx2}) {
            for (const Receiver::Datagram &d : rx->received)
                pcap += pcapRecord(d.utc, rx->port(), d.data);
        }
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(pcap) != pcap.size())
            return QString();
        return path;
    }

private slots:
    void initTestCase()
    {
        if (!QFileInfo(QStringLiteral(TSHARK_PROGRAM)).isExecutable())
            QSKIP("tshark is not installed");
        QVERIFY(dir.isValid());
        // A default-constructed QSettings takes its storage location from these names, so they are
        // set before any test writes to it.
        QCoreApplication::setOrganizationName(QStringLiteral("Keltane"));
        QCoreApplication::setApplicationName(QStringLiteral("QorPlayback"));
    }

    void decodedByTshark()
    {
        // Both ports get the same two datagrams, but only the first has a rewrite, so the second
        // acts as the control: four rows, two of them rewritten.
        Receiver rx1, rx2;
        QVERIFY(writeRex(dir.filePath("rec.rex"), {{"2024-01-01 10:00:00.100", cat048AndCat034()},
                                                    {"2024-01-01 10:00:00.700", cat048AndCat034()}}));
        const QString rewrite = QStringLiteral("<identifier><sac>25</sac><sic>3</sic></identifier>"
                                               "<timestamp><base>now</base><delay>2000</delay>"
                                               "<jitter>50</jitter></timestamp>");
        QVERIFY(writeMcp(dir.filePath("two.mcp"), "2024-01-01 10:00:00", "2024-01-01 10:00:02",
                         {{"rec.rex", rx1.port(), rewrite}, {"rec.rex", rx2.port(), {}}}));
        QSettings().setValue(QStringLiteral("lastPlaybackFile"), dir.filePath("two.mcp"));

        const QString modified = playAndCapture(true, rx1, rx2, QStringLiteral("modified.pcap"));
        QVERIFY(!modified.isEmpty());
        QVector<Decoded> rows = decode(modified, rx1.port(), rx2.port());
        QCOMPARE(rows.size(), 4);
        int rewritten = 0;
        for (const Decoded &row : rows) {
            if (row.port == rx1.port()) {
                ++rewritten;
                // The playlist gives decimal values and tshark prints hexadecimal: 25 is 0x19.
                QCOMPARE(row.sac, (QStringList{"0x19", "0x19"}));
                QCOMPARE(row.sic, (QStringList{"0x03", "0x03"}));
                for (double tod : {row.time048, row.time034}) {
                    const double ms = msBefore(row.arrival, tod);
                    // Delayed by 2000 ms less at most 50 ms of jitter; how
                    // late the datagram is read depends on the machine.
                    QVERIFY2(ms >= 1950, QByteArray::number(ms));
                    benchfigure::atMost("rewritten time of day, before the arrival", ms, "ms", 2080);
                }
            } else {
                QCOMPARE(row.sac, (QStringList{"0x01", "0x01"}));
                QCOMPARE(row.sic, (QStringList{"0x02", "0x02"}));
                // 43200 s is 12:00:00, the time inside the blocks. It differs from the recording
                // time of 10:00, so a time derived from the playback clock would not match.
                QCOMPARE(row.time048, 43200.0);
                QCOMPARE(row.time034, 43200.0);
            }
        }
        QCOMPARE(rewritten, 2);

        // The receivers outlive the window; without clearing, the second capture would also hold
        // the first run's four datagrams.
        rx1.received.clear();
        rx2.received.clear();
        // The playlist still carries the rewrite for the first port, so this run shows that the
        // unticked check box alone turns it off.
        const QString unchanged = playAndCapture(false, rx1, rx2, QStringLiteral("unchanged.pcap"));
        QVERIFY(!unchanged.isEmpty());
        rows = decode(unchanged, rx1.port(), rx2.port());
        QCOMPARE(rows.size(), 4);
        for (const Decoded &row : rows) {
            QCOMPARE(row.sac, (QStringList{"0x01", "0x01"}));
            QCOMPARE(row.sic, (QStringList{"0x02", "0x02"}));
            QCOMPARE(row.time048, 43200.0);
            QCOMPARE(row.time034, 43200.0);
        }
    }

    // A block whose record runs past its LEN (6: no room for I048/140) goes
    // out as it came; the CAT048 and CAT034 blocks after it are rewritten.
    void blocksAfterABrokenOneRewritten()
    {
        // The playlist does not use rx2; it only fills the second port that the helpers expect.
        Receiver rx1, rx2;
        // Category 0x30 is 48 and the length 6 counts all the bytes. C0 announces I048/010 and
        // I048/140, but 01 02 for the first item already uses up the block.
        const QByteArray broken = hex("30 00 06 C0 01 02");
        QVERIFY(writeRex(dir.filePath("broken.rex"), {{"2024-01-01 10:00:00.100", broken + cat048AndCat034()}}));
        QVERIFY(writeMcp(dir.filePath("broken.mcp"), "2024-01-01 10:00:00", "2024-01-01 10:00:01",
                         {{"broken.rex", rx1.port(), "<identifier><sac>25</sac><sic>3</sic></identifier>"}}));
        QSettings().setValue(QStringLiteral("lastPlaybackFile"), dir.filePath("broken.mcp"));

        const QString capture = playAndCapture(true, rx1, rx2, QStringLiteral("broken.pcap"));
        QVERIFY(!capture.isEmpty());
        QCOMPARE(rx1.received.size(), 1);
        QCOMPARE(rx1.received.first().data.left(broken.size()).toHex(' '), broken.toHex(' '));
        const QVector<Decoded> rows = decode(capture, rx1.port(), rx2.port());
        // The three blocks travelled in one datagram, hence one row, with both I048/010 values in
        // one string.
        QCOMPARE(rows.size(), 1);
        // I048/010 of the broken block, then of the whole one; I034/010.
        QCOMPARE(rows.first().sac, (QStringList{"0x01,0x19", "0x19"}));
        QCOMPARE(rows.first().sic, (QStringList{"0x02,0x03", "0x03"}));
    }
};

// The window needs a QApplication, which this macro creates when the widgets module is in use.
QTEST_MAIN(TestTshark)
#include "tst_tshark.moc"
