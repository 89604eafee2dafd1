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

#include <benchfigure.h>
#include <rexfile.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace playbacktest;

namespace {

constexpr int kChannels = 20;
constexpr int kPerChannelMs = 2; // 500 datagrams/s per channel
constexpr int kSeconds = 10;
constexpr int kPackets = kSeconds * 1000 / kPerChannelMs;

// CAT048, SAC 1 SIC 2, time of day 12:00:00; then the channel and the
// packet's number, which the rewrite leaves alone after the block.
QByteArray payload(int channel, int index)
{
    QByteArray data = hex("30 00 09 C0 01 02 54 60 00");
    data.append(char(channel));
    data.append(char(index >> 16)).append(char(index >> 8)).append(char(index));
    return data;
}

// Milliseconds after From at which a channel's packet is recorded.
int recordedMs(int channel, int index)
{
    return index * kPerChannelMs + channel % kPerChannelMs;
}

double threadCpuSeconds()
{
    timespec t = {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Receives on its own thread with a plain socket, so its work is not
// counted against the window's thread.
class ThreadReceiver
{
public:
    ThreadReceiver()
    {
        fd = socket(AF_INET, SOCK_DGRAM, 0);
        int size = 16 << 20;
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
        timeval wait = {0, 200000};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
        port = ntohs(address.sin_port);
        arrivals.assign(size_t(kChannels) * kPackets, -1);
        clock.start();
        thread = std::thread([this] { run(); });
    }
    ~ThreadReceiver()
    {
        running = false;
        thread.join();
        close(fd);
    }

    quint16 port = 0;
    QElapsedTimer clock;
    // Arrival in ms on `clock` per channel and packet; -1: never.
    std::vector<qint64> arrivals;
    std::atomic<int> received{0};

private:
    void run()
    {
        unsigned char buffer[2048];
        while (running) {
            const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
            if (got < 13)
                continue;
            const int channel = buffer[got - 4];
            const int index = buffer[got - 3] << 16 | buffer[got - 2] << 8 | buffer[got - 1];
            if (channel < kChannels && index < kPackets) {
                arrivals[size_t(channel) * kPackets + size_t(index)] = clock.elapsed();
                ++received;
            }
        }
    }

    int fd = -1;
    std::atomic<bool> running{true};
    std::thread thread;
};

} // namespace

int main(int argc, char **argv)
{
    // Recorded times are read back in the machine's zone.
    qputenv("TZ", "UTC");
    tzset();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QCoreApplication::setOrganizationName(QStringLiteral("Keltane"));
    QCoreApplication::setApplicationName(QStringLiteral("QorPlaybackBench"));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.filePath(QStringLiteral("settings")));
    QSettings().clear();
    // Ten thousand debug lines of the master file would weigh on the run.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));

    ThreadReceiver rx;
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
            const qint64 arrival = rx.arrivals[size_t(c) * kPackets + size_t(i)];
            if (arrival < 0) {
                ++lost;
                continue;
            }
            const int ms = recordedMs(c, i);
            const int tick = std::max(1, (ms + 499) / 500); // the tick whose clock reaches it
            const qint64 late = arrival - firstTickMs - qint64(tick - 1) * 500;
            lateness.push_back(late);
            worstLateness = std::max(worstLateness, late);
            qint64 &first = firstArrival[size_t(tick)];
            if (first < 0 || arrival < first)
                first = arrival;
        }
    }
    std::sort(lateness.begin(), lateness.end());
    const qint64 median = lateness.empty() ? 0 : lateness[lateness.size() / 2];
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
