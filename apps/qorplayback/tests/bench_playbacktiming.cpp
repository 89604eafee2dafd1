// The playback clock against the wall clock. A 20-s recording holds a packet
// at every 500 ms step of the clock from From + 500 ms (each leaves on its
// own tick) and others between. The span of those packets' arrival times
// divided by the span of their recorded times should be 1 within 0.001 on
// a quiet machine; this check fails above 0.005, or when a burst arrives
// more than 50 ms off its tick.
#include "playbackengine.h"
#include "playbacktestfiles.h"

#include <QCoreApplication>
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
    QCoreApplication::processEvents();

    // Arrival of the packet on each step (steps 2.. also carry the two
    // packets between, which leave in the same burst).
    QVector<qint64> arrival(kSteps + 1, -1);
    for (const Receiver::Datagram &d : rx.received) {
        if (d.data.size() == 2 && d.data[0] == 1)
            arrival[d.data[1]] = d.elapsedMs;
    }
    qint64 worstOffset = 0;
    for (int step = 1; step <= kSteps; ++step) {
        if (arrival[step] < 0) {
            std::fprintf(stderr, "the packet of step %d never arrived\n", step);
            return 1;
        }
        // Step 1 leaves with the start itself, step k (k - 1) ticks later.
        const qint64 offset = arrival[step] - startMs - (step - 1) * 500;
        worstOffset = qMax(worstOffset, qAbs(offset));
    }
    const double recorded = (kSteps - 1) * 500.0;
    const double ratio = double(arrival[kSteps] - arrival[1]) / recorded;
    std::printf("packets: %d received of %d\n", int(rx.received.size()), int(entries.size()));
    std::printf("ratio of arrival span to recorded span: %.6f (|ratio - 1| = %.6f, target 0.001)\n", ratio,
                qAbs(ratio - 1.0));
    std::printf("worst burst offset from its tick: %lld ms\n", static_cast<long long>(worstOffset));
    const bool ok = qAbs(ratio - 1.0) <= 0.005 && worstOffset <= 50 && rx.received.size() == entries.size();
    return ok ? 0 : 1;
}
