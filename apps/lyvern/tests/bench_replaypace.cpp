// Replays a recording with the gaps of a real one (250, 0, 100, 1000 and
// 37 ms, over and over) to a UDP receiver on 127.0.0.1 and prints each
// packet's error against its recorded offset, then the worst error and the
// error of the last packet. LYVERN_BENCH_SECONDS sets the recording's length (12 s).

#include "forwardingengine.h"
#include "lyverntest.h"

#include <benchfigure.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

using namespace lyverntest;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const qint64 seconds = qEnvironmentVariableIsSet("LYVERN_BENCH_SECONDS")
                               ? qEnvironmentVariableIntValue("LYVERN_BENCH_SECONDS")
                               : 12;
    const int gaps[] = {250, 0, 100, 1000, 37};
    const QDateTime t0(QDate(2024, 3, 1), QTime(12, 0), Qt::UTC);
    QList<DataPacket> packets;
    QList<qint64> offsets;
    for (qint64 offset = 0; offset <= seconds * 1000; offset += gaps[packets.size() % 5]) {
        offsets << offset;
        packets << packet(QByteArray::number(packets.size()), t0.addMSecs(offset));
    }
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("paced.rex"));
    if (!writeRex(source, packets))
        return 1;

    Receiver rx;
    IOConfig config;
    config.setFileInput();
    config.fileInputPath = source;
    config.udpMcastOutputEnabled = true;
    config.udpMcastOutputAddr = QHostAddress(QHostAddress::LocalHost);
    config.udpMcastOutputPort = rx.port();
    ForwardingEngine engine;
    engine.setConfigSource([&config] { return config; });
    engine.start();
    waitUntil([&] { return !engine.isRunning(); }, int(seconds + 10) * 1000);
    waitUntil([&] { return rx.datagrams.size() == packets.size(); });

    std::printf("replay of %d packets over %lld ms: error at the receiver against the recorded offset\n",
                int(packets.size()), static_cast<long long>(offsets.last()));
    qint64 worst = 0;
    for (int i = 0; i < rx.datagrams.size(); ++i) {
        const int index = rx.datagrams[i].toInt();
        const qint64 error = rx.arrivals[i] - rx.arrivals[0] - offsets[index];
        worst = std::max(worst, qAbs(error));
        std::printf("packet %4d at %6lld ms: %+4lld ms\n", index, static_cast<long long>(offsets[index]),
                    static_cast<long long>(error));
    }
    if (rx.datagrams.size() != packets.size()) {
        std::printf("only %d of %d packets arrived\n", int(rx.datagrams.size()), int(packets.size()));
        return 1;
    }
    // The last packet's error is the drift; the worst error bounds it.
    std::printf("last packet %+lld ms\n",
                static_cast<long long>(rx.arrivals.last() - rx.arrivals.first() - offsets.last()));
    benchfigure::atMost("replay, worst error against the recorded offset", worst, "ms", 5);
    return 0;
}
