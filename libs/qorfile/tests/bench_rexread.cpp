// Reading speed and memory of the .rex reader, and of the .rez reader on the
// same recording compressed. Generates a recording of 100,000 packets in a
// temporary folder (QORFILE_BENCH_PACKETS sets another count, e.g. 1000000),
// reads it back and reports packets per second. The readers stream: their
// memory must not grow with the file.
//
// The target is 200,000 packets per second for the .rex reader. The rates
// (the .rez one with xz decompression included) are printed, never
// asserted: a slow or busy machine must not fail a correct build.
#include "filereader.h"
#include "rexfile.h"
#include "testutil.h"

#include <benchfigure.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// A CAT048-sized data block of 48 octets per packet.
QByteArray benchPayload()
{
    QByteArray payload(48, '\0');
    for (int i = 0; i < payload.size(); ++i)
        payload[i] = char(i * 37 + 11);
    payload[0] = char(48);
    payload[2] = char(48);
    return payload;
}

// Writes `count` packets of benchPayload(), one millisecond apart.
bool writeRecording(const QString& path, int count)
{
    Qor::RexFileWriter writer;
    if (!writer.open(path, Qor::RecFile::Rex))
        return false;
    DataPacket packet(benchPayload());
    const QDateTime start(QDate(2017, 6, 23), QTime(12, 0), Qt::UTC);
    for (int i = 0; i < count; ++i) {
        packet.time = start.addMSecs(i);
        packet.data[3] = char(i);
        if (!writer.write(packet))
            return false;
    }
    return writer.close();
}

struct Figures {
    int packets = 0;
    bool ordered = true;
    qint64 elapsedMs = 1;    // open and read
    long rssGrowthKiB = 0;   // during the reading, from after the open
    long peakKiB = 0;        // the process's peak resident memory, from before the open
};

// Opens the file with the factory's reader for `format` and reads it to the end.
Figures readAll(const QString& path, Qor::RecFile::Format format)
{
    Figures f;
    const QByteArray payload = benchPayload();
    testutil::resetPeakResident();
    QElapsedTimer timer;
    timer.start();
    Qor::FileReader* reader = Qor::FileReader::create(format);
    if (!reader->open(path, format)) {
        delete reader;
        return f;
    }
    const long rssBefore = testutil::residentKiB();
    long rssPeak = rssBefore;
    QDateTime last;
    while (!reader->atEnd()) {
        const DataPacket packet = reader->read();
        if (packet.data.isEmpty())
            continue;
        f.ordered = f.ordered && packet.data.size() == payload.size() && (!last.isValid() || last < packet.time);
        last = packet.time;
        if (++f.packets % 10000 == 0)
            rssPeak = qMax(rssPeak, testutil::residentKiB());
    }
    f.elapsedMs = qMax<qint64>(timer.elapsed(), 1);
    delete reader;
    f.rssGrowthKiB = rssPeak - rssBefore;
    f.peakKiB = testutil::peakResidentKiB();
    return f;
}

} // namespace

using RexReadBenchmark = testutil::TempDirTest;

TEST_F(RexReadBenchmark, StreamsEveryPacketWithFlatMemory)
{
    const int count = testutil::envInt("QORFILE_BENCH_PACKETS", 100000);
    ASSERT_GT(count, 0);
    const QString path = this->path(QStringLiteral("bench.rex"));
    ASSERT_TRUE(writeRecording(path, count));
    const qint64 fileSize = QFileInfo(path).size();

    const Figures f = readAll(path, Qor::RecFile::Rex);
    const double rate = f.packets * 1000.0 / f.elapsedMs;
    std::printf("read %d packets (%.1f MB) in %lld ms; resident memory grew by %ld KiB\n", f.packets,
                fileSize / 1e6, static_cast<long long>(f.elapsedMs), f.rssGrowthKiB);
    benchfigure::atLeast(".rex read", rate, "packets/s", 200000);
    RecordProperty("packets_per_second", static_cast<int>(rate));

    EXPECT_EQ(f.packets, count);
    EXPECT_TRUE(f.ordered);
    // Streaming: growth stays far below the size of the file.
    EXPECT_LT(f.rssGrowthKiB * 1024, qMax<qint64>(fileSize / 4, 8 << 20));
}

// A real recording compressed by xz opens (decompressed whole, whatever its
// size) and reads completely, its memory as flat as the .rex reader's.
TEST_F(RexReadBenchmark, CompressedRecordingReadsCompletelyWithFlatMemory)
{
    const int count = testutil::envInt("QORFILE_BENCH_PACKETS", 100000);
    ASSERT_GT(count, 0);
    const QString rex = this->path(QStringLiteral("bench.rex"));
    ASSERT_TRUE(writeRecording(rex, count));
    const qint64 rexSize = QFileInfo(rex).size();
    const QString rez = this->path(QStringLiteral("bench.rez"));
    QProcess xz;
    xz.setStandardOutputFile(rez);
    xz.start(QStandardPaths::findExecutable(QStringLiteral("xz")),
             {QStringLiteral("-c"), QStringLiteral("-1"), QStringLiteral("-T0"), rex});
    ASSERT_TRUE(xz.waitForFinished(-1));
    ASSERT_EQ(xz.exitCode(), 0);
    QFile::remove(rex);

    const Figures f = readAll(rez, Qor::RecFile::Rez);
    std::printf("read %d packets from a .rez (%.0f KB, %.1f MB decompressed) in %lld ms, decompression included: "
                "%.0f packets/s; resident memory grew by %ld KiB, peak %ld MiB\n",
                f.packets, QFileInfo(rez).size() / 1e3, rexSize / 1e6, static_cast<long long>(f.elapsedMs),
                f.packets * 1000.0 / f.elapsedMs, f.rssGrowthKiB, f.peakKiB / 1024);
    RecordProperty("packets_per_second", static_cast<int>(f.packets * 1000.0 / f.elapsedMs));

    EXPECT_EQ(f.packets, count);
    EXPECT_TRUE(f.ordered);
    EXPECT_LT(f.rssGrowthKiB * 1024, qMax<qint64>(rexSize / 4, 8 << 20));
}
