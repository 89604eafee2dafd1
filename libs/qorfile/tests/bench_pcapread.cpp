// Reading speed of the tcpdump reader. Generates a capture of Ethernet/IPv4/
// UDP frames, each carrying a 128-octet ASTERIX payload, in a temporary folder
// (10 MB by default; QORFILE_BENCH_PCAP_MB=100 for the full size), reads it to
// the end and reports megabytes per second against the target of 100 MB/s.
// The rate is printed, never asserted: a slow or busy machine must not fail
// a correct build. Every frame must come back, whole and in order.
#include "filereader.h"
#include "pcapfile.h"
#include "testutil.h"

#include <benchfigure.h>

#include <QElapsedTimer>
#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstdio>

using PcapReadBenchmark = testutil::TempDirTest;

TEST_F(PcapReadBenchmark, ReadsEveryFrameOfALargeCapture)
{
    const int megabytes = testutil::envInt("QORFILE_BENCH_PCAP_MB", 10);
    ASSERT_GT(megabytes, 0);
    const QString path = this->path(QStringLiteral("bench.pcap"));

    // One record: 16-octet record header, 14 Ethernet, 20 IPv4, 8 UDP, 128 payload.
    constexpr int frameSize = 14 + 20 + 8 + 128;
    uchar r[16 + frameSize] = {};
    qToLittleEndian<quint32>(frameSize, r + 8);
    qToLittleEndian<quint32>(frameSize, r + 12);
    uchar* frame = r + 16;
    frame[12] = 0x08;                 // IPv4
    frame[14] = 0x45;
    frame[14 + 9] = 17;               // UDP
    frame[42] = 48;                   // CAT048, LEN 128
    frame[44] = 128;
    const qint64 target = qint64(megabytes) * 1000 * 1000;
    qint64 records = 0;
    {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        const QByteArray header = QByteArray::fromHex("d4c3b2a1 0200 0400 00000000 00000000 ffff0000 01000000");
        ASSERT_EQ(out.write(header), header.size());
        QByteArray chunk;
        qint64 written = header.size();
        const quint32 start = 1498219200;   // 2017-06-23 12:00:00 UTC
        while (written < target) {
            qToLittleEndian<quint32>(start + quint32(records / 1000), r);
            qToLittleEndian<quint32>(quint32(records % 1000) * 1000, r + 4);
            frame[45] = uchar(records);
            chunk.append(reinterpret_cast<const char*>(r), sizeof r);
            written += qint64(sizeof r);
            ++records;
            if (chunk.size() >= (1 << 20) || written >= target) {
                ASSERT_EQ(out.write(chunk), chunk.size());
                chunk.clear();
            }
        }
    }
    const qint64 fileSize = QFile(path).size();

    Qor::FileReader* reader = Qor::FileReader::create(Qor::RecFile::Pcap);
    ASSERT_TRUE(reader);
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(reader->open(path, Qor::RecFile::Pcap));
    qint64 packets = 0;
    qint64 octets = 0;
    bool ordered = true;
    qint64 last = 0;
    while (!reader->atEnd()) {
        const DataPacket packet = reader->read();
        if (packet.data.isEmpty())
            continue;
        const qint64 msecs = packet.time.toMSecsSinceEpoch();
        ordered = ordered && packet.data.size() == frameSize && msecs >= last;
        last = msecs;
        octets += packet.data.size();
        ++packets;
    }
    const qint64 elapsed = qMax<qint64>(timer.nsecsElapsed(), 1);
    delete reader;

    const double rate = fileSize / 1e6 / (elapsed / 1e9);
    std::printf("read %lld packets (%.1f MB) in %.0f ms: %.0f packets/s\n", static_cast<long long>(packets),
                fileSize / 1e6, elapsed / 1e6, packets / (elapsed / 1e9));
    benchfigure::atLeast("tcpdump capture read", rate, "MB/s", 100);
    RecordProperty("megabytes_per_second", static_cast<int>(rate));

    EXPECT_EQ(packets, records);
    EXPECT_EQ(octets, records * frameSize);
    EXPECT_TRUE(ordered);
}
