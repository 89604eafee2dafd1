// Loads a large .rex recording into the main window and prints the figures:
// load time, peak memory, the longest stretch without event processing,
// and then the time and memory of a small recording opened afterwards, and
// the longest stretch without event processing from its Open until the
// large recording's memory is given back (resident memory within
// kNearIdleMiB of what it was before the large load).
//
// The recording is built from the real capture's CAT048 records, ten to a
// data block, one block per packet. The packet count is the first argument
// (default 1,000,000); run once per count, since peak memory is the
// process's. Not a CTest test.
#include "blockdecoder.h"
#include "dataframe.h"
#include "mainwindowfixture.h"

#include <filereader.h>
#include <qortestdata.h>
#include <recfile.h>
#include <rexfile.h>

#include <processmemory.h>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kRecordsPerPacket = 10;
// Resident memory this close to the idle figure counts as given back: the
// small recording's own share is far less.
constexpr long kNearIdleMiB = 100;
// The release gets this long to give the memory back.
constexpr qint64 kReleaseLimitMs = 30000;

// The octets of every CAT048 record of the capture's datagrams, in order.
QList<QByteArray> captureRecords(const QString& path)
{
    QList<QByteArray> records;
    BlockDecoder decoder;
    std::unique_ptr<Qor::FileReader> reader(Qor::FileReader::create(Qor::RecFile::Pcap));
    if (!reader || !reader->open(path, Qor::RecFile::Pcap))
        return records;
    while (!reader->atEnd()) {
        const DataPacket packet = reader->read();
        if (packet.data.isEmpty())
            continue;
        const UdpFrame frame(packet);
        for (decoder.start(frame.payload, true, QOR_UAP_STANDARD); decoder.next();) {
            const qor_datablock_t& block = decoder.block();
            for (size_t r = 0; block.category == 48 && r < block.record_count; ++r)
                records << QByteArray(reinterpret_cast<const char*>(block.records[r].data),
                                      int(block.records[r].length));
        }
    }
    return records;
}

// `count` packets, each one CAT048 block of the next ten records (the
// records taken round), a millisecond apart.
QString writeRecording(const MainWindowFixture& f, const QString& name, const QList<QByteArray>& records,
                       int count)
{
    const QString path = f.tempPath(name);
    Qor::RexFileWriter writer;
    writer.open(path, Qor::RecFile::Rex);
    int next = 0;
    for (int i = 0; i < count; ++i) {
        QByteArray body;
        for (int r = 0; r < kRecordsPerPacket; ++r, next = (next + 1) % records.size())
            body += records[next];
        const int length = body.size() + 3;
        writer.write(packetOf(QByteArray(1, char(48)) + char(length >> 8) + char(length & 0xFF) + body, i));
    }
    writer.close();
    return path;
}

long peakMiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

long currentMiB()
{
    return processmemory::residentKiB() / 1024;
}

// The longest time between two turns of the event loop while it lives (a
// precise 1 ms timer fires at every turn).
class GapMeter
{
public:
    GapMeter()
    {
        ticker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticker, &QTimer::timeout, [this] { longest = qMax(longest, sinceTick.restart()); });
        sinceTick.start();
        ticker.start(1);
    }
    qint64 longestGap() const { return qMax(longest, sinceTick.elapsed()); }

private:
    QTimer ticker;
    QElapsedTimer sinceTick;
    qint64 longest = 0;
};

// Times a load, and the longest time between two turns of the event loop
// while it runs.
void timedLoad(MainWindowFixture& f, const QString& path, const char* what, const GapMeter& gaps)
{
    QElapsedTimer loading;
    loading.start();
    f.load(path);
    const qint64 ms = loading.elapsed();
    std::printf("%s: %zu packets, %zu track rows in %lld ms; longest event-loop gap %lld ms; "
                "peak RSS %ld MiB, now %ld MiB\n",
                what, f.packets().size(), f.records().size(), ms, gaps.longestGap(), peakMiB(), currentMiB());
}

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const auto app = MainWindowFixture::prepareProcess(argc, argv);
    const std::string capture = qor::testdata::path("cat_034_048.pcap");
    if (!qor::testdata::exists(capture)) {
        std::printf("%s\n", qor::testdata::skipMessage(capture).c_str());
        return 0;
    }
    MainWindowFixture f;
    f.window()->show();

    const QList<QByteArray> records = captureRecords(QString::fromStdString(capture));
    if (records.isEmpty()) {
        std::printf("no CAT048 records in %s\n", capture.c_str());
        return 1;
    }
    QElapsedTimer writing;
    writing.start();
    const QString large = writeRecording(f, QStringLiteral("large.rex"), records, count);
    const QString small = writeRecording(f, QStringLiteral("small.rex"), records, 10000);
    std::printf("wrote %d packets of %d CAT048 records from %d capture records (%lld bytes) in %lld ms\n",
                count, kRecordsPerPacket, records.size(), qint64(QFile(large).size()), writing.elapsed());
    QCoreApplication::processEvents();
    const long idleMiB = currentMiB();
    std::printf("idle: RSS %ld MiB\n", idleMiB);

    timedLoad(f, large, "large recording", GapMeter());

    // From the Open of the small recording until the large one's memory is
    // back: the load, then the release in the background while the window idles.
    QElapsedTimer sinceOpen;
    sinceOpen.start();
    const GapMeter gaps;
    timedLoad(f, small, "small recording afterwards", gaps);
    long nowMiB = currentMiB();
    for (qint64 nextLine = 1000; nowMiB > idleMiB + kNearIdleMiB && !sinceOpen.hasExpired(kReleaseLimitMs);) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        nowMiB = currentMiB();
        if (sinceOpen.hasExpired(nextLine)) {
            std::printf("%lld s after Open: RSS %ld MiB\n", nextLine / 1000, nowMiB);
            nextLine += 1000;
        }
    }
    const bool back = nowMiB <= idleMiB + kNearIdleMiB;
    std::printf("memory %s %lld ms after Open (RSS %ld MiB, idle %ld MiB); "
                "longest event-loop gap from Open %lld ms (target 100 ms)\n",
                back ? "back near idle" : "NOT back near idle", sinceOpen.elapsed(), nowMiB, idleMiB,
                gaps.longestGap());
    return 0;
}
