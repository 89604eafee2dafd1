// The playback window with 9,000 channels, each to a destination of its own
// on this machine (127.0.x.y, one port), each sending one datagram a second,
// spread over the second: 9,000 datagrams/s. A receiver thread bound to every
// address notes each datagram's arrival. The window's Stop is pressed 250 ms
// after the tick at From + 8 s. Prints:
// - the lateness of the datagrams due by that tick: how long after the tick
//   whose clock reaches its time (the first tick's time plus 500 ms per
//   tick) each arrived, its median and 99th percentile;
// - how long Stop held the window;
// - the descriptors in use before Start and after Stop, and the memory.
// No figure is asserted: the run fails only when Stop leaves a descriptor
// behind.
#include "filelimit.h"
#include "mainwindow.h"
#include "playbacktestfiles.h"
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
#include <vector>

#include <sys/resource.h>

using namespace playbacktest;

namespace {

constexpr int kDestinations = 9000;
constexpr int kSeconds = 10;   // recorded: one datagram a second per channel
constexpr int kStopAfter = 8;  // seconds of playback clock before Stop
constexpr int kStopDelayMs = 250;

// Milliseconds after From at which a channel's packet is recorded.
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

    ThreadReceiver rx(kDestinations, kSeconds, true);
    const QDateTime from = utc("2024-01-01 10:00:00.000");
    QVector<Channel> channels;
    for (int c = 0; c < kDestinations; ++c) {
        const QString name = QStringLiteral("ch%1.rex").arg(c);
        Qor::RexFileWriter writer;
        bool written = writer.open(dir.filePath(name), Qor::RecFile::Rex);
        for (int i = 0; i < kSeconds && written; ++i) {
            DataPacket packet;
            packet.time = from.addMSecs(recordedMs(c, i));
            packet.data = tagged(hex("30 00 09 C0 01 02 54 60 00"), c, i);
            written = writer.write(packet);
        }
        if (!written || !writer.close()) {
            std::fprintf(stderr, "cannot write the recordings\n");
            return 2;
        }
        Channel channel{name, rx.port, {}};
        channel.address = QStringLiteral("127.0.%1.%2").arg(1 + c / 250).arg(1 + c % 250);
        channels.append(channel);
    }
    if (!writeMcp(dir.filePath("many.mcp"), "2024-01-01 10:00:00", "2024-01-01 10:00:11", channels)) {
        std::fprintf(stderr, "cannot write the master file\n");
        return 2;
    }
    QSettings().setValue(QStringLiteral("lastPlaybackFile"), dir.filePath("many.mcp"));
    QSettings().setValue(QStringLiteral("rewind"), false);

    MainWindow window;
    window.show();
    QAction *stop = window.findChild<QAction *>(QStringLiteral("actStopPlayback"));
    qint64 firstTickMs = -1;
    qint64 stopMs = -1;
    QObject::connect(&window.engine(), &PlaybackEngine::clockAdvanced, [&](const QDateTime &clock) {
        if (firstTickMs < 0)
            firstTickMs = rx.clock.elapsed();
        if (clock == from.addSecs(kStopAfter)) {
            QTimer::singleShot(kStopDelayMs, [&] {
                QElapsedTimer held;
                held.start();
                stop->trigger();
                stopMs = held.elapsed();
            });
        }
    });
    QObject::connect(&window.engine(), &PlaybackEngine::playbackStopped, &app, &QCoreApplication::quit);
    const qint64 descriptorsBefore = descriptorsInUse();
    window.findChild<QAction *>(QStringLiteral("actStartPlayback"))->trigger();
    const long playingKb = statusKb("VmRSS");
    app.exec();
    const qint64 descriptorsAfter = descriptorsInUse();
    QThread::msleep(300); // the last datagrams reach the receiver

    // The datagrams due by the tick at From + 8 s: every one was sent.
    std::vector<qint64> lateness;
    int lost = 0;
    for (int c = 0; c < kDestinations; ++c) {
        for (int i = 0; i < kSeconds; ++i) {
            const qint64 ms = recordedMs(c, i);
            const int tick = dueTick(ms);
            if (tick > kStopAfter * 2)
                continue;
            const qint64 arrival = rx.arrival(c, i);
            if (arrival < 0) {
                ++lost;
                continue;
            }
            lateness.push_back(arrival - firstTickMs - qint64(tick - 1) * 500);
        }
    }
    std::sort(lateness.begin(), lateness.end());
    std::printf("datagrams due before Stop: %zu received, %d lost, %d destinations\n", lateness.size(), lost,
                kDestinations);
    std::printf("lateness after the tick's due time: median %lld ms, worst %lld ms\n",
                static_cast<long long>(percentile(lateness, 0.5)),
                static_cast<long long>(lateness.empty() ? 0 : lateness.back()));
    benchfigure::atMost("playback to 9,000 destinations, p99 lateness", double(percentile(lateness, 0.99)), "ms",
                        300);
    benchfigure::atMost("playback to 9,000 destinations, Stop", double(stopMs), "ms", 100);
    std::printf("descriptors in use: %lld before Start, %lld after Stop\n", static_cast<long long>(descriptorsBefore),
                static_cast<long long>(descriptorsAfter));
    std::printf("memory: %ld kB playing, %ld kB after Stop, %ld kB at most\n", playingKb, statusKb("VmRSS"),
                statusKb("VmHWM"));
    return descriptorsAfter == descriptorsBefore ? 0 : 1;
}
