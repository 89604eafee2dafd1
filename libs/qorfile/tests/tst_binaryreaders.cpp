// The binary recording readers: tcpdump, raw ASTERIX, RDCU, KelATM and
// CaptMsjLAN. Fixtures are written octet by octet from the record layouts
// (each comment says what the octets mean); the real captures are checked
// against what tshark shows for them.
#include "capfile.h"
#include "kelatmfile.h"
#include "pcapfile.h"
#include "qortestdata.h"
#include "rdcufile.h"
#include "recordfixtures.h"
#include "testutil.h"
#include "vastfile.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using Qor::FileReader;
using Qor::RecFile;
using testutil::utc;

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// A time of day without date, marked UTC.
QDateTime dayTime(int h, int mi, int s, int ms)
{
    return QDateTime(QDate(), QTime(h, mi, s, ms), Qt::UTC);
}

struct Expected {
    QDateTime time;   // a null QDateTime: the packet has no time
    const char* data;
    DataPacket::LinkType link = DataPacket::NoLink;
    quint32 line = 0;
    DataPacket::DataFormat format = DataPacket::UnknownFormat;
    const char* src = nullptr;
    const char* dst = nullptr;
    quint16 port = 0;
};

// Times are compared field by field: Qt's == does not order invalid ones.
void expectPacket(const DataPacket& packet, const Expected& e, const std::string& where)
{
    SCOPED_TRACE(where);
    EXPECT_EQ(packet.time.isNull(), e.time.isNull());
    EXPECT_EQ(packet.time.date(), e.time.date());
    EXPECT_EQ(packet.time.time(), e.time.time());
    if (!e.time.isNull()) {
        EXPECT_EQ(packet.time.timeSpec(), Qt::UTC);
    }
    EXPECT_EQ(packet.data.toHex(), QByteArray(e.data));
    EXPECT_EQ(packet.linkType, e.link);
    EXPECT_EQ(packet.serialLine, e.line);
    EXPECT_EQ(packet.dataFormat, e.format);
    EXPECT_EQ(packet.srcAddress, e.src ? QHostAddress(QString::fromLatin1(e.src)) : QHostAddress());
    EXPECT_EQ(packet.dstAddress, e.dst ? QHostAddress(QString::fromLatin1(e.dst)) : QHostAddress());
    EXPECT_EQ(packet.port, e.port);
}

struct Format {
    const char* name;
    RecFile::Format format;
    std::function<FileReader*()> make;
    const char* octets;
    std::vector<Expected> packets;
    // A record appended to the fixture that declares more octets than follow.
    const char* truncatedTail;
    // What that record yields: nothing (the reading ends there), or the
    // octets that remain.
    const char* truncatedPayload = nullptr;
};

std::vector<Format> formats()
{
    const QDateTime none;
    return {
        {"pcap", RecFile::Pcap, [] { return new Qor::PcapFileReader; }, kPcap,
         {{utc(2017, 6, 23, 12, 0, 1, 0), "0102030405"}, {utc(2017, 6, 23, 12, 0, 0, 2), "060708"}},
         "c0024d59 00000000 64000000 64000000 010203"},
        {"ast", RecFile::Vast, [] { return new Qor::VastFileReader; }, kVast,
         {{none, "3e0006010203"}, {none, "010004ff"}},
         "300030 01020304"},
        {"rdcu", RecFile::Rdcu, [] { return new Qor::RdcuFileReader; }, kRdcu,
         {{utc(2017, 6, 23, 12, 0, 0, 999), "150003", DataPacket::LanLink, 0, DataPacket::AsterixAdsbMlat},
          {utc(2017, 6, 23, 12, 0, 1, 0), "aabb", DataPacket::SerialLink, 7, DataPacket::UnknownFormat},
          {utc(2017, 6, 23, 12, 0, 2, 0), "", DataPacket::FillerLink, 0, DataPacket::FillerFormat}},
         "c3024d59 00000000 00000000 00000000 ffffffff 00 000000 e8030000 0102030405", "0102030405"},
        {"kelatm", RecFile::KelATM, [] { return new Qor::KelATMFileReader; }, kKelatm,
         {{dayTime(0, 0, 1, 0), "300003"}, {dayTime(0, 0, 0, 5), "01"}},
         "e8030000 0001 0102"},
        {"cap", RecFile::Cap, [] { return new Qor::CapFileReader; }, kCap,
         {{dayTime(0, 0, 0, 255), "01020304", DataPacket::LanLink, 0, DataPacket::UnknownFormat, "10.0.0.1",
           "239.1.2.3", 5000}},
         "4d 0040 000000ff 0a000001 ef010203 1388 0102"},
    };
}

using BinaryReaders = testutil::TempDirTest;

} // namespace

TEST_F(BinaryReaders, HandBuiltFilesReadAsTheirRecords)
{
    for (const Format& f : formats()) {
        SCOPED_TRACE(f.name);
        testutil::clearMessages();
        std::unique_ptr<FileReader> reader(f.make());
        ASSERT_TRUE(reader->open(write(QString::fromLatin1(f.name), hex(f.octets)), f.format));

        // Every call is compared, empty packets included: the RDCU filler
        // record is one, the dropped raw block another.
        const std::vector<DataPacket> all = testutil::readEvery(*reader, 20);
        std::vector<DataPacket> packets;
        for (const DataPacket& p : all) {
            if (!p.data.isEmpty() || p.linkType == DataPacket::FillerLink)
                packets.push_back(p);
        }
        ASSERT_EQ(packets.size(), f.packets.size());
        for (size_t i = 0; i < packets.size(); ++i)
            expectPacket(packets[i], f.packets[i], std::string(f.name) + " packet " + std::to_string(i));
        EXPECT_LE(all.size(), f.packets.size() + 1);
    }
}

TEST_F(BinaryReaders, ParticularsOfTheFormats)
{
    // Raw ASTERIX: one debug line per block; the LEN 3 block is consumed.
    {
        testutil::clearMessages();
        Qor::VastFileReader reader;
        ASSERT_TRUE(reader.open(write(QStringLiteral("t.ast"), hex(kVast)), RecFile::Vast));
        EXPECT_EQ(reader.read().data, hex("3e0006010203"));
        const DataPacket dropped = reader.read();
        EXPECT_TRUE(dropped.data.isEmpty());
        EXPECT_TRUE(dropped.time.isValid());   // a default packet
        EXPECT_EQ(reader.read().data, hex("010004ff"));
        EXPECT_TRUE(reader.atEnd());
        EXPECT_TRUE(reader.isOpen());
        EXPECT_EQ(testutil::messages(),
                  QStringList({QStringLiteral("Cat=62 Len=6"), QStringLiteral("Cat=48 Len=3"),
                               QStringLiteral("Cat=1 Len=4")}));
    }
    // RDCU: header times, the debug line of an unknown format code.
    {
        testutil::clearMessages();
        Qor::RdcuFileReader reader;
        EXPECT_TRUE(reader.beginTime().isNull());
        ASSERT_TRUE(reader.open(write(QStringLiteral("20170623120000000001"), hex(kRdcu)), RecFile::Rdcu));
        EXPECT_EQ(reader.beginTime(), utc(2017, 6, 23, 12, 0, 0, 0));
        EXPECT_EQ(reader.endTime(), utc(2017, 6, 23, 13, 0, 0, 0));
        EXPECT_EQ(reader.beginTime().timeSpec(), Qt::UTC);
        testutil::clearMessages();
        reader.read();
        reader.read();
        EXPECT_EQ(testutil::messages().join(QLatin1Char('|')).toLower(), QStringLiteral("unknown format 0x02"));
    }
    // The pcap reader closes its file once no record is left; the others stay
    // open until close().
    {
        Qor::PcapFileReader reader;
        ASSERT_TRUE(reader.open(write(QStringLiteral("t.pcap"), hex(kPcap)), RecFile::Pcap));
        reader.read();
        reader.read();
        EXPECT_TRUE(reader.atEnd());
        EXPECT_TRUE(reader.isOpen());
        EXPECT_TRUE(reader.read().data.isEmpty());
        EXPECT_FALSE(reader.isOpen());
        reader.reset();   // opens it again
        EXPECT_TRUE(reader.isOpen());
        EXPECT_EQ(reader.read().data, hex("0102030405"));
    }
}

TEST_F(BinaryReaders, ResetGoesBackToTheFirstRecord)
{
    for (const Format& f : formats()) {
        SCOPED_TRACE(f.name);
        std::unique_ptr<FileReader> reader(f.make());
        ASSERT_TRUE(reader->open(write(QString::fromLatin1(f.name), hex(f.octets)), f.format));
        const DataPacket first = reader->read();
        while (!reader->atEnd())
            reader->read();
        reader->reset();
        EXPECT_FALSE(reader->atEnd());
        const DataPacket again = reader->read();
        EXPECT_EQ(again.data, first.data);
        EXPECT_EQ(again.time.time(), first.time.time());
    }
    Qor::RdcuFileReader rdcu;
    ASSERT_TRUE(rdcu.open(write(QStringLiteral("20170623120000000001"), hex(kRdcu)), RecFile::Rdcu));
    rdcu.read();
    rdcu.reset();
    EXPECT_EQ(rdcu.beginTime(), utc(2017, 6, 23, 12, 0, 0, 0));
    EXPECT_EQ(rdcu.endTime(), utc(2017, 6, 23, 13, 0, 0, 0));
    EXPECT_EQ(rdcu.read().data, hex("150003"));
}

// A record that declares more octets than the file holds ends the reading,
// every packet before it kept: an RDCU record gives the octets that remain,
// the other formats drop it.
TEST_F(BinaryReaders, ARecordRunningPastTheEndEndsTheReading)
{
    for (const Format& f : formats()) {
        SCOPED_TRACE(f.name);
        std::unique_ptr<FileReader> reader(f.make());
        const QByteArray bytes = hex(f.octets) + hex(f.truncatedTail);
        ASSERT_TRUE(reader->open(write(QString::fromLatin1(f.name), bytes), f.format));
        const testutil::ReadResult result = testutil::readAll(*reader);
        std::vector<QByteArray> expected;
        for (const Expected& e : f.packets) {
            if (*e.data)
                expected.push_back(QByteArray(e.data));
        }
        if (f.truncatedPayload)
            expected.push_back(QByteArray(f.truncatedPayload));
        std::vector<QByteArray> got;
        for (const DataPacket& p : result.packets)
            got.push_back(p.data.toHex());
        EXPECT_EQ(got, expected);
        EXPECT_TRUE(reader->atEnd());
    }
    // A tcpdump length of 2^31 and more ends the reading too: nothing is
    // allocated from it.
    const struct {
        const char* name;
        RecFile::Format format;
        FileReader* reader;
        QByteArray bytes;
    } huge[] = {
        {"pcap", RecFile::Pcap, new Qor::PcapFileReader,
         hex(kPcap) + hex("c0024d59 00000000 00000080 00000080 0102")},
    };
    for (const auto& h : huge) {
        SCOPED_TRACE(h.name);
        std::unique_ptr<FileReader> reader(h.reader);
        ASSERT_TRUE(reader->open(write(QString::fromLatin1(h.name), h.bytes), h.format));
        const testutil::ReadResult result = testutil::readAll(*reader);
        EXPECT_EQ(result.packets.size(), 2u);
        EXPECT_LE(result.calls, 5);
    }
}

// An RDCU record keeps its header's time, link and format whatever its
// length: the octets a cut record still has, or none for a length of 2^31 and
// more, which the format reads as a negative count; the next record follows
// that header. No reading yields an empty packet of its own.
TEST_F(BinaryReaders, RdcuPayloadLengths)
{
    const struct {
        const char* name;
        const char* tail;
        std::vector<Expected> packets;   // after those of the fixture
    } cases[] = {
        {"cut short",
         // 12:00:03, LAN, format 0, 1000 octets declared, 5 there
         "c3024d59 00000000 00000000 00000000 ffffffff 00 000000 e8030000 0102030405",
         {{utc(2017, 6, 23, 12, 0, 3, 0), "0102030405", DataPacket::LanLink, 0, DataPacket::AsterixRadar}}},
        {"header only",
         "c3024d59 00000000 00000000 00000000 03000000 0d 000000 05000000",
         {{utc(2017, 6, 23, 12, 0, 3, 0), "", DataPacket::SerialLink, 3, DataPacket::Gen18}}},
        {"2^31 and 2^32-1",
         // 12:00:03, serial line 1, format 1, length 0x80000000; then
         // 12:00:04, LAN, length 0xffffffff; then 12:00:05, 2 octets
         "c3024d59 00000000 00000000 00000000 01000000 01 000000 00000080"
         "c4024d59 00000000 00000000 00000000 ffffffff 05 000000 ffffffff"
         "c5024d59 00000000 00000000 00000000 ffffffff 00 000000 02000000 0a0b",
         {{utc(2017, 6, 23, 12, 0, 3, 0), "", DataPacket::SerialLink, 1, DataPacket::Aircat},
          {utc(2017, 6, 23, 12, 0, 4, 0), "", DataPacket::LanLink, 0, DataPacket::AleniaMp2},
          {utc(2017, 6, 23, 12, 0, 5, 0), "0a0b", DataPacket::LanLink, 0, DataPacket::AsterixRadar}}},
    };
    const Format rdcu = formats()[2];
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Qor::RdcuFileReader reader;
        ASSERT_TRUE(reader.open(write(QStringLiteral("20170623120000000001"), hex(kRdcu) + hex(c.tail)),
                                RecFile::Rdcu));
        std::vector<Expected> expected = rdcu.packets;
        expected.insert(expected.end(), c.packets.begin(), c.packets.end());
        const std::vector<DataPacket> all = testutil::readEvery(reader, 20);
        ASSERT_EQ(all.size(), expected.size());
        for (size_t i = 0; i < all.size(); ++i)
            expectPacket(all[i], expected[i], "packet " + std::to_string(i));
        EXPECT_TRUE(reader.atEnd());
    }
}

TEST_F(BinaryReaders, RefusedHeaders)
{
    const struct {
        const char* name;
        RecFile::Format format;
        QByteArray bytes;
        const char* message;   // the debug line that says why, if any
    } cases[] = {
        // written on a big-endian machine
        {"big-endian pcap", RecFile::Pcap, hex("a1b2c3d4 0002 0004 00000000 00000000 0000ffff 00000001"), nullptr},
        {"nanosecond pcap", RecFile::Pcap, hex("4d3cb2a1 0200 0400 00000000 00000000 ffff0000 01000000"), nullptr},
        {"short pcap header", RecFile::Pcap, hex(kPcap).left(23), nullptr},
        {"empty pcap", RecFile::Pcap, QByteArray(), nullptr},
        {"rdcu of 20 octets", RecFile::Rdcu, hex(kRdcu).left(20), nullptr},
        {"rdcu of 31 octets", RecFile::Rdcu, hex(kRdcu).left(31), nullptr},
        {"cap 03.01", RecFile::Cap, QByteArray("CaptMsjLAN 03.01"), "Cap file version not supported. Version = 3.1"},
        {"cap 02.00", RecFile::Cap, QByteArray("CaptMsjLAN 02.00"), "Cap file version not supported. Version = 2.0"},
        {"cap magic", RecFile::Cap, QByteArray("CaptMsjLAX 03.00"), "Cap file header error"},
        {"cap short", RecFile::Cap, QByteArray("CaptMsjLAN 03.0"), "Cap file header error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testutil::clearMessages();
        std::unique_ptr<FileReader> reader(c.format == RecFile::Pcap   ? static_cast<FileReader*>(new Qor::PcapFileReader)
                                           : c.format == RecFile::Rdcu ? static_cast<FileReader*>(new Qor::RdcuFileReader)
                                                                       : new Qor::CapFileReader);
        EXPECT_FALSE(reader->open(write(QStringLiteral("refused"), c.bytes), c.format));
        EXPECT_TRUE(reader->isOpen());
        if (c.message) {
            EXPECT_TRUE(testutil::hasMessage(QString::fromLatin1(c.message)))
                << qPrintable(testutil::messages().join(QLatin1Char('|')));
        }
        EXPECT_TRUE(reader->read().data.isEmpty());
        reader->close();
        EXPECT_FALSE(reader->isOpen());
    }

    // A header cut between the two times: the begin time is set, the end not.
    Qor::RdcuFileReader rdcu;
    EXPECT_FALSE(rdcu.open(write(QStringLiteral("20170623120000000002"), hex(kRdcu).left(10)), RecFile::Rdcu));
    EXPECT_EQ(rdcu.beginTime(), utc(2017, 6, 23, 12, 0, 0, 0));
    EXPECT_TRUE(rdcu.endTime().isNull());

    // Readers made directly start with the format Unknown.
    Qor::KelATMFileReader kelatm;
    kelatm.setFilePath(write(QStringLiteral("t.rec"), hex(kKelatm)));
    EXPECT_FALSE(kelatm.open());
    EXPECT_TRUE(kelatm.read().data.isEmpty());
    EXPECT_TRUE(kelatm.atEnd());
}

// ---- Real captures against tshark ------------------------------------------

namespace {

struct Datagram {
    qint64 msecs;        // frame time, microseconds rounded half away from zero
    QString src, dst;
    quint16 srcPort, dstPort;
    QByteArray payload;
};

// tshark with a private, empty configuration, so no user preference changes
// its output. Empty when it fails.
std::vector<Datagram> tsharkDatagrams(const QString& pcap, bool* ran)
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    QProcess tshark;
    tshark.setProcessEnvironment(env);
    tshark.start(QStringLiteral("tshark"),
                 {QStringLiteral("-r"), pcap, QStringLiteral("-T"), QStringLiteral("fields"), QStringLiteral("-E"),
                  QStringLiteral("separator=/t"), QStringLiteral("-e"), QStringLiteral("frame.time_epoch"),
                  QStringLiteral("-e"), QStringLiteral("ip.src"), QStringLiteral("-e"), QStringLiteral("ip.dst"),
                  QStringLiteral("-e"), QStringLiteral("udp.srcport"), QStringLiteral("-e"),
                  QStringLiteral("udp.dstport"), QStringLiteral("-e"), QStringLiteral("udp.payload")});
    *ran = tshark.waitForFinished(60000) && tshark.exitStatus() == QProcess::NormalExit && tshark.exitCode() == 0;
    std::vector<Datagram> result;
    for (const QByteArray& line : tshark.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.split('\t');
        if (f.size() != 6)
            continue;
        const QList<QByteArray> epoch = f[0].split('.');
        const qint64 micros = epoch.value(1).left(6).leftJustified(6, '0').toLongLong();
        result.push_back({epoch[0].toLongLong() * 1000 + (micros + 500) / 1000, QString::fromLatin1(f[1]),
                          QString::fromLatin1(f[2]), quint16(f[3].toUInt()), quint16(f[4].toUInt()),
                          QByteArray::fromHex(f[5])});
    }
    return result;
}

// Takes an Ethernet (optionally VLAN-tagged) IPv4/UDP frame apart.
bool parseFrame(const QByteArray& frame, Datagram& out)
{
    const auto* p = reinterpret_cast<const uchar*>(frame.constData());
    int at = 12;
    if (frame.size() < at + 2)
        return false;
    quint16 etherType = qFromBigEndian<quint16>(p + at);
    if (etherType == 0x8100) {
        at += 4;
        if (frame.size() < at + 2)
            return false;
        etherType = qFromBigEndian<quint16>(p + at);
    }
    at += 2;
    if (etherType != 0x0800 || frame.size() < at + 20 || p[at + 9] != 17)
        return false;
    const int ipHeader = (p[at] & 0x0F) * 4;
    out.src = QHostAddress(qFromBigEndian<quint32>(p + at + 12)).toString();
    out.dst = QHostAddress(qFromBigEndian<quint32>(p + at + 16)).toString();
    at += ipHeader;
    if (frame.size() < at + 8)
        return false;
    out.srcPort = qFromBigEndian<quint16>(p + at);
    out.dstPort = qFromBigEndian<quint16>(p + at + 2);
    const int udpLength = qFromBigEndian<quint16>(p + at + 4);
    if (udpLength < 8 || frame.size() < at + udpLength)
        return false;
    out.payload = frame.mid(at + 8, udpLength - 8);
    return true;
}

} // namespace

TEST(PcapCaptures, ReadAsTheDatagramsTsharkShows)
{
    // The four tcpdump captures of the outside test data.
    const char* const kCaptures[] = {"asterix.pcap", "cat_001_002.pcap", "cat_034_048.pcap", "cat_062_065.pcap"};
    for (const char* capture : kCaptures) {
        const std::string file = qor::testdata::path(capture);
        if (!qor::testdata::exists(file))
            GTEST_SKIP() << qor::testdata::skipMessage(file);
    }
    if (QStandardPaths::findExecutable(QStringLiteral("tshark")).isEmpty())
        GTEST_SKIP() << "tshark is not installed";
    const QDir data(QString::fromStdString(qor::testdata::dir()));
    for (const char* capture : kCaptures) {
        const QString name = QLatin1String(capture);
        SCOPED_TRACE(name.toStdString());
        bool ran = false;
        const std::vector<Datagram> expected = tsharkDatagrams(data.filePath(name), &ran);
        ASSERT_TRUE(ran);
        ASSERT_FALSE(expected.empty());

        Qor::PcapFileReader reader;
        ASSERT_TRUE(reader.open(data.filePath(name), RecFile::Pcap));
        const testutil::ReadResult result = testutil::readAll(reader, 100000);
        ASSERT_EQ(result.packets.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(i + 1));
            const DataPacket& packet = result.packets[i];
            Datagram got;
            ASSERT_TRUE(parseFrame(packet.data, got));
            EXPECT_EQ(packet.time.toMSecsSinceEpoch(), expected[i].msecs);
            EXPECT_EQ(packet.time.timeSpec(), Qt::UTC);
            EXPECT_EQ(got.src, expected[i].src);
            EXPECT_EQ(got.dst, expected[i].dst);
            EXPECT_EQ(got.srcPort, expected[i].srcPort);
            EXPECT_EQ(got.dstPort, expected[i].dstPort);
            EXPECT_EQ(got.payload.toHex(), expected[i].payload.toHex());
        }
    }
}
