// The playback engine with real recordings, real master files and real UDP
// on 127.0.0.1. Each playback runs on the wall clock: From 10:00:00 to
// 10:00:02 takes 1.5 s (ticks at clock .5, 1.0 and 1.5 send, 2.0 stops).
#include "filelimit.h"
#include "playbackengine.h"
#include "playbacktestfiles.h"
#include "slowloopback.h"

#include <benchfigure.h>
#include <rexfile.h>

#include <QtTest>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace playbacktest;

namespace {

const QByteArray A = hex("0A");
const QByteArray B = hex("0B");
const QByteArray C = hex("0C");
const QByteArray D = hex("0D");
const QByteArray E = hex("0E");

// Packets at 09:59:59.999, 10:00:00.000, .400, .900 and 10:00:01.600.
const QVector<Entry> kClockRecording = {
    {"2024-01-01 09:59:59.999", A},
    {"2024-01-01 10:00:00.000", B},
    {"2024-01-01 10:00:00.400", C},
    {"2024-01-01 10:00:00.900", D},
    {"2024-01-01 10:00:01.600", E},
};

const char kBegin[] = "2024-01-01 10:00:00";
const char kEnd[] = "2024-01-01 10:00:02";

// Long enough for a busy machine; a wait ends as soon as what it waits for
// has come.
constexpr int kWaitMs = 30000;

// A recording's time `ms` after `time`, in the recording's own form.
QByteArray stampAfter(const char *time, qint64 ms)
{
    return utc(time).addMSecs(ms).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).toLatin1();
}

// The warnings written while a test catches them.
QStringList &warnings()
{
    static QStringList lines;
    return lines;
}

void keepWarnings(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtWarningMsg)
        warnings().append(text);
}

// The most descriptors that one poll of the process watched since the last
// reset: the event loop polls through poll (GLib's) or ppoll (Qt's own).
std::atomic<unsigned long> mostPolled{0};

void notePolled(unsigned long count)
{
    unsigned long most = mostPolled;
    while (count > most && !mostPolled.compare_exchange_weak(most, count)) {
    }
}

// Lets the process open `needed` files at once, raising its soft limit
// where the hard one allows; false where it does not.
bool allowOpenFiles(rlim_t needed)
{
    rlimit files = {};
    getrlimit(RLIMIT_NOFILE, &files);
    if (files.rlim_cur >= needed)
        return true;
    files.rlim_cur = needed;
    return files.rlim_max >= needed && setrlimit(RLIMIT_NOFILE, &files) == 0;
}

} // namespace

// Stand in for the C library's, which they call; <poll.h> is left out so
// that its inline wrappers do not clash with these.
struct pollfd;
struct timespec;
extern "C" int poll(pollfd *fds, unsigned long count, int timeout)
{
    using Poll = int (*)(pollfd *, unsigned long, int);
    static const auto real = reinterpret_cast<Poll>(dlsym(RTLD_NEXT, "poll"));
    notePolled(count);
    return real(fds, count, timeout);
}
extern "C" int ppoll(pollfd *fds, unsigned long count, const timespec *timeout, const sigset_t *mask)
{
    using Ppoll = int (*)(pollfd *, unsigned long, const timespec *, const sigset_t *);
    static const auto real = reinterpret_cast<Ppoll>(dlsym(RTLD_NEXT, "ppoll"));
    notePolled(count);
    return real(fds, count, timeout, mask);
}

class TestPlaybackEngine : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;

    QString path(const QString &name) const { return dir.filePath(name); }

    // Starts at the master file's begin and waits for the stop at its end.
    static bool playOnce(PlaybackEngine &engine)
    {
        QSignalSpy stopped(&engine, &PlaybackEngine::playbackStopped);
        engine.start(engine.beginTime(), engine.endTime());
        return stopped.wait(kWaitMs);
    }

    static QString status(const PlaybackEngine &engine, int channel)
    {
        return engine.channelStates()[size_t(channel)].status;
    }

private slots:
    void clockRewindAndReload()
    {
        Receiver rx;
        QVERIFY(writeRex(path("clock.rex"), kClockRecording));
        QVERIFY(writeMcp(path("clock.mcp"), kBegin, kEnd, {{"clock.rex", rx.port(), {}}}));

        PlaybackEngine engine;
        engine.setRewind(false);
        QVERIFY(engine.loadMasterFile(path("clock.mcp")));
        QCOMPARE(engine.beginTime(), utc("2024-01-01 10:00:00.000"));

        // .000 and .400 leave with the start's own tick, .900 one tick
        // later: never sooner, however late a busy machine makes it.
        QSignalSpy stoppedOnce(&engine, &PlaybackEngine::playbackStopped);
        const qint64 startMs = rx.clock.elapsed();
        engine.start(engine.beginTime(), engine.endTime());
        QCOMPARE(engine.channelStates()[0].msgSent, 2);
        QVERIFY(stoppedOnce.wait(kWaitMs));
        QTRY_COMPARE_WITH_TIMEOUT(rx.payloads().size(), 3, kWaitMs);
        QCOMPARE(rx.payloads(), (QVector<QByteArray>{B, C, D}));
        const qint64 third = rx.received[2].elapsedMs - startMs;
        QVERIFY2(third >= PlaybackEngine::TickMs, QByteArray::number(third));

        const ChannelPlayState &state = engine.channelStates()[0];
        QCOMPARE(state.status, QStringLiteral("Stopped"));
        QCOMPARE(state.msgSent, 3);
        QCOMPARE(state.msgSkipped, 1);
        QVERIFY(!state.reader);
        QCOMPARE(engine.playbackClock(), utc("2024-01-01 10:00:02.000"));

        // With rewind the counters go on: the stop at To is followed by a
        // new start from From.
        engine.setRewind(true);
        qint64 sentAtStop = -1;
        qint64 skippedAtStop = -1;
        QSignalSpy stopped(&engine, &PlaybackEngine::playbackStopped);
        connect(&engine, &PlaybackEngine::playbackStopped, this, [&] {
            if (sentAtStop < 0) {
                sentAtStop = engine.channelStates()[0].msgSent;
                skippedAtStop = engine.channelStates()[0].msgSkipped;
            }
        });
        engine.start(engine.beginTime(), engine.endTime());
        QVERIFY(stopped.wait(kWaitMs));
        QCOMPARE(sentAtStop, 6);
        QCOMPARE(skippedAtStop, 2);
        QVERIFY(engine.isPlaying());
        QTRY_COMPARE_WITH_TIMEOUT(rx.payloads().size(), 8, kWaitMs); // B and C of the third pass
        engine.stop();
        QVERIFY(!engine.isBusy());

        QVERIFY(engine.loadMasterFile(path("clock.mcp")));
        QCOMPARE(engine.channelStates()[0].msgSent, 0);
        QCOMPARE(engine.channelStates()[0].msgSkipped, 0);
    }

    void channelsGetOnlyTheirOwnPackets()
    {
        Receiver rx1;
        Receiver rx2;
        QVERIFY(writeRex(path("one.rex"), {{"2024-01-01 10:00:00.100", hex("11")},
                                           {"2024-01-01 10:00:00.150", hex("12")},
                                           {"2024-01-01 10:00:00.700", hex("13")},
                                           {"2024-01-01 10:00:01.200", hex("14")}}));
        QVERIFY(writeRex(path("two.rex"), {{"2024-01-01 10:00:00.120", hex("21")},
                                           {"2024-01-01 10:00:00.600", hex("22")},
                                           {"2024-01-01 10:00:00.650", hex("23")},
                                           {"2024-01-01 10:00:01.300", hex("24")}}));
        QVERIFY(writeMcp(path("two.mcp"), kBegin, kEnd,
                         {{"one.rex", rx1.port(), {}}, {"two.rex", rx2.port(), {}}}));
        PlaybackEngine engine;
        engine.setRewind(false);
        QVERIFY(engine.loadMasterFile(path("two.mcp")));
        QVERIFY(playOnce(engine));
        QTRY_COMPARE_WITH_TIMEOUT(rx2.payloads().size(), 4, kWaitMs);
        QCOMPARE(rx1.payloads(), (QVector<QByteArray>{hex("11"), hex("12"), hex("13"), hex("14")}));
        QCOMPARE(rx2.payloads(), (QVector<QByteArray>{hex("21"), hex("22"), hex("23"), hex("24")}));
    }

    void mutedChannelCountsSkipped()
    {
        Receiver rx;
        QVERIFY(writeRex(path("mute.rex"), {{"2024-01-01 10:00:00.100", hex("01")},
                                            {"2024-01-01 10:00:00.200", hex("02")},
                                            {"2024-01-01 10:00:00.700", hex("03")},
                                            {"2024-01-01 10:00:01.200", hex("04")}}));
        QVERIFY(writeMcp(path("mute.mcp"), kBegin, kEnd, {{"mute.rex", rx.port(), {}}}));
        PlaybackEngine engine;
        engine.setRewind(false);
        QVERIFY(engine.loadMasterFile(path("mute.mcp")));
        engine.setChannelEnabled(0, false);
        QSignalSpy stopped(&engine, &PlaybackEngine::playbackStopped);
        engine.start(engine.beginTime(), engine.endTime());
        // The start's own tick found two packets due.
        QCOMPARE(status(engine, 0), QStringLiteral("Paused..."));
        QCOMPARE(engine.channelStates()[0].msgSkipped, 2);
        QCOMPARE(engine.channelStates()[0].msgSent, 0);
        QTest::qWait(100);
        QVERIFY(rx.received.isEmpty());

        engine.setChannelEnabled(0, true);
        QVERIFY(stopped.wait(kWaitMs));
        QTRY_COMPARE_WITH_TIMEOUT(rx.payloads().size(), 2, kWaitMs);
        QCOMPARE(rx.payloads(), (QVector<QByteArray>{hex("03"), hex("04")}));
        QCOMPARE(engine.channelStates()[0].msgSkipped, 2);
        QCOMPARE(engine.channelStates()[0].msgSent, 2);
    }

    void missingFileLeavesTheOthersPlaying()
    {
        Receiver rx;
        QVERIFY(writeRex(path("there.rex"), {{"2024-01-01 10:00:00.100", hex("01")}}));
        QVERIFY(writeMcp(path("missing.mcp"), kBegin, kEnd,
                         {{"absent.rex", rx.port(), {}}, {"there.rex", rx.port(), {}}}));
        PlaybackEngine engine;
        engine.setRewind(false);
        QVERIFY(engine.loadMasterFile(path("missing.mcp")));
        QSignalSpy stopped(&engine, &PlaybackEngine::playbackStopped);
        engine.start(engine.beginTime(), engine.endTime());
        QCOMPARE(status(engine, 0), QStringLiteral("Failed to load data file"));
        // Its only packet sent, the recording is at its end.
        QCOMPARE(status(engine, 1), QStringLiteral("Reach end of data file"));
        QVERIFY(stopped.wait(kWaitMs));
        QCOMPARE(rx.payloads(), (QVector<QByteArray>{hex("01")}));
        QCOMPARE(engine.channelStates()[0].msgSent, 0);
    }

    // A recording compressed by xz (as the recorder leaves its own) does not
    // play: its row says so and what to do, where a missing one says only
    // that it failed; the other channel plays.
    void compressedRecordingSaysWhatToDo()
    {
        Receiver rx;
        QVERIFY(writeRex(path("packed.rex"), {{"2024-01-01 10:00:00.100", hex("01")}}));
        QVERIFY(writeRex(path("plain.rex"), {{"2024-01-01 10:00:00.100", hex("02")}}));
        if (QProcess::execute(QStringLiteral("xz"), {QStringLiteral("-f"), path("packed.rex")}) != 0)
            QSKIP("xz does not run here");
        QVERIFY(writeMcp(path("packed.mcp"), kBegin, kEnd,
                         {{"packed.rex.xz", rx.port(), {}},
                          {"plain.rex", rx.port(), {}},
                          {"gone.rex", rx.port(), {}}}));
        PlaybackEngine engine;
        engine.setRewind(false);
        QVERIFY(engine.loadMasterFile(path("packed.mcp")));
        const QString reason =
            QStringLiteral("compressed recording: decompress it first (xz -dk FILE); the analyzer opens it as it is");
        QSignalSpy stopped(&engine, &PlaybackEngine::playbackStopped);
        engine.start(engine.beginTime(), engine.endTime());
        QCOMPARE(engine.channelStates()[0].openError, reason);
        QCOMPARE(status(engine, 0), reason);
        QCOMPARE(status(engine, 1), QStringLiteral("Reach end of data file"));
        QCOMPARE(status(engine, 2), QStringLiteral("Failed to load data file"));
        QVERIFY(stopped.wait(kWaitMs));
        QCOMPARE(rx.payloads(), QVector<QByteArray>{hex("02")});
        QCOMPARE(engine.channelStates()[0].msgSent, 0);
    }

    // Beside a channel whose datagrams go out, one whose every datagram is
    // refused: port 0 names no destination, on any machine, also one
    // without a network. The first channel's datagrams are refused too while
    // they are too large for UDP. Only what the system took counts as sent,
    // the refused ones as skipped; the system's reason is the status while
    // the failures last, a warning tells each run of them once, and another
    // what it lost when a datagram goes out again.
    void refusedDatagramsCountAsSkipped()
    {
        Receiver rx;
        const QByteArray tooLarge(70000, '\x30'); // a UDP datagram holds 65,507 octets
        QVERIFY(writeRex(path("sent.rex"), {{"2024-01-01 10:00:00.100", hex("01")},
                                            {"2024-01-01 10:00:00.600", tooLarge},
                                            {"2024-01-01 10:00:00.700", tooLarge},
                                            {"2024-01-01 10:00:01.200", hex("02")},
                                            {"2024-01-01 10:00:01.700", hex("03")}}));
        QVERIFY(writeRex(path("refused.rex"), {{"2024-01-01 10:00:00.100", hex("11")},
                                               {"2024-01-01 10:00:00.600", hex("12")},
                                               {"2024-01-01 10:00:01.200", hex("13")},
                                               {"2024-01-01 10:00:01.700", hex("14")}}));
        QVERIFY(writeMcp(path("refused.mcp"), kBegin, kEnd,
                         {{"sent.rex", rx.port(), {}}, {"refused.rex", 0, {}}}));
        // The system's answers (strace): Qt gives no destination for port 0.
        const QString tooLargeReason = qt_error_string(EMSGSIZE);
        const QString noDestinationReason = qt_error_string(EDESTADDRREQ);

        PlaybackEngine engine;
        engine.setRewind(false);
        engine.setModifyAsterix(false);
        QVERIFY(engine.loadMasterFile(path("refused.mcp")));
        // Each channel's statuses as the table would show them, repeats left out.
        QVector<QStringList> shown(2);
        connect(&engine, &PlaybackEngine::channelStatesChanged, this, [&] {
            for (int i = 0; i < 2; ++i) {
                if (shown[i].isEmpty() || shown[i].last() != status(engine, i))
                    shown[i].append(status(engine, i));
            }
        });
        warnings().clear();
        const QtMessageHandler previous = qInstallMessageHandler(keepWarnings);
        const auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });
        QVERIFY(playOnce(engine));

        QCOMPARE(engine.channelStates()[0].msgSent, 2);
        QCOMPARE(engine.channelStates()[1].msgSent, 0);
        QCOMPARE(engine.channelStates()[0].msgSkipped, 2);
        QCOMPARE(engine.channelStates()[1].msgSkipped, 3); // 10:00:01.700 is never due
        QTRY_COMPARE_WITH_TIMEOUT(rx.payloads().size(), 2, kWaitMs);
        QCOMPARE(rx.payloads(), (QVector<QByteArray>{hex("01"), hex("02")}));
        QCOMPARE(shown[0], (QStringList{"Data file loaded", "Sending...", tooLargeReason, "Sending...", "Stopped"}));
        QCOMPARE(shown[1], (QStringList{"Data file loaded", noDestinationReason, "Stopped"}));
        QCOMPARE(warnings(),
                 (QStringList{QStringLiteral("Channel #2: cannot send to 127.0.0.1:0: %1").arg(noDestinationReason),
                              QStringLiteral("Channel #1: cannot send to 127.0.0.1:%1: %2")
                                  .arg(rx.port())
                                  .arg(tooLargeReason),
                              QStringLiteral("Channel #1: sends to 127.0.0.1:%1 again; 2 datagrams not sent")
                                  .arg(rx.port())}));
    }

    // A burst of 2 MB due at once on a slow line: the socket takes it a
    // little at a time. Every datagram arrives, in order, the second
    // channel's after the first's, also when the clock reaches To meanwhile;
    // a full buffer is no failure, so it writes no warning and the status
    // goes on saying "Sending...". A stop while the burst waits for the
    // socket ends it at once: nothing more goes out, and all that was
    // counted arrives.
    void burstWaitsForTheSocket()
    {
        SlowLoopback line;
        if (!line.why.isEmpty() || !line.slowDown())
            QSKIP(qPrintable(line.why));
        QUdpSocket rx;
        QVERIFY(rx.bind(QHostAddress(QHostAddress::LocalHost), 0));
        // Room for all of it: the receiver loses nothing, however late it reads.
        const int room = 64 << 20;
        QVERIFY2(::setsockopt(int(rx.socketDescriptor()), SOL_SOCKET, SO_RCVBUFFORCE, &room, sizeof room) == 0,
                 std::strerror(errno));
        QVector<QByteArray> received;
        const auto receive = [&] {
            while (rx.hasPendingDatagrams())
                received.append(rx.receiveDatagram().data());
            return received.size();
        };

        // Channel, then number, in the first three octets of 1000.
        constexpr int kFirst = 2000;
        constexpr int kSecond = 10;
        QVector<QByteArray> expected;
        QVector<Entry> first;
        QVector<Entry> second;
        for (int i = 0; i < kFirst + kSecond; ++i) {
            const int channel = i < kFirst ? 1 : 2;
            const int number = i < kFirst ? i : i - kFirst;
            QByteArray data(1000, '\x55');
            data[0] = char(channel);
            data[1] = char(number >> 8);
            data[2] = char(number);
            expected.append(data);
            (channel == 1 ? first : second).append({"2024-01-01 10:00:00.100", data});
        }
        QVERIFY(writeRex(path("first.rex"), first));
        QVERIFY(writeRex(path("second.rex"), second));
        // The clock reaches To (half a second on) while the burst still waits:
        // at least 0.8 s on this line.
        QVERIFY(writeMcp(path("slow.mcp"), kBegin, "2024-01-01 10:00:01",
                         {{"first.rex", rx.localPort(), {}}, {"second.rex", rx.localPort(), {}}}));

        PlaybackEngine engine;
        engine.setRewind(false);
        engine.setModifyAsterix(false);
        QVERIFY(engine.loadMasterFile(path("slow.mcp")));
        const auto sent = [&] { return engine.channelStates()[0].msgSent + engine.channelStates()[1].msgSent; };
        QStringList shown;
        connect(&engine, &PlaybackEngine::channelStatesChanged, this, [&] {
            if (shown.isEmpty() || shown.last() != status(engine, 0))
                shown.append(status(engine, 0));
        });
        warnings().clear();
        const QtMessageHandler previous = qInstallMessageHandler(keepWarnings);
        const auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });

        QVERIFY(playOnce(engine));
        QCOMPARE(sent(), kFirst + kSecond);
        QTRY_COMPARE_WITH_TIMEOUT(receive(), kFirst + kSecond, kWaitMs);
        QCOMPARE(received, expected);
        QCOMPARE(shown, (QStringList{"Data file loaded", "Sending...", "Reach end of data file", "Stopped"}));
        QVERIFY2(warnings().isEmpty(), qPrintable(warnings().join(QLatin1Char('\n'))));

        // Again, stopped from the event loop two slices into the burst, while
        // it waits for the socket.
        received.clear();
        int slices = 0;
        bool stoppedAtOnce = false;
        connect(&engine, &PlaybackEngine::channelStatesChanged, this, [&] {
            if (engine.isPlaying() && ++slices == 3) {
                engine.stop();
                stoppedAtOnce = !engine.isBusy();
            }
        });
        QVERIFY(playOnce(engine));
        QVERIFY(stoppedAtOnce);
        const qint64 sentInAll = sent();
        QVERIFY2(sentInAll < 2 * (kFirst + kSecond), QByteArray::number(sentInAll));
        QTest::qWait(300);
        QCOMPARE(sent(), sentInAll);
        QTRY_COMPARE_WITH_TIMEOUT(receive(), int(sentInAll) - (kFirst + kSecond), kWaitMs);
        QCOMPARE(received, expected.mid(0, received.size()));
        QVERIFY2(warnings().isEmpty(), qPrintable(warnings().join(QLatin1Char('\n'))));
    }

    // Beside that burst for the slow line, a channel to another destination
    // sends one datagram every 100 ms. Only the burst's own channel waits
    // for the line: the other keeps its times, so its first datagram arrives
    // before the burst is half through (the line carries 1000 datagrams of
    // 1000 octets in no less than 0.4 s), and each arrives, in order. The
    // worst lateness of both channels is printed.
    void aSlowDestinationHoldsBackOnlyItsOwnChannels()
    {
        SlowLoopback line;
        if (!line.why.isEmpty())
            QSKIP(qPrintable(line.why));
        Receiver slow;
        Receiver fast;
        if (!line.slowDown(slow.port()))
            QSKIP(qPrintable(line.why));
        // Room for all of it: the receiver loses nothing, however late it reads.
        const int room = 64 << 20;
        QVERIFY2(::setsockopt(int(slow.descriptor()), SOL_SOCKET, SO_RCVBUFFORCE, &room, sizeof room) == 0,
                 std::strerror(errno));

        // The number in the first two octets of 1000.
        constexpr int kBurst = 2000;
        constexpr int kSteady = 15;
        const auto datagram = [](int number) {
            QByteArray data(1000, '\x55');
            data[0] = char(number >> 8);
            data[1] = char(number);
            return data;
        };
        QVector<QByteArray> burst;
        QVector<Entry> burstEntries;
        for (int i = 0; i < kBurst; ++i) {
            burst.append(datagram(i));
            burstEntries.append({"2024-01-01 10:00:00.100", burst.last()});
        }
        // 10:00:00.100 to 10:00:01.500: ticks 0, 1 and 2 each send five.
        QVector<QByteArray> steady;
        QVector<QByteArray> times;
        for (int i = 0; i < kSteady; ++i) {
            steady.append(datagram(i));
            times.append(stampAfter("2024-01-01 10:00:00.100", 100 * i));
        }
        QVector<Entry> steadyEntries;
        for (int i = 0; i < kSteady; ++i)
            steadyEntries.append({times[i].constData(), steady[i]});
        QVERIFY(writeRex(path("burst.rex"), burstEntries));
        QVERIFY(writeRex(path("steady.rex"), steadyEntries));
        QVERIFY(writeMcp(path("lines.mcp"), kBegin, kEnd,
                         {{"burst.rex", slow.port(), {}}, {"steady.rex", fast.port(), {}}}));

        PlaybackEngine engine;
        engine.setRewind(false);
        engine.setModifyAsterix(false);
        QVERIFY(engine.loadMasterFile(path("lines.mcp")));
        warnings().clear();
        const QtMessageHandler previous = qInstallMessageHandler(keepWarnings);
        const auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });
        const qint64 slowStartMs = slow.clock.elapsed();
        const qint64 fastStartMs = fast.clock.elapsed();
        QVERIFY(playOnce(engine));
        QTRY_COMPARE_WITH_TIMEOUT(slow.received.size(), kBurst, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(fast.received.size(), kSteady, kWaitMs);

        // Lateness after the due tick: the start's own for the burst, one
        // more per 500 ms of recording for the steady channel.
        qint64 fastWorst = 0;
        for (int i = 0; i < kSteady; ++i)
            fastWorst = qMax(fastWorst, fast.received[i].elapsedMs - fastStartMs - i / 5 * PlaybackEngine::TickMs);
        const qint64 slowWorst = slow.received.last().elapsedMs - slowStartMs;
        benchfigure::atMost("playback, worst lateness of a channel beside a slow line's burst", fastWorst, "ms", 50);
        std::printf("worst lateness of the slow line's burst: %lld ms (it needs 800 ms of the line)\n", slowWorst);
        std::fflush(stdout);

        const qint64 fastFirst = fast.received.first().elapsedMs - fastStartMs;
        const qint64 slowHalf = slow.received[kBurst / 2 - 1].elapsedMs - slowStartMs;
        QVERIFY2(fastFirst < slowHalf, qPrintable(QStringLiteral("the steady channel's first datagram came %1 ms after "
                                                                 "the start, the burst's 1000th %2 ms after it")
                                                      .arg(fastFirst)
                                                      .arg(slowHalf)));
        QCOMPARE(slow.payloads(), burst);
        QCOMPARE(fast.payloads(), steady);
        QCOMPARE(engine.channelStates()[0].msgSent, kBurst);
        QCOMPARE(engine.channelStates()[1].msgSent, kSteady);
        QVERIFY2(warnings().isEmpty(), qPrintable(warnings().join(QLatin1Char('\n'))));
    }

    // The system refuses a destination its socket (no descriptor is left:
    // something else took them meanwhile). That channel's row says why and
    // counts what it cannot send as skipped (the three due at once); the
    // other channel plays on. Once a descriptor is free again, the channel
    // sends on, and a warning says so with the count it lost.
    void aRefusedSocketStopsOnlyItsChannel()
    {
        Receiver rx1;
        Receiver rx2;
        QVERIFY(writeRex(path("kept.rex"), {{"2024-01-01 10:00:00.100", hex("01")},
                                            {"2024-01-01 10:00:00.600", hex("02")},
                                            {"2024-01-01 10:00:01.200", hex("03")}}));
        QVERIFY(writeRex(path("late.rex"), {{"2024-01-01 10:00:00.600", hex("11")},
                                            {"2024-01-01 10:00:00.700", hex("11")},
                                            {"2024-01-01 10:00:00.800", hex("11")},
                                            {"2024-01-01 10:00:01.200", hex("12")},
                                            {"2024-01-01 10:00:01.700", hex("13")}}));
        QVERIFY(writeMcp(path("late.mcp"), kBegin, kEnd, {{"kept.rex", rx1.port(), {}}, {"late.rex", rx2.port(), {}}}));
        const QString refused = qt_error_string(EMFILE);

        PlaybackEngine engine;
        engine.setRewind(false);
        QVERIFY(engine.loadMasterFile(path("late.mcp")));
        rlimit files = {};
        QVERIFY(getrlimit(RLIMIT_NOFILE, &files) == 0);
        const auto freeAgain = qScopeGuard([&files] { setrlimit(RLIMIT_NOFILE, &files); });
        QStringList shown;
        connect(&engine, &PlaybackEngine::channelStatesChanged, this, [&] {
            if (shown.isEmpty() || shown.last() != status(engine, 1))
                shown.append(status(engine, 1));
            if (status(engine, 1) == refused)
                setrlimit(RLIMIT_NOFILE, &files);
        });
        warnings().clear();
        const QtMessageHandler previous = qInstallMessageHandler(keepWarnings);
        const auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });
        QSignalSpy stopped(&engine, &PlaybackEngine::playbackStopped);
        engine.start(engine.beginTime(), engine.endTime());
        // The first channel's socket is made; then no descriptor is left:
        // the limit becomes the lowest number free.
        QCOMPARE(engine.channelStates()[0].msgSent, 1);
        const int lowestFree = ::dup(0);
        QVERIFY(lowestFree >= 0);
        ::close(lowestFree);
        rlimit none = files;
        none.rlim_cur = rlim_t(lowestFree);
        QVERIFY(setrlimit(RLIMIT_NOFILE, &none) == 0);
        QVERIFY(stopped.wait(kWaitMs));

        QTRY_COMPARE_WITH_TIMEOUT(rx1.payloads().size(), 3, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(rx2.payloads().size(), 1, kWaitMs);
        QCOMPARE(rx1.payloads(), (QVector<QByteArray>{hex("01"), hex("02"), hex("03")}));
        QCOMPARE(rx2.payloads(), QVector<QByteArray>{hex("12")});
        QCOMPARE(engine.channelStates()[1].msgSent, 1);
        QCOMPARE(engine.channelStates()[1].msgSkipped, 3);
        QCOMPARE(shown, (QStringList{"Data file loaded", refused, "Sending...", "Stopped"}));
        QCOMPARE(warnings(), (QStringList{QStringLiteral("Channel #2: cannot send to 127.0.0.1:%1: %2")
                                              .arg(rx2.port())
                                              .arg(refused),
                                          QStringLiteral("Channel #2: sends to 127.0.0.1:%1 again; 3 datagrams not sent")
                                              .arg(rx2.port())}));
    }

    void emptyEntryInTheMiddleIsSkipped()
    {
        Receiver rx;
        QVERIFY(writeRex(path("gap.rex"), {{"2024-01-01 09:59:59.000", QByteArray()},
                                           {"2024-01-01 10:00:00.100", hex("01")},
                                           {"2024-01-01 10:00:00.200", QByteArray()},
                                           {"2024-01-01 10:00:00.700", hex("02")}}));
        QVERIFY(writeMcp(path("gap.mcp"), kBegin, kEnd, {{"gap.rex", rx.port(), {}}}));
        PlaybackEngine engine;
        engine.setRewind(false);
        QVERIFY(engine.loadMasterFile(path("gap.mcp")));
        QVERIFY(playOnce(engine));
        QTRY_COMPARE_WITH_TIMEOUT(rx.payloads().size(), 2, kWaitMs);
        QCOMPARE(rx.payloads(), (QVector<QByteArray>{hex("01"), hex("02")}));
        QCOMPARE(engine.channelStates()[0].msgSkipped, 0);
    }

    void nothingStartsWithoutTimeSpan_data()
    {
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        QTest::newRow("From equals To") << utc("2024-01-01 10:00:02.000") << utc("2024-01-01 10:00:02.000");
        QTest::newRow("From after To") << utc("2024-01-01 10:00:03.000") << utc("2024-01-01 10:00:02.000");
    }

    void nothingStartsWithoutTimeSpan()
    {
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        Receiver rx;
        QVERIFY(writeRex(path("span.rex"), kClockRecording));
        QVERIFY(writeMcp(path("span.mcp"), kBegin, kEnd, {{"span.rex", rx.port(), {}}}));
        PlaybackEngine engine;
        QSignalSpy starting(&engine, &PlaybackEngine::playbackStarting);
        engine.start(from, to); // no master file yet
        QVERIFY(engine.loadMasterFile(path("span.mcp")));
        const QDateTime clock = engine.playbackClock();
        engine.start(from, to);
        QCOMPARE(starting.count(), 0);
        QVERIFY(!engine.isBusy());
        QVERIFY(!engine.channelStates()[0].reader);
        QVERIFY(engine.channelStates()[0].status.isEmpty());
        QCOMPARE(engine.playbackClock(), clock);
    }

    // A span shorter than a tick: the start's own tick reaches To and stops,
    // with rewind on too, instead of starting again and again.
    void firstTickAtToStops()
    {
        Receiver rx;
        QVERIFY(writeRex(path("short.rex"), kClockRecording));
        QVERIFY(writeMcp(path("short.mcp"), kBegin, kEnd, {{"short.rex", rx.port(), {}}}));
        PlaybackEngine engine;
        engine.setRewind(true);
        QVERIFY(engine.loadMasterFile(path("short.mcp")));
        QSignalSpy started(&engine, &PlaybackEngine::playbackStarted);
        QSignalSpy stopped(&engine, &PlaybackEngine::playbackStopped);
        engine.start(utc("2024-01-01 10:00:00.000"), utc("2024-01-01 10:00:00.300"));
        QCOMPARE(started.count(), 1);
        QCOMPARE(stopped.count(), 1);
        QVERIFY(!engine.isBusy());
        QCOMPARE(status(engine, 0), QStringLiteral("Stopped"));
        QTest::qWait(700);
        QCOMPARE(stopped.count(), 1);
        QVERIFY(rx.received.isEmpty());
    }

    void busyEngineRefusesStartAndLoad()
    {
        Receiver rx;
        QVERIFY(writeRex(path("busy.rex"), kClockRecording));
        QVERIFY(writeMcp(path("busy.mcp"), kBegin, kEnd, {{"busy.rex", rx.port(), {}}}));
        PlaybackEngine engine;
        engine.setRewind(false);
        QVERIFY(engine.loadMasterFile(path("busy.mcp")));
        QSignalSpy starting(&engine, &PlaybackEngine::playbackStarting);
        QSignalSpy stopped(&engine, &PlaybackEngine::playbackStopped);
        engine.start(engine.beginTime(), engine.endTime());
        QVERIFY(engine.isPlaying());
        const QDateTime clock = engine.playbackClock();
        const Qor::FileReader *reader = engine.channelStates()[0].reader;

        engine.start(engine.beginTime(), engine.endTime());
        QVERIFY(!engine.loadMasterFile(path("busy.mcp")));
        QCOMPARE(starting.count(), 1);
        QCOMPARE(engine.playbackClock(), clock);
        QCOMPARE(engine.channelStates()[0].reader, reader);
        QCOMPARE(engine.channelStates()[0].msgSent, 2);

        // One tick per timeout: three sends in all, not more.
        QVERIFY(stopped.wait(kWaitMs));
        QCOMPARE(engine.channelStates()[0].msgSent, 3);
        QCOMPARE(rx.payloads(), (QVector<QByteArray>{B, C, D}));
    }

    // The start yields to the event loop per skipped packet: a Start, Open
    // and Stop arriving then. The stop ends the start before anything is sent.
    void stopDuringSkippingEndsTheStart()
    {
        Receiver rx;
        QVector<Entry> entries;
        QVector<QByteArray> times;
        for (int i = 0; i < 50; ++i)
            times.append(QStringLiteral("2024-01-01 09:59:%1.000").arg(i, 2, 10, QLatin1Char('0')).toLatin1());
        for (const QByteArray &t : times)
            entries.append({t.constData(), hex("01")});
        entries.append({"2024-01-01 10:00:00.100", hex("02")});
        QVERIFY(writeRex(path("long.rex"), entries));
        QVERIFY(writeMcp(path("long.mcp"), kBegin, kEnd, {{"long.rex", rx.port(), {}}}));

        PlaybackEngine engine;
        engine.setRewind(false);
        QVERIFY(engine.loadMasterFile(path("long.mcp")));
        QSignalSpy starting(&engine, &PlaybackEngine::playbackStarting);
        QSignalSpy started(&engine, &PlaybackEngine::playbackStarted);
        QSignalSpy stopped(&engine, &PlaybackEngine::playbackStopped);
        bool loadRefused = false;
        QTimer::singleShot(0, &engine, [&] {
            engine.start(engine.beginTime(), engine.endTime());
            loadRefused = !engine.loadMasterFile(path("long.mcp"));
            engine.stop();
        });
        engine.start(engine.beginTime(), engine.endTime());

        QVERIFY(loadRefused);
        QCOMPARE(starting.count(), 1);
        QCOMPARE(started.count(), 0);
        QCOMPARE(stopped.count(), 1);
        QVERIFY(!engine.isBusy());
        const ChannelPlayState &state = engine.channelStates()[0];
        QVERIFY(!state.reader);
        QCOMPARE(state.status, QStringLiteral("Stopped"));
        QCOMPARE(state.msgSkipped, 1);
        QCOMPARE(state.msgSent, 0);
        QTest::qWait(600);
        QVERIFY(rx.received.isEmpty());

        // And the next start plays.
        QVERIFY(playOnce(engine));
        QCOMPARE(engine.channelStates()[0].msgSkipped, 51);
        QCOMPARE(engine.channelStates()[0].msgSent, 1);
    }

    // A thousand channels, each to a destination of its own on the
    // loopback, play three ticks. Their sockets only send: while they play,
    // no pass of the event loop watches more than the few descriptors of
    // its own (a watched socket each made every poll 1,000 entries long).
    void sendOnlySocketsAreNotPolled()
    {
        constexpr int kDestinations = 1000;
        rlimit files = {};
        getrlimit(RLIMIT_NOFILE, &files);
        const auto restoreLimit = qScopeGuard([files] { setrlimit(RLIMIT_NOFILE, &files); });
        if (!allowOpenFiles(2 * kDestinations + 100))
            QSKIP("the process may not open a recording and a socket per channel");
        QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
        const auto restoreLog = qScopeGuard([] { QLoggingCategory::setFilterRules(QString()); });
        // Where nothing listens: the datagrams are dropped.
        QVERIFY(writeRex(path("each.rex"), {{"2024-01-01 10:00:00.100", hex("01")},
                                            {"2024-01-01 10:00:00.600", hex("02")},
                                            {"2024-01-01 10:00:01.200", hex("03")}}));
        QVector<Channel> list(kDestinations, Channel{QStringLiteral("each.rex"), 9, {}});
        for (int i = 0; i < kDestinations; ++i)
            list[i].address = QStringLiteral("127.0.%1.%2").arg(1 + i / 250).arg(1 + i % 250);
        QVERIFY(writeMcp(path("each.mcp"), kBegin, kEnd, list));

        PlaybackEngine engine;
        engine.setRewind(false);
        QVERIFY(engine.loadMasterFile(path("each.mcp")));
        QSignalSpy stopped(&engine, &PlaybackEngine::playbackStopped);
        mostPolled = 0;
        QVERIFY(engine.start(engine.beginTime(), engine.endTime()));
        QVERIFY(stopped.wait(kWaitMs));
        qint64 sent = 0;
        for (const ChannelPlayState &state : engine.channelStates())
            sent += state.msgSent;
        QCOMPARE(sent, 3 * kDestinations);
        QVERIFY2(mostPolled < 50, qPrintable(QStringLiteral("a poll watched %1 descriptors").arg(mostPolled)));
    }

    // A burst far longer than a slice: 10,000 channels with five due
    // packets each, to one destination or each to its own, or one recording
    // whose time jumps back, so that all of it is due at once. A stop asked
    // 30 ms into the first tick ends the playback long before the burst is
    // through (within a slice or two; the times are printed, as a busy
    // machine stretches them), and gives back every descriptor it took.
    void stopDuringAHugeBurst_data()
    {
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("packets");
        QTest::addColumn<bool>("jumpBack");
        QTest::addColumn<bool>("ownDestinations");
        QTest::newRow("10,000 channels") << 10000 << 5 << false << false;
        QTest::newRow("8,000 destinations") << 8000 << 5 << false << true;
        QTest::newRow("time jumps back") << 1 << 100000 << true << false;
    }

    void stopDuringAHugeBurst()
    {
        QFETCH(int, channels);
        QFETCH(int, packets);
        QFETCH(bool, jumpBack);
        QFETCH(bool, ownDestinations);
        // Ten thousand channels read from the master file fill the log.
        QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
        // Every channel keeps its recording open while playing, and every
        // destination its socket.
        rlimit files = {};
        getrlimit(RLIMIT_NOFILE, &files);
        if (!allowOpenFiles(rlim_t(channels) * (ownDestinations ? 2 : 1) + 100))
            QSKIP("the process may not open a file per channel");

        // Sent to a socket that never reads: the datagrams are dropped.
        QUdpSocket sink;
        QVERIFY(sink.bind(QHostAddress(QHostAddress::LocalHost), 0));
        QVector<Entry> entries;
        QVector<QByteArray> times;
        for (int i = 0; i < packets; ++i) {
            // Jumping back: the first at 10:00:00.100, the rest an hour earlier.
            const int ms = jumpBack ? (i == 0 ? 100 : -3600000) : 100 + i;
            times.append(stampAfter("2024-01-01 10:00:00.000", ms));
        }
        for (const QByteArray &t : times)
            entries.append({t.constData(), cat048AndCat034()});
        QVERIFY(writeRex(path("burst.rex"), entries));
        // Each to its own address on the loopback, where nothing listens.
        QVector<Channel> list(channels, Channel{QStringLiteral("burst.rex"), sink.localPort(), {}});
        for (int i = 0; ownDestinations && i < channels; ++i)
            list[i].address = QHostAddress(QHostAddress(QHostAddress::LocalHost).toIPv4Address() + 1 + quint32(i))
                                  .toString();
        QVERIFY(writeMcp(path("burst.mcp"), kBegin, kEnd, list));

        PlaybackEngine engine;
        engine.setRewind(false);
        QVERIFY(engine.loadMasterFile(path("burst.mcp")));
        const auto used = [] {
            rlimit now = {};
            getrlimit(RLIMIT_NOFILE, &now);
            return qint64(now.rlim_cur) - spareFileDescriptors();
        };
        const qint64 usedBefore = used();
        QElapsedTimer clock;
        qint64 stopAskedMs = -1;
        qint64 stoppedMs = -1;
        connect(&engine, &PlaybackEngine::playbackStarted, this, [&] {
            QTimer::singleShot(30, &engine, [&] {
                stopAskedMs = clock.elapsed();
                engine.stop();
            });
            clock.start();
        });
        connect(&engine, &PlaybackEngine::playbackStopped, this, [&] { stoppedMs = clock.elapsed(); });
        engine.start(engine.beginTime(), engine.endTime());
        QTRY_VERIFY_WITH_TIMEOUT(stoppedMs >= 0, 60000);
        QCOMPARE(used(), usedBefore);
        setrlimit(RLIMIT_NOFILE, &files);
        QLoggingCategory::setFilterRules(QString());

        qint64 sent = 0;
        for (const ChannelPlayState &state : engine.channelStates())
            sent += state.msgSent;
        // Ended by the stop, not by the burst's end.
        QVERIFY2(sent < qint64(channels) * packets, QByteArray::number(sent));
        qInfo("stop asked after %lld ms", stopAskedMs);
        benchfigure::atMost(qPrintable(QStringLiteral("playback stop during a burst (%1), from its start")
                                           .arg(QLatin1String(QTest::currentDataTag()))),
                            stoppedMs, "ms", 100);
    }

    // The tick that reaches To comes while a burst of several slices is
    // still being sent (the window was held past it): every packet due
    // before To still goes out, on every channel, and then the playback
    // stops. The packet stamped after the last clock below To stays unsent.
    void burstDueBeforeToIsSentBeforeTheStop()
    {
        constexpr int kPackets = 30000;
        QUdpSocket sink; // never reads: the datagrams are dropped
        QVERIFY(sink.bind(QHostAddress(QHostAddress::LocalHost), 0));
        QVector<QByteArray> times;
        for (int i = 0; i < kPackets; ++i)
            times.append(QStringLiteral("2024-01-01 10:00:00.%1").arg(100 + i % 300).toLatin1());
        times.append("2024-01-01 10:00:00.700");
        QVector<Entry> entries;
        for (const QByteArray &t : times)
            entries.append({t.constData(), cat048AndCat034()});
        QVERIFY(writeRex(path("due.rex"), entries));
        QVERIFY(writeMcp(path("due.mcp"), kBegin, "2024-01-01 10:00:01",
                         {{"due.rex", sink.localPort(), {}}, {"due.rex", sink.localPort(), {}}}));

        PlaybackEngine engine;
        engine.setRewind(false);
        QVERIFY(engine.loadMasterFile(path("due.mcp")));
        QSignalSpy stopped(&engine, &PlaybackEngine::playbackStopped);
        QVERIFY(engine.start(engine.beginTime(), engine.endTime()));
        const auto sent = [&](int channel) { return engine.channelStates()[size_t(channel)].msgSent; };
        QVERIFY2(sent(0) + sent(1) < 2 * kPackets, "the burst took only one slice");
        QThread::msleep(PlaybackEngine::TickMs + 100);
        QVERIFY(stopped.wait(kWaitMs));
        QCOMPARE(sent(0), kPackets);
        QCOMPARE(sent(1), kPackets);
        QCOMPARE(status(engine, 0), QStringLiteral("Stopped"));
        QCOMPARE(status(engine, 1), QStringLiteral("Stopped"));
        QVERIFY(!engine.isBusy());
        QCOMPARE(stopped.count(), 1);
    }

    void init() { QVERIFY(dir.isValid()); }
};

QTEST_GUILESS_MAIN(TestPlaybackEngine)
#include "tst_playbackengine.moc"
