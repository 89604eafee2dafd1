// Reading speed and memory of the .rex reader. Generates a recording of
// 100,000 packets in a temporary folder (QORFILE_BENCH_PACKETS sets another
// count, e.g. 1000000), reads it back and reports packets per second. The
// reader streams: its memory must not grow with the file.
#include "filereader.h"
#include "rexfile.h"
#include "testutil.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Resident set size in KiB, from /proc; 0 where there is none.
long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}

} // namespace

using RexReadBenchmark = testutil::TempDirTest;

TEST_F(RexReadBenchmark, StreamsAtTwoHundredThousandPacketsPerSecond)
{
    const int count = testutil::envInt("QORFILE_BENCH_PACKETS", 100000);
    ASSERT_GT(count, 0);
    const QString path = this->path(QStringLiteral("bench.rex"));

    // A CAT048-sized data block of 48 octets per packet, one millisecond apart.
    QByteArray payload(48, '\0');
    for (int i = 0; i < payload.size(); ++i)
        payload[i] = char(i * 37 + 11);
    payload[0] = char(48);
    payload[2] = char(48);
    {
        Qor::RexFileWriter writer;
        ASSERT_TRUE(writer.open(path, Qor::RecFile::Rex));
        DataPacket packet(payload);
        const QDateTime start(QDate(2017, 6, 23), QTime(12, 0), Qt::UTC);
        for (int i = 0; i < count; ++i) {
            packet.time = start.addMSecs(i);
            packet.data[3] = char(i);
            ASSERT_TRUE(writer.write(packet));
        }
        ASSERT_TRUE(writer.close());
    }
    const qint64 fileSize = QFileInfo(path).size();

    Qor::FileReader* reader = Qor::FileReader::create(Qor::RecFile::Rex);
    ASSERT_TRUE(reader->open(path, Qor::RecFile::Rex));
    const long rssBefore = residentKiB();
    long rssPeak = rssBefore;
    int packets = 0;
    bool ordered = true;
    QDateTime last;
    QElapsedTimer timer;
    timer.start();
    while (!reader->atEnd()) {
        const DataPacket packet = reader->read();
        if (packet.data.isEmpty())
            continue;
        ordered = ordered && packet.data.size() == payload.size() && (!last.isValid() || last < packet.time);
        last = packet.time;
        if (++packets % 10000 == 0)
            rssPeak = qMax(rssPeak, residentKiB());
    }
    const qint64 elapsed = qMax<qint64>(timer.elapsed(), 1);
    delete reader;

    const double rate = packets * 1000.0 / elapsed;
    std::printf("read %d packets (%.1f MB) in %lld ms: %.0f packets/s; resident memory grew by %ld KiB\n",
                packets, fileSize / 1e6, static_cast<long long>(elapsed), rate, rssPeak - rssBefore);
    RecordProperty("packets_per_second", static_cast<int>(rate));

    EXPECT_EQ(packets, count);
    EXPECT_TRUE(ordered);
    // Streaming: growth stays far below the size of the file.
    EXPECT_LT((rssPeak - rssBefore) * 1024, qMax<qint64>(fileSize / 4, 8 << 20));
#ifdef NDEBUG
    EXPECT_GE(rate, 200000.0);
#endif
}
