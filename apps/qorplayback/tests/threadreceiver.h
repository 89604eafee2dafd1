// What the window benchmarks share: their setting up, and the receiver: a
// plain socket read on a thread of its own,
// so that its work is not counted against the window's thread, noting each
// datagram's arrival by the channel and number tagged at its end.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSettings>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

namespace playbacktest {

// Before the window benchmark's application exists: recorded times are read
// back in the machine's zone, set to UTC, and no screen is needed.
inline void prepareWindowBenchmark()
{
    qputenv("TZ", "UTC");
    tzset();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Once it exists: the window's settings start empty in `dir`, and thousands
// of channels' debug lines of the master file do not weigh on the run.
inline void isolateWindowBenchmark(const QTemporaryDir &dir)
{
    QCoreApplication::setOrganizationName(QStringLiteral("Keltane"));
    QCoreApplication::setApplicationName(QStringLiteral("QorPlaybackBench"));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.filePath(QStringLiteral("settings")));
    QSettings().clear();
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
}

// `data` with the channel (2 octets) and the packet's number (3 octets)
// after it; the ASTERIX rewrite leaves what follows the blocks alone.
inline QByteArray tagged(QByteArray data, int channel, int index)
{
    data.append(char(channel >> 8)).append(char(channel));
    data.append(char(index >> 16)).append(char(index >> 8)).append(char(index));
    return data;
}

// The tick whose clock reaches a packet recorded `ms` after From: the first
// tick (clock From + 500 ms) sends those up to it, From itself included.
inline int dueTick(qint64 ms)
{
    return int(std::max<qint64>(1, (ms + 499) / 500));
}

inline double threadCpuSeconds()
{
    timespec t = {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The value at `share` (0.5: the median) of sorted figures; 0 for none.
inline qint64 percentile(const std::vector<qint64> &sorted, double share)
{
    if (sorted.empty())
        return 0;
    return sorted[std::min(sorted.size() - 1, size_t(double(sorted.size()) * share))];
}

class ThreadReceiver
{
public:
    // Bound to a free port of 127.0.0.1, or of every address (`anyAddress`:
    // then every 127.x.y.z of the loopback reaches it).
    ThreadReceiver(int channels, int packets, bool anyAddress = false)
        : packets(packets)
    {
        fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        // Room for whole bursts, however late the thread reads.
        int size = 64 << 20;
        if (setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &size, sizeof size) != 0) {
            size = 16 << 20;
            setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
        }
        timeval wait = {0, 200000};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(anyAddress ? INADDR_ANY : INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
        port = ntohs(address.sin_port);
        arrivals.assign(size_t(channels) * size_t(packets), -1);
        clock.start();
        thread = std::thread([this] { run(); });
    }
    ~ThreadReceiver()
    {
        running = false;
        thread.join();
        close(fd);
    }

    // When packet `index` of `channel` arrived, in ms on `clock`; -1: never.
    qint64 arrival(int channel, int index) const { return arrivals[size_t(channel) * size_t(packets) + size_t(index)]; }

    quint16 port = 0;
    QElapsedTimer clock;
    std::atomic<int> received{0};
    // Datagrams that came after a later one of their channel.
    std::atomic<int> outOfOrder{0};

private:
    void run()
    {
        // Read on any processor, also where the thread that made the
        // receiver was pinned to one: the window's thread keeps its own.
        cpu_set_t any;
        CPU_ZERO(&any);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            CPU_SET(cpu, &any);
        sched_setaffinity(0, sizeof any, &any);
        std::vector<int> last(arrivals.size() / size_t(packets), -1);
        unsigned char buffer[2048];
        while (running) {
            const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
            if (got < 5)
                continue;
            const unsigned char *tag = buffer + got - 5;
            const size_t channel = size_t(tag[0] << 8 | tag[1]);
            const int index = tag[2] << 16 | tag[3] << 8 | tag[4];
            if (index < packets && channel * size_t(packets) + size_t(index) < arrivals.size()) {
                arrivals[channel * size_t(packets) + size_t(index)] = clock.elapsed();
                if (index < last[channel])
                    ++outOfOrder;
                last[channel] = index;
                ++received;
            }
        }
    }

    const int packets;
    std::vector<qint64> arrivals;
    int fd = -1;
    std::atomic<bool> running{true};
    std::thread thread;
};

} // namespace playbacktest
