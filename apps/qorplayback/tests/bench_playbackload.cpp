// The playback window under load: 20 channels of 500 datagrams/s each, 10,000
// datagrams/s in all, for 10 s, Modify ASTERIX on and half the channels
// rewriting SAC/SIC, the window shown with the first channel's data views.
// A receiver thread on 127.0.0.1 notes each datagram's arrival. Prints:
// - the share of a core that the window's thread used while playing;
// - the clock ratio: the span between the first arrivals of the first and
//   the last burst against the span of their ticks;
// - the lateness: how long after its tick's due time (the first tick's
//   time plus 500 ms per tick) a datagram arrived; a burst's last datagram
//   shows how long the burst took.
// No figure is asserted: the exit code says only whether the run was made.
#include "mainwindow.h"
#include "playbacktestfiles.h"
#include "threadreceiver.h"

#include <benchfigure.h>
#include <rexfile.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace playbacktest;

namespace {

constexpr int kChannels = 20;
constexpr int kPerChannelMs = 2; // 500 datagrams/s per channel
constexpr int kSeconds = 10;
constexpr int kPackets = kSeconds * 1000 / kPerChannelMs;

// CAT048, SAC 1 SIC 2, time of day 12:00:00; then the channel and the
// packet's number.
QByteArray payload(int channel, int index)
{
    return tagged(hex("30 00 09 C0 01 02 54 60 00"), channel, index);
}

// Milliseconds after From at which a channel's packet is recorded.
int recordedMs(int channel, int index)
{
    return index * kPerChannelMs + channel % kPerChannelMs;
}

} // namespace

int main(int argc, char **argv)
{
    prepareWindowBenchmark();
    QApplication app(argc, argv);
    QTemporaryDir dir;
    isolateWindowBenchmark(dir);

    ThreadReceiver rx(kChannels, kPackets);
    const QDateTime from = utc("2024-01-01 10:00:00.000");
    QVector<Channel> channels;
    for (int c = 0; c < kChannels; ++c) {
        // Written as the recorder writes them.
        const QString name = QStringLiteral("ch%1.rex").arg(c);
        Qor::RexFileWriter writer;
        bool written = writer.open(dir.filePath(name), Qor::RecFile::Rex);
        for (int i = 0; i < kPackets && written; ++i) {
            DataPacket packet;
            packet.time = from.addMSecs(recordedMs(c, i));
            packet.data = payload(c, i);
            written = writer.write(packet);
        }
        if (!written || !writer.close()) {
            std::fprintf(stderr, "cannot write the recordings\n");
            return 2;
        }
        const QString sacSic = c % 2 ? QStringLiteral("<identifier><sac>25</sac><sic>3</sic></identifier>") : QString();
        channels.append({name, rx.port, sacSic});
    }
    // One second past the last packet: the tick reaching To stops.
    if (!writeMcp(dir.filePath("load.mcp"), "2024-01-01 10:00:00", "2024-01-01 10:00:11", channels)) {
        std::fprintf(stderr, "cannot write the master file\n");
        return 2;
    }
    QSettings().setValue(QStringLiteral("lastPlaybackFile"), dir.filePath("load.mcp"));
    QSettings().setValue(QStringLiteral("rewind"), false);

    MainWindow window;
    window.show();
    QObject::connect(&window.engine(), &PlaybackEngine::playbackStopped, &app, &QCoreApplication::quit);
    // The playback's clock starts with its first tick, once the recordings
    // are open: each tick is due a whole number of 500 ms after it.
    qint64 firstTickMs = -1;
    QObject::connect(&window.engine(), &PlaybackEngine::clockAdvanced, [&] {
        if (firstTickMs < 0)
            firstTickMs = rx.clock.elapsed();
    });
    const double cpuBefore = threadCpuSeconds();
    const qint64 startMs = rx.clock.elapsed();
    window.findChild<QAction *>(QStringLiteral("actStartPlayback"))->trigger();
    app.exec();
    const double wallSeconds = double(rx.clock.elapsed() - startMs) / 1000.0;
    const double cpuSeconds = threadCpuSeconds() - cpuBefore;
    QThread::msleep(300); // the last datagrams reach the receiver

    // Per tick: its first arrival; per datagram: lateness after its tick.
    constexpr int kTicks = kSeconds * 2;
    std::vector<qint64> firstArrival(kTicks + 1, -1);
    qint64 worstLateness = 0;
    std::vector<qint64> lateness;
    int lost = 0;
    for (int c = 0; c < kChannels; ++c) {
        for (int i = 0; i < kPackets; ++i) {
            const qint64 arrival = rx.arrival(c, i);
            if (arrival < 0) {
                ++lost;
                continue;
            }
            const int ms = recordedMs(c, i);
            const int tick = dueTick(ms);
            const qint64 late = arrival - firstTickMs - qint64(tick - 1) * 500;
            lateness.push_back(late);
            worstLateness = std::max(worstLateness, late);
            qint64 &first = firstArrival[size_t(tick)];
            if (first < 0 || arrival < first)
                first = arrival;
        }
    }
    std::sort(lateness.begin(), lateness.end());
    const qint64 median = percentile(lateness, 0.5);
    const double ratio = firstArrival[1] >= 0 && firstArrival[kTicks] >= 0
        ? double(firstArrival[kTicks] - firstArrival[1]) / ((kTicks - 1) * 500.0)
        : 0.0;

    std::printf("datagrams: %d received of %d (%d lost), %d channels, %.0f datagrams/s recorded\n",
                int(rx.received), kChannels * kPackets, lost, kChannels, kChannels * 1000.0 / kPerChannelMs);
    std::printf("window thread: %.2f s CPU over %.2f s\n", cpuSeconds, wallSeconds);
    benchfigure::atMost("playback window thread at 10,000 datagrams/s", 100.0 * cpuSeconds / wallSeconds,
                        "% of a core", 50, 1);
    std::printf("clock ratio (first arrivals of tick 1 and tick %d): %.5f\n", kTicks, ratio);
    std::printf("start: first tick %lld ms after Start\n", static_cast<long long>(firstTickMs - startMs));
    std::printf("lateness after the tick's due time: median %lld ms, worst %lld ms\n",
                static_cast<long long>(median), static_cast<long long>(worstLateness));
    return 0;
}
