// The playback window, maximised, with 9,000 fast channels, each to a
// destination of its own on this machine (127.0.x.y, one port), each sending
// one datagram a second, spread over the second: 9,000 datagrams/s. Beside
// them one more channel plays a burst of 50,000 datagrams of 200 octets at
// From + 2 s to a destination of its own. Receiver threads note each
// datagram's arrival. The window's Stop is pressed (a queued trigger, as a
// click comes) 250 ms after the tick at From + 6 s.
//
// It plays twice in a network of its own: first the fast channels alone,
// then beside the burst, whose destination is behind a 20 Mbit/s line that
// needs about 5 s for it, so that its channel waits for its socket for most
// of the playback. Prints for each run:
// - the lateness of the fast datagrams due by the tick at From + 6 s: how
//   long after the tick whose clock reaches its time (the first tick's time
//   plus 500 ms per tick) each arrived, its median, 99th percentile and
//   worst, and the fast arrivals per half second;
// - how long the window took to stop once Stop was pressed;
// - whether the burst's channel arrived whole (all it sent) and in order;
// - the descriptors in use before Start and after Stop, and the memory.
// No time is asserted: the run fails only when Stop leaves a descriptor
// behind or the burst's channel loses or reorders a datagram. Without a
// network of its own, only the first run is made, on the process's network.
#include "filelimit.h"
#include "mainwindow.h"
#include "playbacktestfiles.h"
#include "slowloopback.h"
#include "threadreceiver.h"

#include <benchfigure.h>
#include <rexfile.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <atomic>
#include <thread>
#include <vector>

#include <sys/resource.h>

using namespace playbacktest;

namespace {

constexpr int kDestinations = 9000;
constexpr int kSeconds = 8;   // recorded: one datagram a second per fast channel
constexpr int kStopAfter = 6; // seconds of playback clock before Stop
constexpr int kStopDelayMs = 250;
constexpr int kBurst = 50000;
constexpr int kBurstOctets = 200;
constexpr int kBurstAtMs = 2000;

// Milliseconds after From at which a fast channel's packet is recorded.
qint64 recordedMs(int channel, int index)
{
    return qint64(index) * 1000 + qint64(channel) * 1000 / kDestinations;
}

qint64 descriptorsInUse()
{
    rlimit now = {};
    getrlimit(RLIMIT_NOFILE, &now);
    return qint64(now.rlim_cur) - spareFileDescriptors();
}

// A line of /proc/self/status, e.g. "VmRSS", in kB.
long statusKb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

bool writeRecording(const QString &path, const std::vector<DataPacket> &packets)
{
    Qor::RexFileWriter writer;
    bool written = writer.open(path, Qor::RecFile::Rex);
    for (size_t i = 0; i < packets.size() && written; ++i)
        written = writer.write(packets[i]);
    return writer.close() && written;
}

// The recordings of both runs, in `dir`: the burst's and the fast channels'.
bool writeRecordings(const QTemporaryDir &dir, const QDateTime &from)
{
    std::vector<DataPacket> packets(kSeconds);
    for (int c = 0; c < kDestinations; ++c) {
        for (int i = 0; i < kSeconds; ++i) {
            packets[size_t(i)].time = from.addMSecs(recordedMs(c, i));
            packets[size_t(i)].data = tagged(hex("30 00 09 C0 01 02 54 60 00"), c, i);
        }
        if (!writeRecording(dir.filePath(QStringLiteral("ch%1.rex").arg(c)), packets))
            return false;
    }
    // CAT048 of 200 octets with the number tagged at its end.
    QByteArray block(kBurstOctets - 5, '\0');
    block[0] = char(0x30);
    block[1] = char(block.size() >> 8);
    block[2] = char(block.size());
    packets.assign(kBurst, DataPacket());
    for (int i = 0; i < kBurst; ++i) {
        packets[size_t(i)].time = from.addMSecs(kBurstAtMs);
        packets[size_t(i)].data = tagged(block, 0, i);
    }
    return writeRecording(dir.filePath("burst.rex"), packets);
}

// The master file: the fast channels to `fastPort`, after the burst's
// channel to `burstPort` when one is given.
bool writeMaster(const QTemporaryDir &dir, quint16 burstPort, quint16 fastPort)
{
    QVector<Channel> channels;
    if (burstPort != 0)
        channels.append(Channel{QStringLiteral("burst.rex"), burstPort, {}});
    for (int c = 0; c < kDestinations; ++c) {
        Channel channel{QStringLiteral("ch%1.rex").arg(c), fastPort, {}};
        channel.address = QStringLiteral("127.0.%1.%2").arg(1 + c / 250).arg(1 + c % 250);
        channels.append(channel);
    }
    return writeMcp(dir.filePath("many.mcp"), "2024-01-01 10:00:00", "2024-01-01 10:00:09", channels);
}

struct Figures
{
    std::vector<qint64> lateness; // sorted
    int lost = 0;
    std::vector<int> perHalfSecond;
    qint64 stopMs = -1;
    qint64 burstSent = 0;
    int burstReceived = 0;
    int burstOutOfOrder = 0;
    bool descriptorsKept = true;
};

// One run with a window and receivers of its own: the fast channels alone,
// or, given `line`, beside the burst to a destination behind it. False when
// the run cannot be made (`line` then says why).
bool play(const QTemporaryDir &dir, SlowLoopback *line, Figures &figures)
{
    ThreadReceiver fast(kDestinations, kSeconds, true);
    ThreadReceiver burst(1, kBurst);
    if (line && !line->slowDown(burst.port))
        return false;
    if (!writeMaster(dir, line ? burst.port : 0, fast.port)) {
        std::fprintf(stderr, "cannot write the master file\n");
        return false;
    }
    QSettings().setValue(QStringLiteral("lastPlaybackFile"), dir.filePath("many.mcp"));
    QSettings().setValue(QStringLiteral("rewind"), false);
    MainWindow window;
    window.showMaximized();
    QAction *stop = window.findChild<QAction *>(QStringLiteral("actStopPlayback"));
    std::atomic<qint64> firstTickMs{-1};
    std::atomic<qint64> stoppedMs{-1};
    QObject::connect(&window.engine(), &PlaybackEngine::clockAdvanced, [&] {
        if (firstTickMs < 0)
            firstTickMs = fast.clock.elapsed();
    });
    QObject::connect(&window.engine(), &PlaybackEngine::playbackStopped, [&] {
        stoppedMs = fast.clock.elapsed();
        QCoreApplication::quit();
    });
    const qint64 descriptorsBefore = descriptorsInUse();
    // Pressed at its time on the wall clock, however busy the window is.
    qint64 pressedMs = -1;
    std::thread presser([&] {
        while (firstTickMs < 0 && stoppedMs < 0)
            QThread::msleep(5);
        const qint64 at = firstTickMs + (2 * kStopAfter - 1) * 500 + kStopDelayMs;
        while (fast.clock.elapsed() < at && stoppedMs < 0)
            QThread::msleep(1);
        pressedMs = fast.clock.elapsed();
        QMetaObject::invokeMethod(stop, &QAction::trigger, Qt::QueuedConnection);
    });
    QTimer::singleShot(0, [&] { window.findChild<QAction *>(QStringLiteral("actStartPlayback"))->trigger(); });
    QCoreApplication::exec();
    presser.join();
    figures.descriptorsKept = descriptorsInUse() == descriptorsBefore;
    figures.stopMs = stoppedMs - pressedMs;
    figures.burstSent = line ? window.engine().channelStates()[0].msgSent : 0;
    // What the line still held when the sockets closed goes out.
    for (int waited = 0; burst.received < figures.burstSent && waited < 5000; waited += 50)
        QThread::msleep(50);
    QThread::msleep(300);
    figures.burstReceived = burst.received;
    figures.burstOutOfOrder = burst.outOfOrder;

    // The fast datagrams due by the tick at From + 6 s: every one was sent.
    figures.perHalfSecond.assign(2 * kSeconds + 1, 0);
    for (int c = 0; c < kDestinations; ++c) {
        for (int i = 0; i < kSeconds; ++i) {
            const qint64 arrival = fast.arrival(c, i);
            if (arrival >= firstTickMs)
                ++figures.perHalfSecond[std::min(figures.perHalfSecond.size() - 1, size_t((arrival - firstTickMs) / 500))];
            const int tick = dueTick(recordedMs(c, i));
            if (tick > kStopAfter * 2)
                continue;
            if (arrival < 0)
                ++figures.lost;
            else
                figures.lateness.push_back(arrival - firstTickMs - qint64(tick - 1) * 500);
        }
    }
    std::sort(figures.lateness.begin(), figures.lateness.end());
    std::printf("memory: %ld kB after Stop, %ld kB at most\n", statusKb("VmRSS"), statusKb("VmHWM"));
    return true;
}

void report(const char *run, const Figures &figures)
{
    std::printf("%s: fast datagrams due before Stop: %zu received, %d lost\n", run, figures.lateness.size(),
                figures.lost);
    std::printf("%s: lateness after the tick's due time: median %lld ms, p99 %lld ms, worst %lld ms\n", run,
                static_cast<long long>(percentile(figures.lateness, 0.5)),
                static_cast<long long>(percentile(figures.lateness, 0.99)),
                static_cast<long long>(figures.lateness.empty() ? 0 : figures.lateness.back()));
    std::printf("%s: fast arrivals per half second:", run);
    for (int count : figures.perHalfSecond)
        std::printf(" %d", count);
    std::printf("\n");
    if (figures.burstSent > 0)
        std::printf("%s: burst channel: %lld sent, %d received, %d out of order\n", run,
                    static_cast<long long>(figures.burstSent), figures.burstReceived, figures.burstOutOfOrder);
    std::fflush(stdout);
}

bool burstWhole(const Figures &figures)
{
    return figures.burstReceived == figures.burstSent && figures.burstOutOfOrder == 0;
}

} // namespace

int main(int argc, char **argv)
{
    prepareWindowBenchmark();
    // A recording and a socket per channel, and the window's own.
    rlimit files = {};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    if (files.rlim_cur != RLIM_INFINITY && files.rlim_cur < rlim_t(2 * kDestinations + 200)) {
        std::printf("SKIP: the process may not open %d files\n", 2 * kDestinations + 200);
        return 77;
    }
    QApplication app(argc, argv);
    QTemporaryDir dir;
    isolateWindowBenchmark(dir);

    // Made after the window's connection to its screen, which stays in the
    // process's own network.
    SlowLoopback line;
    if (!line.why.isEmpty())
        std::printf("no slow line: %s\n", qPrintable(line.why));
    if (!writeRecordings(dir, utc("2024-01-01 10:00:00.000"))) {
        std::fprintf(stderr, "cannot write the recordings\n");
        return 2;
    }

    Figures alone;
    if (!play(dir, nullptr, alone))
        return 2;
    report("alone", alone);
    benchfigure::atMost("playback to 9,000 destinations, p99 lateness", double(percentile(alone.lateness, 0.99)),
                        "ms", 300);
    benchfigure::atMost("playback to 9,000 destinations, Stop", double(alone.stopMs), "ms", 100);
    bool sound = alone.descriptorsKept;
    Figures beside;
    if (!line.why.isEmpty() || !play(dir, &line, beside)) {
        std::printf("SKIP the run beside a slow line: %s\n", qPrintable(line.why));
        return sound ? 0 : 1;
    }

    report("beside a slow line's burst", beside);
    const double aloneP99 = double(percentile(alone.lateness, 0.99));
    benchfigure::atMost("playback to 9,000 destinations beside a slow line's burst, p99 lateness",
                        double(percentile(beside.lateness, 0.99)), "ms", std::min(1.5 * aloneP99 + 200, 500.0));
    benchfigure::atMost("playback to 9,000 destinations, Stop during a slow line's burst", double(beside.stopMs),
                        "ms", 100);
    sound = sound && beside.descriptorsKept && burstWhole(beside);
    return sound ? 0 : 1;
}
