// Both windows over a real radar capture of seven radars, against what
// tshark decodes of every data block of each datagram, passed through the
// analyses' rules here radar by radar.
#include "toolwindowdriver.h"

#include <qortestdata.h>

#include <filereader.h>
#include <messagedelaywindow.h>
#include <radarnorthmarkerwindow.h>
#include <rexfile.h>

#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The one test works out the expected figures from tshark's decoding, with the analysis rules
// written out again in this file, then runs each window on the same capture converted to .rex and
// compares the logs. A change to a rule or to a dialog default therefore has to be made here as
// well.
class TestToolWindowsCapture : public QObject
{
    Q_OBJECT

private slots:
    void bothWindows();
};

namespace {

// One CAT034 record as tshark sees it. Zero is a real azimuth and a real time of day (north,
// midnight), so absence is marked by -1 and tested with >= 0.
struct Message
{
    quint32 radar = 0;       // SAC << 8 | SIC
    int type = -1;
    double azimuth = -1;     // degrees; -1: absent
    qint64 todMs = -1;       // milliseconds of the day as the decoder truncates them; -1: absent
};

// categories and recordCounts run in parallel, one entry per data block, so index b names the same
// block in both. messages runs over all CAT034 blocks of the datagram together.
struct Datagram
{
    qint64 rxMs = 0;          // frame time, rounded to the millisecond as the pcap reader does
    QList<int> categories;    // of every data block
    QList<int> recordCounts;  // of every data block
    QList<Message> messages;  // CAT034 only, in order
};

// With --no-duplicate-keys tshark writes a repeated key once with an array of values, but a key
// met once with the bare value. Wrapping the bare value lets the callers loop in both cases.
QJsonArray asArray(const QJsonValue& value)
{
    return value.isArray() ? value.toArray() : QJsonArray{value};
}

// A missing item or name gives an empty string, as Qt's JSON lookups yield empty values and do not
// fail. Callers that must tell absent from zero test contains() first.
QString field(const QJsonObject& record, const char* item, const char* name)
{
    return record[QLatin1String(item)].toObject()[QLatin1String(name)].toString();
}

// An empty list means tshark could not be started, ran over a minute or returned an error; the
// test then skips.
QList<Datagram> decodeWithTshark(const QString& pcap)
{
    QProcess tshark;
    // Ports are all mapped to ASTERIX because the capture's own ports are not known to tshark as
    // such, and the JSON is limited to the two layers read below.
    tshark.start("tshark", {"-r", pcap, "-d", "udp.port==1-65535,asterix", "-T", "json",
                            "--no-duplicate-keys", "-J", "frame asterix"});
    if (!tshark.waitForFinished(60000) || tshark.exitCode() != 0)
        return {};
    QList<Datagram> datagrams;
    for (const QJsonValue& packet : QJsonDocument::fromJson(tshark.readAllStandardOutput()).array()) {
        const QJsonObject layers = packet.toObject()["_source"].toObject()["layers"].toObject();
        Datagram d;
        const QStringList epoch = layers["frame"].toObject()["frame.time_epoch"].toString().split('.');
        // The seconds are split as text so that no digits are lost in a double. A fraction of
        // .999600 gives 999600 microseconds, and (999600 + 500) / 1000 = 1000 ms carries correctly
        // into the next second.
        const qint64 micros = epoch.value(1).left(6).toLongLong();
        d.rxMs = epoch.value(0).toLongLong() * 1000 + (micros + 500) / 1000;
        for (const QJsonValue& blockValue : asArray(layers["asterix"])) {
            const QJsonObject block = blockValue.toObject();
            const int category = block["asterix.category"].toString().toInt();
            const QJsonArray records = asArray(block["asterix.message"]);
            // Blocks and their records are counted for all categories before the loop moves on;
            // messages are taken from CAT034 alone.
            d.categories << category;
            d.recordCounts << records.size();
            if (category != 34)
                continue;
            for (const QJsonValue& record : records) {
                const QJsonObject r = record.toObject();
                Message m;
                // Base 0 accepts both "25" and "0x19". SAC 25 and SIC 13 give 25 * 256 + 13 =
                // 6413, so ordering by this key is ordering by SAC, then SIC.
                m.radar = field(r, "asterix.034_010", "asterix.034_010_SAC").toUInt(nullptr, 0) << 8
                          | field(r, "asterix.034_010", "asterix.034_010_SIC").toUInt(nullptr, 0);
                if (r.contains("asterix.034_000"))
                    m.type = field(r, "asterix.034_000", "asterix.034_000_VALUE").toInt();
                if (r.contains("asterix.034_020"))
                    m.azimuth = field(r, "asterix.034_020", "asterix.034_020_VALUE").toDouble();
                if (r.contains("asterix.034_030")) {
                    // Goes back to the raw count of 1/128 s so that the milliseconds can be cut in
                    // integers as the decoder cuts them: 36000.046875 s is 4608006, whose
                    // remainder 6 gives 6000 / 128 = 46 ms.
                    const qint64 raw = qRound64(field(r, "asterix.034_030", "asterix.034_030_VALUE").toDouble() * 128);
                    m.todMs = raw / 128 * 1000 + (raw % 128) * 1000 / 128;
                }
                d.messages << m;
            }
        }
        datagrams << d;
    }
    return datagrams;
}

// When a message was sent: its time of day on the day nearest to its receipt.
qint64 sentMs(qint64 rxMs, qint64 todMs)
{
    constexpr qint64 kDay = 86400000;
    // Puts the time of day on the UTC day of the receipt, then moves it by one day if that lies
    // more than 12 h away; exactly 12 h stays. Received 100 ms after midnight and stamped
    // 23:59:59.900, it is first 86399800 ms ahead, and after the move 200 ms behind.
    const qint64 t = rxMs - rxMs % kDay + todMs;
    return t - rxMs > kDay / 2 ? t - kDay : rxMs - t > kDay / 2 ? t + kDay : t;
}

QString radarName(quint32 radar)
{
    return QStringLiteral("SAC:%1 SIC:%2").arg(radar >> 8, 3, 10, QLatin1Char('0')).arg(radar & 0xFF, 3, 10, QLatin1Char('0'));
}

bool convertToRex(const QString& pcap, const QString& rex)
{
    // create() hands over a reader that the caller has to delete, hence the unique_ptr.
    std::unique_ptr<Qor::FileReader> reader(Qor::FileReader::create(Qor::RecFile::Pcap));
    if (!reader || !reader->open(pcap, Qor::RecFile::Pcap))
        return false;
    Qor::RexFileWriter writer;
    writer.setFilePath(rex);
    if (!writer.open())
        return false;
    while (!reader->atEnd()) {
        const DataPacket packet = reader->read();
        // The reader may return empty packets before it reports its end; written out, they would
        // count as bad datagrams in the windows' statistics.
        if (!packet.data.isEmpty())
            writer.write(packet);
    }
    writer.close();
    return true;
}

QString analyse(QMainWindow* window, const QString& rex)
{
    // File and frame are the two settings changed. The others stay at the dialog's defaults, on
    // which the expected figures below rest.
    fixtures::configure(window, [&](QDialog* d) {
        fixtures::setText(d, "edtFile", rex);
        fixtures::setCombo(d, "cboFrame", "UDP");
    });
    return fixtures::run(window);
}

} // namespace

void TestToolWindowsCapture::bothWindows()
{
    QOR_QREQUIRE_CAPTURE(pcap, "cat_034_048.pcap");
    const QList<Datagram> datagrams = decodeWithTshark(QString::fromStdString(pcap));
    if (datagrams.isEmpty())
        QSKIP("tshark is not available");
    QTemporaryDir dir;
    const QString rex = dir.filePath("capture.rex");
    QVERIFY(convertToRex(QString::fromStdString(pcap), rex));

    // The rules, with the dialogs' defaults: period 5 s + 20 %, 32 sectors,
    // warning above 200 ms, discard below 0 or above 10000 ms; markers and
    // sectors compared within each radar.
    int blocks = 0, blocks034 = 0, blocks048 = 0, records034 = 0, records048 = 0;
    int sampled = 0, warnings = 0, discards = 0;
    QMap<quint32, qint64> previousMarker;
    QMap<quint32, int> previousSector;
    QMap<quint32, int> markerGaps, sectorBreaks;  // by radar, every radar met
    QMap<quint32, int> sampledBy, warningsBy;
    QStringList breakLines;
    for (const Datagram& d : datagrams) {
        for (int b = 0; b < d.categories.size(); ++b) {
            ++blocks;
            (d.categories[b] == 48 ? blocks048 : blocks034) += 1;
            (d.categories[b] == 48 ? records048 : records034) += d.recordCounts[b];
        }
        for (const Message& m : d.messages) {
            // Adding 0 creates the entry, so a radar without a gap or break still gets its line
            // with 0. The keys of markerGaps thus also serve as the list of radars met.
            markerGaps[m.radar] += 0;
            sectorBreaks[m.radar] += 0;
            if (m.type == 1 && m.todMs >= 0) {
                const qint64 t = sentMs(d.rxMs, m.todMs);
                // The first marker of a radar has nothing to be compared with. A gap of exactly
                // 6000 ms counts, as in the check.
                if (previousMarker.contains(m.radar) && t - previousMarker[m.radar] >= 6000)
                    ++markerGaps[m.radar];
                previousMarker[m.radar] = t;
            }
            if (m.type == 2 && m.azimuth >= 0) {
                const int current = int(m.azimuth / 11.25);
                const int previous = previousSector.value(m.radar, -1);
                // Sector 31 is followed by 0. From 30 to 1 the expected sector is 31, and 1 - 31 +
                // 32 = 2 sectors (31 and 0) are missing.
                const int expected = previous + 1 < 32 ? previous + 1 : 0;
                if (previous >= 0 && current != expected) {
                    ++sectorBreaks[m.radar];
                    breakLines << QStringLiteral("[SCM] %1 Previous:%2\tCurrent:%3\tMissing:%4")
                                      .arg(radarName(m.radar)).arg(previous).arg(current)
                                      .arg(current - expected + (current < expected ? 32 : 0));
                }
                // The current sector becomes the previous one even after a break, so one jump is
                // reported once and not again at the following sector.
                previousSector[m.radar] = current;
            }
            // Delay is measured for any message with a time of day, not just markers and sectors.
            if (m.todMs >= 0) {
                const qint64 delay = d.rxMs - sentMs(d.rxMs, m.todMs);
                // Both limits are themselves accepted: 0 and 10000 ms are sampled. A discarded
                // message counts neither as sampled nor as a warning.
                if (delay < 0 || delay > 10000) {
                    ++discards;
                } else {
                    ++sampled;
                    ++sampledBy[m.radar];
                    warnings += delay > 200;
                    // The comparison adds 1 or 0, so a delay of exactly 200 ms gives no warning,
                    // and the radar gets an entry either way.
                    warningsBy[m.radar] += delay > 200;
                }
            }
        }
    }
    QVERIFY(records034 > 0 && sampled > 0);
    QVERIFY(markerGaps.size() > 1);  // several radars: the per-radar lines below
    QCOMPARE(blocks034 + blocks048, blocks);  // the capture holds CAT034 and CAT048 only
    QVERIFY(blocks > datagrams.size());       // some datagrams carry two blocks
    QVERIFY(records048 > blocks048);          // so the sections below tell blocks from records

    RadarNorthMarkerWindow north(nullptr);
    const QString northLog = analyse(&north, rex);
    const auto counts = [](const char* title, int total, int cat034, int cat048) {
        return QStringLiteral("\n%1\nTotal:\t%2\nCAT001:\t0\nCAT002:\t0\nCAT008:\t0\nCAT034:\t%3\nCAT048:\t%4\nOther:\t0\n")
            .arg(QLatin1String(title)).arg(total).arg(cat034).arg(cat048);
    };
    QVERIFY2(northLog.contains(QStringLiteral("\nData Packets\nTotal:\t%1\nGood:\t%1\nBad:\t0\n").arg(datagrams.size())),
             qPrintable(northLog));
    QVERIFY(northLog.contains(counts("Data Blocks", blocks, blocks034, blocks048)));
    QVERIFY(northLog.contains(counts("Data Records", records034 + records048, records034, records048)));

    // Per radar, in ascending SAC/SIC, after each total.
    const auto perRadar = [](const char* tag, const char* text, const QMap<quint32, int>& found) {
        int total = 0;
        QStringList lines;
        // QMap iterates in ascending key order, which is the order of the report's lines.
        for (auto radar = found.cbegin(); radar != found.cend(); ++radar) {
            total += radar.value();
            lines << QStringLiteral("[%1] %2 %3: %4").arg(QLatin1String(tag), radarName(radar.key()), QLatin1String(text)).arg(radar.value());
        }
        return QStringLiteral("\n[%1] %2: %3\n").arg(QLatin1String(tag), QLatin1String(text)).arg(total) + lines.join('\n');
    };
    // The closing line break keeps a last count of 1 from matching the start of 12.
    QVERIFY(northLog.contains(perRadar("NMM", "North mark missing", markerGaps) + "\n"));
    QVERIFY(northLog.endsWith(perRadar("SCM", "Sector missing", sectorBreaks)));
    QStringList foundBreaks;
    for (const QString& line : northLog.split('\n')) {
        // The report's lines per radar begin with the same tag and radar name; " Previous:" tells
        // the break lines from them. The comparison after the loop also covers their order across
        // radars.
        if (line.startsWith("[SCM] SAC:") && line.contains(" Previous:"))
            foundBreaks << line;
    }
    QCOMPARE(foundBreaks, breakLines);

    MessageDelayWindow delay(nullptr);
    const QString delayLog = analyse(&delay, rex);
    // Each total, then the same line of each radar met, by SAC/SIC.
    QString counted = QStringLiteral("\nMessage sampled: %1\n").arg(sampled);
    // The radars come from markerGaps because sampledBy has no entry for one whose messages were
    // all discarded or had no time; value() then gives the 0 the window prints.
    for (quint32 radar : markerGaps.keys())
        counted += QStringLiteral("%1 Message sampled: %2\n").arg(radarName(radar)).arg(sampledBy.value(radar));
    counted += QStringLiteral("Message warning: %1\n").arg(warnings);
    for (quint32 radar : markerGaps.keys())
        counted += QStringLiteral("%1 Message warning: %2\n").arg(radarName(radar)).arg(warningsBy.value(radar));
    QVERIFY2(delayLog.contains(counted), qPrintable(delayLog.right(800)));
    // Discards have no total in the block above, so they are checked by counting their log lines.
    QCOMPARE(delayLog.count("Delay discard: "), discards);
    QCOMPARE(delayLog.count("Delay warning: "), warnings);
}

TOOLWINDOW_TEST_MAIN(TestToolWindowsCapture)
#include "tst_toolwindowscapture.moc"
