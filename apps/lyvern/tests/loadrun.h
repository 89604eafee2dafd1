#ifndef LYVERN_TESTS_LOADRUN_H
#define LYVERN_TESTS_LOADRUN_H

// One load run through the engine: a paced sender thread into the UDP input,
// the UDP output to a receiver thread on 127.0.0.1, and the recording on.
// Every datagram carries its sequence number in its first four octets (most
// significant first), so loss and order are seen at both ends. A datagram
// the engine could not take in time is dropped by the kernel on its socket,
// which counts it; the engine's input status line shows that count.

#include "forwardingengine.h"
#include "kerneldrops.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QRegularExpression>
#include <QUdpSocket>

#include <arpa/inet.h>
#include <linux/sock_diag.h>
#include <atomic>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace lyverntest {

struct LoadResult {
    qint64 sent = 0;
    std::vector<quint32> forwarded;   // sequence numbers, in the engine's order
    qint64 dropped = -1;   // on the input's socket, as its status line says
    qint64 kernelDropped = -1;   // the same, as the kernel says
    qint64 received = 0;   // at the UDP output's receiver
    qint64 receiverDropped = 0;   // on the receiver's own socket
    bool inOrder = true;   // at the receiver: each one after the one before
    qint64 seconds = 0;
    double engineCpuSeconds = 0;   // of the thread the engine runs on
    QStringList engineLines;   // the status lines at the end, and every log line but the usual ones
};

namespace detail {

inline int udpSocket(quint16* port)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    const int buffer = 8 * 1024 * 1024;
    // As root the kernel's limit can be passed by; otherwise take what it allows.
    if (::setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &buffer, sizeof buffer) != 0)
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    if (port)
        *port = ntohs(address.sin_port);
    return fd;
}

inline quint32 sequenceOf(const char* data)
{
    quint32 value;
    memcpy(&value, data, 4);
    return ntohl(value);
}

inline qint64 socketDrops(int fd)
{
    quint32 memory[SK_MEMINFO_VARS] = {};
    socklen_t length = sizeof memory;
    if (::getsockopt(fd, SOL_SOCKET, SO_MEMINFO, memory, &length) != 0)
        return -1;
    return memory[SK_MEMINFO_DROPS];
}

// "[Datagrams lost: N]" of a status line; 0 without it.
inline qint64 statusLost(const QString& status)
{
    static const QRegularExpression lost(QStringLiteral("\\[Datagrams lost: (\\d+)\\]"));
    const QRegularExpressionMatch match = lost.match(status);
    return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

} // namespace detail

// `rate` datagrams of `size` octets (at least 4) per second for `seconds`.
// The recording goes into `dir` as "load.rex"; an empty `dir`: no recording.
inline LoadResult runLoad(int rate, int seconds, int size, const QString& dir)
{
    using Clock = std::chrono::steady_clock;
    LoadResult result;
    result.seconds = seconds;

    quint16 receiverPort = 0;
    const int receiver = detail::udpSocket(&receiverPort);
    std::atomic<bool> sending{true};
    std::atomic<qint64> received{0};
    std::atomic<bool> inOrder{true};
    std::thread receiving([&] {
        std::vector<char> buffer(65536);
        qint64 expected = 0;
        // Until the sender is done and nothing came for a second.
        for (;;) {
            pollfd ready = {receiver, POLLIN, 0};
            if (::poll(&ready, 1, 1000) <= 0) {
                if (!sending)
                    break;
                continue;
            }
            const ssize_t n = ::recv(receiver, buffer.data(), buffer.size(), 0);
            if (n < 4)
                continue;
            // Gaps are datagrams dropped before; going back is disorder.
            if (detail::sequenceOf(buffer.data()) < expected)
                inOrder = false;
            expected = detail::sequenceOf(buffer.data()) + 1;
            ++received;
        }
    });

    QUdpSocket probe;
    probe.bind(QHostAddress(QHostAddress::LocalHost), 0);
    const quint16 inputPort = probe.localPort();
    probe.close();

    IOConfig config;
    config.setUdpInput();
    config.udpInputPort = inputPort;
    config.udpMcastOutputEnabled = true;
    config.udpMcastOutputAddr = QHostAddress(QHostAddress::LocalHost);
    config.udpMcastOutputPort = receiverPort;
    config.fileOutputEnabled = !dir.isEmpty();
    config.fileOutputPath = dir;
    config.fileOutputNamePattern = QStringLiteral("load");
    config.fileOutputDateTimeKeywords = false;
    config.fileOutputCompress = false;
    ForwardingEngine engine;
    engine.setConfigSource([&config] { return config; });
    QObject::connect(&engine, &ForwardingEngine::logLine, [&result](const QString& line) {
        if (line.startsWith(QLatin1String("Failed")))
            result.engineLines << line;
    });
    result.forwarded.reserve(size_t(rate) * size_t(seconds));
    QObject::connect(&engine, &ForwardingEngine::chunkForwarded, [&result](const DataPacket& packet) {
        result.forwarded.push_back(packet.data.size() >= 4 ? detail::sequenceOf(packet.data.constData()) : 0);
    });
    engine.start();

    const qint64 total = qint64(rate) * seconds;
    std::atomic<qint64> sent{0};
    std::atomic<bool> senderDone{false};
    std::thread sender([&] {
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in to = {};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(inputPort);
        std::vector<char> datagram(size, '\x5a');
        const auto begin = Clock::now();
        for (qint64 i = 0; i < total;) {
            const double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
            const qint64 due = std::min(total, static_cast<qint64>(elapsed * rate) + 1);
            for (; i < due; ++i) {
                const quint32 sequence = htonl(static_cast<quint32>(i));
                memcpy(datagram.data(), &sequence, 4);
                if (::sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) >= 0)
                    ++sent;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ::close(fd);
        senderDone = true;
    });

    // The engine runs here, on the event loop, as in the program, until
    // every datagram sent is accounted for at both ends, or nothing came for
    // two seconds after the sender.
    QEventLoop loop;
    QTimer check;
    QElapsedTimer idle;
    idle.start();
    qint64 lastReceived = -1;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (received != lastReceived) {
            lastReceived = received;
            idle.start();
        }
        const qint64 forwarded = qint64(result.forwarded.size());
        const bool accounted = forwarded + detail::statusLost(engine.statusText(UdpInput)) == sent
                               && received + detail::socketDrops(receiver) == forwarded;
        if (senderDone && (accounted || idle.hasExpired(2000)))
            loop.quit();
    });
    check.start(20);
    timespec cpuBefore;
    timespec cpuAfter;
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuBefore);
    loop.exec();
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuAfter);
    result.engineCpuSeconds = (cpuAfter.tv_sec - cpuBefore.tv_sec) + (cpuAfter.tv_nsec - cpuBefore.tv_nsec) / 1e9;
    sender.join();
    for (const int key : {int(UdpInput), int(UdpOutputStatus), int(FileOutputStatus)})
        result.engineLines << engine.statusText(key);
    result.dropped = detail::statusLost(engine.statusText(UdpInput));
    result.kernelDropped = kernelDrops(inputPort);
    engine.stop();
    sending = false;
    receiving.join();
    result.receiverDropped = detail::socketDrops(receiver);
    ::close(receiver);

    result.sent = sent;
    result.received = received;
    result.inOrder = inOrder;
    return result;
}

} // namespace lyverntest

#endif
