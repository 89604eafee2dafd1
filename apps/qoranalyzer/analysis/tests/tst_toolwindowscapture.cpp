// Both windows over a real radar capture, against what tshark decodes of the
// first data block of each datagram, passed through the analyses' rules here.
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

class TestToolWindowsCapture : public QObject
{
    Q_OBJECT

private slots:
    void bothWindows();
};

namespace {

struct Message
{
    int type = -1;
    double azimuth = -1;     // degrees; -1: absent
    qint64 todMs = -1;       // milliseconds of the day as the decoder truncates them; -1: absent
};

struct Datagram
{
    qint64 rxMs = 0;  // frame time, rounded to the millisecond as the pcap reader does
    int category = 0;
    int recordCount = 0;    // records of the first data block
    QList<Message> messages;  // CAT034 only
};

QJsonArray asArray(const QJsonValue& value)
{
    return value.isArray() ? value.toArray() : QJsonArray{value};
}

QList<Datagram> decodeWithTshark(const QString& pcap)
{
    QProcess tshark;
    tshark.start("tshark", {"-r", pcap, "-d", "udp.port==1-65535,asterix", "-T", "json",
                            "--no-duplicate-keys", "-J", "frame asterix"});
    if (!tshark.waitForFinished(60000) || tshark.exitCode() != 0)
        return {};
    QList<Datagram> datagrams;
    for (const QJsonValue& packet : QJsonDocument::fromJson(tshark.readAllStandardOutput()).array()) {
        const QJsonObject layers = packet.toObject()["_source"].toObject()["layers"].toObject();
        Datagram d;
        const QStringList epoch = layers["frame"].toObject()["frame.time_epoch"].toString().split('.');
        const qint64 micros = epoch.value(1).left(6).toLongLong();
        d.rxMs = epoch.value(0).toLongLong() * 1000 + (micros + 500) / 1000;
        const QJsonObject block = asArray(layers["asterix"]).first().toObject();
        d.category = block["asterix.category"].toString().toInt();
        const QJsonArray records = asArray(block["asterix.message"]);
        d.recordCount = records.size();
        if (d.category == 34) {
            for (const QJsonValue& record : records) {
                const QJsonObject r = record.toObject();
                Message m;
                if (r.contains("asterix.034_000"))
                    m.type = r["asterix.034_000"].toObject()["asterix.034_000_VALUE"].toString().toInt();
                if (r.contains("asterix.034_020"))
                    m.azimuth = r["asterix.034_020"].toObject()["asterix.034_020_VALUE"].toString().toDouble();
                if (r.contains("asterix.034_030")) {
                    const qint64 raw = qRound64(r["asterix.034_030"].toObject()["asterix.034_030_VALUE"].toString().toDouble() * 128);
                    m.todMs = raw / 128 * 1000 + (raw % 128) * 1000 / 128;
                }
                d.messages << m;
            }
        }
        datagrams << d;
    }
    return datagrams;
}

bool convertToRex(const QString& pcap, const QString& rex)
{
    std::unique_ptr<Qor::FileReader> reader(Qor::FileReader::create(Qor::RecFile::Pcap));
    if (!reader || !reader->open(pcap, Qor::RecFile::Pcap))
        return false;
    Qor::RexFileWriter writer;
    writer.setFilePath(rex);
    if (!writer.open())
        return false;
    while (!reader->atEnd()) {
        const DataPacket packet = reader->read();
        if (!packet.data.isEmpty())
            writer.write(packet);
    }
    writer.close();
    return true;
}

QString analyse(QMainWindow* window, const QString& rex)
{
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
    // warning above 200 ms, discard below 0 or above 10000 ms.
    int blocks034 = 0, blocks048 = 0, records034 = 0, records048 = 0, markerGaps = 0, sectorBreaks = 0;
    int sampled = 0, warnings = 0, discards = 0;
    qint64 previousMarker = -1;
    int previousSector = -1;
    for (const Datagram& d : datagrams) {
        if (d.category == 48) {
            ++blocks048;
            records048 += d.recordCount;
        }
        if (d.category != 34)
            continue;
        ++blocks034;
        records034 += d.recordCount;
        const qint64 midnight = d.rxMs - d.rxMs % 86400000;  // UTC date of the packet
        for (const Message& m : d.messages) {
            if (m.type == 1 && m.todMs >= 0) {
                const qint64 t = midnight + m.todMs;
                if (previousMarker >= 0 && t - previousMarker >= 6000)
                    ++markerGaps;
                previousMarker = t;
            }
            if (m.type == 2 && m.azimuth >= 0) {
                const int current = int(m.azimuth / 11.25);
                const int expected = previousSector + 1 < 32 ? previousSector + 1 : 0;
                if (previousSector >= 0 && current != expected)
                    ++sectorBreaks;
                previousSector = current;
            }
            if (m.todMs >= 0) {
                const qint64 delay = d.rxMs - (midnight + m.todMs);
                if (delay < 0 || delay > 10000) {
                    ++discards;
                } else {
                    ++sampled;
                    warnings += delay > 200;
                }
            }
        }
    }
    QVERIFY(records034 > 0 && sampled > 0);
    // The capture holds CAT034 and CAT048 only.
    QCOMPARE(blocks034 + blocks048, datagrams.size());
    QVERIFY(records048 > blocks048);  // so the two sections below tell blocks from records

    RadarNorthMarkerWindow north(nullptr);
    const QString northLog = analyse(&north, rex);
    const auto counts = [](const char* title, int total, int cat034, int cat048) {
        return QStringLiteral("\n%1\nTotal:\t%2\nCAT001:\t0\nCAT002:\t0\nCAT008:\t0\nCAT034:\t%3\nCAT048:\t%4\nOther:\t0\n")
            .arg(QLatin1String(title)).arg(total).arg(cat034).arg(cat048);
    };
    QVERIFY2(northLog.contains(counts("Data Blocks", datagrams.size(), blocks034, blocks048)), qPrintable(northLog));
    QVERIFY(northLog.contains(counts("Data Records", records034 + records048, records034, records048)));
    QVERIFY(northLog.contains(QStringLiteral("\n[NMM] North mark missing: %1\n").arg(markerGaps)));
    QVERIFY(northLog.endsWith(QStringLiteral("\n[SCM] Sector missing: %1").arg(sectorBreaks)));

    MessageDelayWindow delay(nullptr);
    const QString delayLog = analyse(&delay, rex);
    QVERIFY(delayLog.contains(QStringLiteral("\nMessage sampled: %1\nMessage warning: %2\n").arg(sampled).arg(warnings)));
    QCOMPARE(delayLog.count("\nDelay discard: "), discards);
    QCOMPARE(delayLog.count("\nDelay warning: "), warnings);
}

TOOLWINDOW_TEST_MAIN(TestToolWindowsCapture)
#include "tst_toolwindowscapture.moc"
