// Opens a large .rex recording in the main window, then a small one, as a
// user does (the window's own Open road: its file reader, its models, and
// the release of the large input on the window's thread), and prints for
// each: the time, the busy CPU time of the window's thread, the longest
// stretch without event processing and the count of those over 100 ms.
// After the small one it goes on until the large input is released, and
// prints when resident memory is back near idle (within kNearIdleMiB of
// what it was before the large load).
//
// The recordings are built from the real capture's CAT048 records, ten to
// a data block, one block per packet, in a temporary folder:
//     bench_analyzer_load [PACKETS [FOLDER]]
// PACKETS is the large recording's count (1,000,000 by default, 1.16 GB);
// with FOLDER the two recordings are written there and kept, for a try in
// the real program. Run once per count, since peak memory is the process's.
// Not a CTest test (run by hand). Fails only when a recording is not read
// whole, or when the memory is not given back once the release is over;
// the times are figures against their targets, whatever they are.
#include "blockdecoder.h"
#include "dataframe.h"
#include "mainwindowfixture.h"

#include <filereader.h>
#include <qortestdata.h>
#include <recfile.h>
#include <rexfile.h>

#include <processmemory.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kRecordsPerPacket = 10;
constexpr int kSmallPackets = 10000;
// Resident memory this close to the idle figure counts as given back: the
// small recording's own share is far less.
constexpr long kNearIdleMiB = 100;
// A pause a user notices.
constexpr qint64 kPauseMs = 100;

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
bool writeRecording(const QString& path, const QList<QByteArray>& records, int count)
{
    Qor::RexFileWriter writer;
    if (!writer.open(path, Qor::RecFile::Rex))
        return false;
    int next = 0;
    for (int i = 0; i < count; ++i) {
        QByteArray body;
        for (int r = 0; r < kRecordsPerPacket; ++r, next = (next + 1) % records.size())
            body += records[next];
        const int length = body.size() + 3;
        writer.write(packetOf(QByteArray(1, char(48)) + char(length >> 8) + char(length & 0xFF) + body, i));
    }
    return writer.close();
}

// Resident memory, read without allocating: while the window idles it
// allocates next to nothing, and a reader that did (a stream, a string)
// would sort the heap's free lists between the release's slices, which
// hides the cost of a trim that walks them.
long currentMiB()
{
    char text[128] = {};
    const int fd = open("/proc/self/statm", O_RDONLY);
    if (fd < 0)
        return 0;
    const ssize_t got = read(fd, text, sizeof text - 1);
    close(fd);
    long sizePages = 0;
    long residentPages = 0;
    if (got <= 0 || std::sscanf(text, "%ld %ld", &sizePages, &residentPages) != 2)
        return 0;
    return residentPages * (sysconf(_SC_PAGESIZE) / 1024) / 1024;
}

// CPU time (user and system) of the calling thread, the window's, in ms.
qint64 threadCpuMs()
{
    rusage usage {};
    getrusage(RUSAGE_THREAD, &usage);
    return qint64(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000
           + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

// The stretches between two turns of the event loop while it lives (a
// precise 1 ms timer fires at every turn): the longest, and how many
// exceeded kPauseMs. Also the window thread's CPU time meanwhile.
class PauseMeter
{
public:
    PauseMeter()
    {
        ticker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticker, &QTimer::timeout, [this] { account(sinceTick.restart()); });
        sinceTick.start();
        sinceStart.start();
        ticker.start(1);
    }
    qint64 longest() const { return qMax(longestGap, sinceTick.elapsed()); }
    // When the longest pause ended, in ms from the start.
    qint64 longestAt() const { return longestGap >= sinceTick.elapsed() ? longestEnd : sinceStart.elapsed(); }
    int over() const { return overCount + (sinceTick.elapsed() > kPauseMs ? 1 : 0); }
    qint64 busyMs() const { return threadCpuMs() - cpuAtStart; }

private:
    void account(qint64 gap)
    {
        if (gap > longestGap) {
            longestGap = gap;
            longestEnd = sinceStart.elapsed();
        }
        if (gap > kPauseMs)
            ++overCount;
    }

    QTimer ticker;
    QElapsedTimer sinceTick;
    QElapsedTimer sinceStart;
    const qint64 cpuAtStart = threadCpuMs();
    qint64 longestGap = 0;
    qint64 longestEnd = 0;
    int overCount = 0;
};

void printPauses(const char* what, qint64 ms, const PauseMeter& meter)
{
    std::printf("%s: %lld ms, window thread busy %lld ms; longest event-loop pause %lld ms (ending at %lld ms), "
                "%d over %lld ms (target: none)\n",
                what, ms, meter.busyMs(), meter.longest(), meter.longestAt(), meter.over(), kPauseMs);
}

// Loads a recording through the window's Open road; true when every packet
// of it is in the packet list.
bool timedLoad(MainWindowFixture& f, const QString& path, int count, const char* what)
{
    const PauseMeter meter;
    QElapsedTimer loading;
    loading.start();
    f.load(path);
    const qint64 ms = loading.elapsed();
    std::printf("%s: %zu of %d packets, %zu track rows; peak RSS %ld MiB, now %ld MiB\n", what,
                f.packets().size(), count, f.records().size(), processmemory::peakResidentKiB() / 1024,
                currentMiB());
    printPauses("  load", ms, meter);
    return f.packets().size() == size_t(count);
}

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const QString keepIn = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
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
    const auto pathOf = [&](const QString& name) {
        return keepIn.isEmpty() ? f.tempPath(name) : QDir(keepIn).filePath(name);
    };
    const QString large = pathOf(QStringLiteral("large.rex"));
    const QString small = pathOf(QStringLiteral("small.rex"));
    QElapsedTimer writing;
    writing.start();
    if (!writeRecording(large, records, count) || !writeRecording(small, records, kSmallPackets)) {
        std::printf("cannot write the recordings beside %s\n", qPrintable(large));
        return 1;
    }
    std::printf("wrote %d and %d packets of %d CAT048 records from %d capture records (%lld bytes) in %lld ms\n",
                count, kSmallPackets, kRecordsPerPacket, records.size(), qint64(QFile(large).size()),
                writing.elapsed());
    QCoreApplication::processEvents();
    const long idleMiB = currentMiB();
    std::printf("idle: RSS %ld MiB\n", idleMiB);

    bool whole = timedLoad(f, large, count, "large recording");

    // From the Open of the small recording until the large one is released
    // and its memory is back: the load, then the release while the window
    // idles.
    QElapsedTimer sinceOpen;
    sinceOpen.start();
    const PauseMeter meter;
    whole = timedLoad(f, small, kSmallPackets, "small recording afterwards") && whole;
    qint64 backMs = -1;
    qint64 nextLine = 1000;
    const auto memoryBack = [&] {
        if (backMs < 0 && currentMiB() <= idleMiB + kNearIdleMiB)
            backMs = sinceOpen.elapsed();
        return backMs >= 0;
    };
    // Once released, the memory gets five more seconds to show in RSS.
    QElapsedTimer sinceReleased;
    while (!memoryBack() || f.releasing()) {
        if (f.releasing())
            sinceReleased.invalidate();
        else if (!sinceReleased.isValid())
            sinceReleased.start();
        else if (sinceReleased.hasExpired(5000))
            break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (sinceOpen.hasExpired(nextLine)) {
            std::printf("  %lld s after Open: RSS %ld MiB%s\n", nextLine / 1000, currentMiB(),
                        f.releasing() ? ", releasing" : "");
            nextLine += 1000;
        }
    }
    const qint64 releasedMs = sinceOpen.elapsed();
    printPauses("from Open until released", releasedMs, meter);
    if (backMs >= 0)
        std::printf("memory back near idle %lld ms after Open (target: a few seconds; RSS %ld MiB, idle %ld MiB)\n",
                    backMs, currentMiB(), idleMiB);
    else
        std::printf("memory NOT back near idle once released (RSS %ld MiB, idle %ld MiB)\n", currentMiB(),
                    idleMiB);
    if (!whole)
        std::printf("a recording was not read whole\n");
    return whole && backMs >= 0 ? 0 : 1;
}
