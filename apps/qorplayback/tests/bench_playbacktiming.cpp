// The playback clock against the wall clock. A 20-s recording holds a packet
// at every 500 ms step of the clock from From + 500 ms (each leaves on its
// own tick) and others between. Prints the span of those packets' arrival
// times divided by the span of their recorded times (target: 1 within
// 0.001) and the worst offset of a burst from its tick (target: 50 ms).
// A busy machine delays ticks, so no figure is asserted: the run fails only
// when a packet is missing, out of order or not as recorded.
#include "playbackengine.h"
#include "playbacktestfiles.h"

#include <benchfigure.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <cstdio>

using namespace playbacktest;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    Receiver rx;

    const QDateTime from = utc("2024-01-01 10:00:00.000");
    constexpr int kSeconds = 20;
    constexpr int kSteps = kSeconds * 2 - 1; // clock values From + 0.5 s ... To - 0.5 s
    QVector<QByteArray> times;
    QVector<QByteArray> payloads;
    for (int step = 1; step <= kSteps; ++step) {
        for (int extra : {0, 170, 340}) {
            // Those after the last step would be due at To, which stops.
            if (extra != 0 && step == kSteps)
                continue;
            const QDateTime t = from.addMSecs(step * 500 + extra);
            times.append(t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).toLatin1());
            // First octet: 1 for the packet on the step; then the step.
            payloads.append(QByteArray(1, char(extra == 0 ? 1 : 2)).append(char(step)));
        }
    }
    QVector<Entry> entries;
    for (int i = 0; i < times.size(); ++i)
        entries.append({times[i].constData(), payloads[i]});
    Channel channel;
    channel.file = QStringLiteral("timing.rex");
    channel.port = rx.port();
    if (!writeRex(dir.filePath("timing.rex"), entries)
        || !writeMcp(dir.filePath("timing.mcp"), "2024-01-01 10:00:00", "2024-01-01 10:00:20", {channel})) {
        std::fprintf(stderr, "cannot write the fixtures\n");
        return 2;
    }

    PlaybackEngine engine;
    engine.setRewind(false);
    if (!engine.loadMasterFile(dir.filePath("timing.mcp")))
        return 2;
    QObject::connect(&engine, &PlaybackEngine::playbackStopped, &app, &QCoreApplication::quit);
    const qint64 startMs = rx.clock.elapsed();
    engine.start(engine.beginTime(), engine.endTime());
    app.exec();
    // The last burst is on the socket already; the receiver takes it with
    // the events that follow.
    QDeadlineTimer drained(10000);
    while (rx.received.size() < entries.size() && !drained.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);

    // Every packet, in the recorded order, with its own octets.
    const QVector<QByteArray> received = rx.payloads();
    std::printf("packets: %d received of %d\n", int(received.size()), int(payloads.size()));
    if (received != payloads) {
        int first = 0;
        while (first < received.size() && first < payloads.size() && received[first] == payloads[first])
            ++first;
        std::fprintf(stderr, "packet %d of %d is missing, out of order or not as recorded\n", first + 1,
                     int(payloads.size()));
        return 1;
    }

    // Arrival of the packet on each step (steps 2.. also carry the two
    // packets between, which leave in the same burst).
    QVector<qint64> arrival(kSteps + 1, -1);
    for (const Receiver::Datagram &d : rx.received) {
        if (d.data[0] == 1)
            arrival[d.data[1]] = d.elapsedMs;
    }
    qint64 worstOffset = 0;
    for (int step = 1; step <= kSteps; ++step) {
        // Step 1 leaves with the start itself, step k (k - 1) ticks later.
        const qint64 offset = arrival[step] - startMs - (step - 1) * 500;
        worstOffset = qMax(worstOffset, qAbs(offset));
    }
    const double recorded = (kSteps - 1) * 500.0;
    const double ratio = double(arrival[kSteps] - arrival[1]) / recorded;
    std::printf("ratio of arrival span to recorded span: %.6f\n", ratio);
    benchfigure::atMost("playback clock, |arrival span / recorded span - 1|", qAbs(ratio - 1.0), "", 0.001, 6);
    benchfigure::atMost("playback, worst burst offset from its tick", worstOffset, "ms", 50);
    return 0;
}
