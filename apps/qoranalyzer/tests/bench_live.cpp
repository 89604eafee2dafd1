// A live feed on the loopback into the main window: real CAT048/034
// payloads from the capture cat_034_048.pcap, 20,000 datagrams/s for 10 s
// by default (rate and seconds are the arguments). Prints the datagrams
// sent, received and dropped on the socket, the CPU time, and the longest
// stretch without event processing: first for the receiver alone, then for
// the main window. Not a CTest test.
#include "mainwindowfixture.h"

#include <dataframe.h>
#include <filereader.h>
#include <qortestdata.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

// The live input's group, joined on the default interface; its datagrams
// loop back to this machine.
const QString kGroup = QStringLiteral("239.1.1.1");

// The ASTERIX payloads of the capture's UDP datagrams.
std::vector<QByteArray> capturePayloads(const std::string& path)
{
    std::vector<QByteArray> payloads;
    std::unique_ptr<Qor::FileReader> reader(Qor::FileReader::create(Qor::RecFile::Pcap));
    if (!reader || !reader->open(QString::fromStdString(path), Qor::RecFile::Pcap))
        return payloads;
    while (!reader->atEnd()) {
        const DataPacket packet = reader->read();
        const QByteArray payload = UdpFrame(packet).payload;
        if (!packet.data.isEmpty() && !payload.isEmpty())
            payloads.push_back(payload);
    }
    return payloads;
}

// Sends the payloads to the group round after round at rate datagrams/s,
// catching up on its schedule after every short sleep. Returns the count sent.
long feed(quint16 port, const std::vector<QByteArray>& payloads, int rate, int seconds)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(QHostAddress(kGroup).toIPv4Address());
    const long total = long(rate) * seconds;
    long sent = 0;
    const auto start = std::chrono::steady_clock::now();
    while (sent < total) {
        const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - start).count();
        const long due = qMin<long>(total, long(us * rate / 1000000));
        for (; sent < due; ++sent) {
            const QByteArray& payload = payloads[size_t(sent) % payloads.size()];
            ::sendto(fd, payload.constData(), size_t(payload.size()), 0,
                     reinterpret_cast<const sockaddr*>(&to), sizeof to);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ::close(fd);
    return sent;
}

double cpuSeconds(int who)
{
    rusage usage {};
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// One run of the feed while the event loop turns, until the feed has
// ended and nothing more was taken for half a second (at most drainMs).
struct Run {
    long sent = 0;
    qint64 ms = 0;
    qint64 longestGap = 0;  // between two passes of the event loop
    double threadCpu = 0;   // this (the window's) thread
    double processCpu = 0;
};

template <typename Taken>
Run runFeed(quint16 port, const std::vector<QByteArray>& payloads, int rate, int seconds, Taken taken)
{
    Run run;
    // A timer that wants to run every 5 ms shows how long the event loop
    // was kept away.
    QTimer pulse;
    QElapsedTimer sincePulse;
    pulse.setInterval(5);
    QObject::connect(&pulse, &QTimer::timeout,
                     [&] { run.longestGap = qMax(run.longestGap, sincePulse.restart()); });
    const double threadBefore = cpuSeconds(RUSAGE_THREAD);
    const double processBefore = cpuSeconds(RUSAGE_SELF);
    QElapsedTimer clock;
    clock.start();
    std::atomic<long> sent {-1};
    std::thread sender([&] { sent = feed(port, payloads, rate, seconds); });
    constexpr qint64 drainMs = 10000;
    size_t last = 0;
    QElapsedTimer still, draining;
    still.start();
    QEventLoop loop;
    QTimer check;
    check.setInterval(50);
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (taken() != last) {
            last = taken();
            still.restart();
        }
        if (sent < 0)
            return;
        if (!draining.isValid())
            draining.start();
        if (still.elapsed() >= 500 || draining.elapsed() >= drainMs)
            loop.quit();
    });
    sincePulse.start();
    pulse.start();
    check.start();
    loop.exec();
    sender.join();
    run.sent = sent;
    run.ms = clock.elapsed();
    run.threadCpu = cpuSeconds(RUSAGE_THREAD) - threadBefore;
    run.processCpu = cpuSeconds(RUSAGE_SELF) - processBefore;
    return run;
}

void print(const Run& run, size_t received, quint32 dropped)
{
    std::printf("  sent %ld, received %zu, dropped on the socket %u (as the kernel reported), not received %ld\n",
                run.sent, received, dropped, run.sent - long(received));
    std::printf("  CPU: this thread %.2f s (%.0f %% of %lld ms), whole process %.2f s\n", run.threadCpu,
                100.0 * run.threadCpu * 1000 / qMax<qint64>(1, run.ms), run.ms, run.processCpu);
    std::printf("  longest stretch without event processing: %lld ms\n", run.longestGap);
}

quint16 freePort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress(QHostAddress::AnyIPv4), 0);
    return probe.localPort();
}

} // namespace

int main(int argc, char** argv)
{
    const int rate = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 10;
    const auto app = MainWindowFixture::prepareProcess(argc, argv);
    const std::string capture = qor::testdata::path("cat_034_048.pcap");
    if (!qor::testdata::exists(capture)) {
        std::printf("%s\n", qor::testdata::skipMessage(capture).c_str());
        return 0;
    }
    const std::vector<QByteArray> payloads = capturePayloads(capture);
    if (payloads.empty()) {
        std::printf("no UDP payload in %s\n", capture.c_str());
        return 1;
    }

    std::printf("%zu payloads from the capture, %d datagrams/s for %d s\n", payloads.size(), rate, seconds);

    // The socket side alone: every datagram read and kept, nothing shown.
    {
        McastReceiver receiver;
        if (!receiver.open(QHostAddress(kGroup), freePort())) {
            std::printf("%s\n", qPrintable(receiver.errorString()));
            return 1;
        }
        std::vector<DataPacket> kept;
        kept.reserve(size_t(rate) * size_t(seconds));
        QObject::connect(&receiver, &McastReceiver::readyRead, [&] {
            DataPacket packet;
            while (receiver.read(&packet))
                kept.push_back(packet);
        });
        const Run run = runFeed(receiver.localPort(), payloads, rate, seconds, [&] { return kept.size(); });
        std::printf("receiver alone (receive buffer %d octets):\n", receiver.receiveBufferSize());
        print(run, kept.size(), receiver.dropped());
    }

    MainWindowFixture f;
    f.window()->show();
    if (!QTest::qWaitForWindowExposed(f.window()))
        std::printf("the window was not exposed\n");
    f.openMcast(kGroup, freePort());
    if (!f.reading()) {
        std::printf("live input did not start\n");
        return 1;
    }
    const Run run = runFeed(f.mcastSocket().localPort(), payloads, rate, seconds, [&] { return f.packets().size(); });
    std::printf("main window:\n");
    print(run, f.packets().size(), f.mcastSocket().dropped());
    std::printf("  track rows %zu\n", f.records().size());
    return 0;
}
